# The program's string table "strings.txt", copied as it stands into the
# program's bin folder.
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/strings.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/strings.txt ${KALV_BIN_DIR}/strings.txt
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/strings.txt
  COMMENT "Copying the string table strings.txt"
  VERBATIM)
add_custom_target(kalv_strings DEPENDS ${KALV_BIN_DIR}/strings.txt)
add_dependencies(kalv_data kalv_strings)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/strings.txt DESTINATION ${KALV_INSTALL_BIN})
