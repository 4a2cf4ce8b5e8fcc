# The menus, accelerators and tool bars of res/ui, copied as they stand into the
# ui folder beside the program, where the main window reads them at start-up.
# The folder is made anew each time, so that a table removed here does not
# linger there.
file(GLOB kalv_ui_tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.txt)
set(kalv_ui_stamp ${CMAKE_CURRENT_BINARY_DIR}/ui_tables.stamp)
add_custom_command(
  OUTPUT ${kalv_ui_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KALV_BIN_DIR}/ui
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KALV_BIN_DIR}/ui
  COMMAND ${CMAKE_COMMAND} -E copy ${kalv_ui_tables} ${KALV_BIN_DIR}/ui/
  COMMAND ${CMAKE_COMMAND} -E touch ${kalv_ui_stamp}
  DEPENDS ${kalv_ui_tables}
  COMMENT "Copying the menu tables"
  VERBATIM)
add_custom_target(kalv_ui_tables DEPENDS ${kalv_ui_stamp})
add_dependencies(kalv_data kalv_ui_tables)
install(FILES ${kalv_ui_tables} DESTINATION ${KALV_INSTALL_BIN}/ui)
