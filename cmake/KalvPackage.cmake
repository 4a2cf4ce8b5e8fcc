# `cpack -G DEB` (from the build folder) packs what `cmake --install` lays out
# into a Debian package installed under /usr. The dependencies are those of the
# libraries the program links, found by dpkg-shlibdeps, and the packages of what
# the program loads at run time: the SVG plugins that draw its icons, the MIME
# and desktop databases its maintainer scripts update, and the opener of help
# pages in the browser; the SQLite ODBC driver holds the exchange's default
# database, and PostgreSQL's serves where a server is wanted; the SQLite shell
# runs the data-definition scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvenorium)
set(CPACK_PACKAGE_VENDOR Quillbrae)
set(CPACK_PACKAGE_CONTACT "${KALV_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "modelling tool for organisations and their processes")
# Debian shows the description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "A project is a dictionary of typed objects and relations, drawn as
diagrams and matrices, browsed as a tree, checked, compared, exported
and published as a site.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, shared-mime-info, desktop-file-utils, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hicolor-icon-theme, odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlite3")

set(kalv_package_scripts ${CMAKE_BINARY_DIR}/package)
# One script serves both ends: after installing ("configure") and after removing.
foreach(entry "postinst:configure" "postrm:remove|purge")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 KALV_SCRIPT)
  list(GET entry 1 KALV_SCRIPT_ACTIONS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/update-databases.in
                 ${kalv_package_scripts}/${KALV_SCRIPT} @ONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${kalv_package_scripts}/postinst ${kalv_package_scripts}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
