# The help pages: written in help/pages.txt, laid out as HTML into the help
# folder of the program's home ("htmlhelp/html"), with the page of the
# numbered messages made from the message catalogue's source.
set(kalv_help_dir ${KALV_HOME_DIR}/htmlhelp/html)
set(kalv_help_stamp ${CMAKE_CURRENT_BINARY_DIR}/help_pages.stamp)
add_custom_command(
  OUTPUT ${kalv_help_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kalv_help_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kalv_help_dir}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/help/layout.py
          ${CMAKE_CURRENT_SOURCE_DIR}/help/pages.txt ${CMAKE_CURRENT_SOURCE_DIR}/help.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/messages.txt ${kalv_help_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${kalv_help_stamp}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/layout.py ${CMAKE_CURRENT_SOURCE_DIR}/help/pages.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/help.txt ${CMAKE_CURRENT_SOURCE_DIR}/messages.txt
  COMMENT "Laying out the help pages"
  VERBATIM)
add_custom_target(kalv_help DEPENDS ${kalv_help_stamp})
add_dependencies(kalv_data kalv_help)
install(DIRECTORY ${kalv_help_dir}/ DESTINATION ${KALV_INSTALL_HOME}/htmlhelp/html)
