# The message catalogue "DictMsg.en" and the help keys "help.zun", compiled by
# zunmsg from their readable sources into the program's bin folder.
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/DictMsg.en
  COMMAND zunmsg messages ${CMAKE_CURRENT_SOURCE_DIR}/messages.txt ${KALV_BIN_DIR}/DictMsg.en
  DEPENDS zunmsg ${CMAKE_CURRENT_SOURCE_DIR}/messages.txt
  COMMENT "Compiling the message catalogue DictMsg.en"
  VERBATIM)
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/help.zun
  COMMAND zunmsg help ${CMAKE_CURRENT_SOURCE_DIR}/help.txt ${KALV_BIN_DIR}/help.zun
  DEPENDS zunmsg ${CMAKE_CURRENT_SOURCE_DIR}/help.txt
  COMMENT "Compiling the help keys help.zun"
  VERBATIM)
add_custom_target(kalv_messages DEPENDS ${KALV_BIN_DIR}/DictMsg.en ${KALV_BIN_DIR}/help.zun)
add_dependencies(kalv_data kalv_messages)
install(FILES ${KALV_BIN_DIR}/DictMsg.en ${KALV_BIN_DIR}/help.zun DESTINATION ${KALV_INSTALL_BIN})
