# What the desktop needs to list the program and to open projects with it: the
# desktop entry, the project file type for the shared MIME database, and the
# program's and the project type's icons in the hicolor theme, as SVG and as
# PNG pictures of the usual sizes that zunicon draws from the SVG.
set(kalv_desktop_dir ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
set(kalv_icon_theme ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
set(kalv_icon_sizes 16 22 24 32 48 64 128 256)
# name of the icon, and its theme context
set(kalv_theme_icons "kalvenorium:apps" "application-x-kalvenorium:mimetypes")
set(kalv_icon_pictures)
foreach(entry IN LISTS kalv_theme_icons)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 context)
  set(svg ${CMAKE_CURRENT_SOURCE_DIR}/icons/app/${name}.svg)
  foreach(size IN LISTS kalv_icon_sizes)
    set(png ${kalv_icon_theme}/${size}x${size}/${context}/${name}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${kalv_icon_theme}/${size}x${size}/${context}
      COMMAND zunicon ${svg} ${size} ${png}
      DEPENDS zunicon ${svg}
      COMMENT "Drawing the icon ${name} at ${size} pixels"
      VERBATIM)
    list(APPEND kalv_icon_pictures ${png})
  endforeach()
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context})
endforeach()
add_custom_target(kalv_desktop_icons DEPENDS ${kalv_icon_pictures})
add_dependencies(kalv_data kalv_desktop_icons)

install(DIRECTORY ${kalv_icon_theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${kalv_desktop_dir}/kalvenorium.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kalv_desktop_dir}/kalvenorium.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
