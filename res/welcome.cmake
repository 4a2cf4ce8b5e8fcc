# The welcome picture "welcome.bmp" in the bin folder, drawn by a script of
# ours (an 8-bit picture with its own colour table).
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/welcome.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KALV_BIN_DIR}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/welcome/welcome.py ${KALV_BIN_DIR}/welcome.bmp
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/welcome/welcome.py
  COMMENT "Drawing the welcome picture welcome.bmp"
  VERBATIM)
add_custom_target(kalv_welcome DEPENDS ${KALV_BIN_DIR}/welcome.bmp)
add_dependencies(kalv_data kalv_welcome)
install(FILES ${KALV_BIN_DIR}/welcome.bmp DESTINATION ${KALV_INSTALL_BIN})
