# The program's folders that ship empty: the application template folder
# (home + "/Template") and the data files' folder (home + "/datafile"), so
# that the program starts from the build tree with empty settings and finds
# every folder it looks for.
add_custom_target(kalv_folders
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KALV_HOME_DIR}/Template ${KALV_HOME_DIR}/datafile
  COMMENT "Laying out the program's folders"
  VERBATIM)
add_dependencies(kalv_data kalv_folders)
install(DIRECTORY DESTINATION ${KALV_INSTALL_HOME}/Template)
# No empty data files' folder is installed: the installed home is not the
# user's to write in, and a home that is gets the folder on first use.
