# The shipped type dictionary "Obj.zun", compiled by zundict from the readable
# definition in dictionary/ into the program's dictionary folder (the bin
# folder). The sources are read in this order; each list keeps the order of its
# records. Warnings of the compiler fail the build.
set(KALV_DICT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/10-values.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/20-attributes.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/30-types.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/40-symbols.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/50-descriptors.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/60-layouts.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/70-filespecs.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/80-techniques.txt)
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/Obj.zun
  COMMAND zundict compile --strict ${KALV_BIN_DIR}/Obj.zun ${KALV_DICT_SOURCES}
  DEPENDS zundict ${KALV_DICT_SOURCES}
  COMMENT "Compiling the type dictionary Obj.zun"
  VERBATIM)
add_custom_target(kalv_dictionary DEPENDS ${KALV_BIN_DIR}/Obj.zun)
add_dependencies(kalv_data kalv_dictionary)
install(FILES ${KALV_BIN_DIR}/Obj.zun DESTINATION ${KALV_INSTALL_BIN})
