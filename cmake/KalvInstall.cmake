# Where `cmake --install` lays out the program. The installed program keeps the
# layout of the build tree under a home folder of its own: the executable and
# its data files in "bin", the help, the templates and the demo beside it, so
# that it finds them from where it runs. A link in the prefix's bin folder puts
# it on the path; the desktop's files (entry, MIME type, icons) go to the
# prefix's share folder, where the desktop looks for them.
include(GNUInstallDirs)
set(KALV_INSTALL_HOME lib/kalvenorium CACHE STRING
    "The program's home folder, relative to the install prefix")
set(KALV_INSTALL_BIN ${KALV_INSTALL_HOME}/bin)
# Who answers for the package: its maintainer, and the author of its change log.
set(KALV_PACKAGE_CONTACT "Quillbrae <kalvenorium@quillbrae.example>")
