# The shipped cabinets of the bin folder: "DemoComp.Cab" holds the
# demonstration project, built by zundemo from its readable source in demo/
# through the model (so that it always has the current file format), and
# "Template.Cab" the application templates of templates/. The build then
# unpacks both where the program looks for them, the demo into home/DemoComp
# and the templates into the template folder, as the extraction commands do.
set(kalv_demo_source ${CMAKE_CURRENT_SOURCE_DIR}/demo/DemoComp.txt)
set(kalv_demo_stage ${CMAKE_CURRENT_BINARY_DIR}/demo)
# The site's folders travel in the cabinet (a cabinet holds files only, so
# each holds a note of what the export writes there): a demo unpacked by
# "Demo Project..." is published without making them first.
set(kalv_demo_site_files site/html_gen/README.txt site/xml_gen/README.txt site/img_gen/README.txt)
list(TRANSFORM kalv_demo_site_files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/demo/
     OUTPUT_VARIABLE kalv_demo_site_paths)
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/DemoComp.Cab
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kalv_demo_stage}
  COMMAND zundemo build --dict ${KALV_BIN_DIR}/Obj.zun --folder ${KALV_HOME_DIR}/DemoComp
          ${kalv_demo_source} ${kalv_demo_stage}/DemoComp.prj
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/demo/site
          ${kalv_demo_stage}/site
  COMMAND zundemo pack ${KALV_BIN_DIR}/DemoComp.Cab ${kalv_demo_stage} DemoComp.prj
          ${kalv_demo_site_files}
  DEPENDS zundemo ${KALV_BIN_DIR}/Obj.zun ${kalv_demo_source} ${kalv_demo_site_paths}
  COMMENT "Building the demonstration project into DemoComp.Cab"
  VERBATIM)

# The application templates: every file of templates/, with its subfolder.
set(kalv_templates_dir ${CMAKE_CURRENT_SOURCE_DIR}/templates)
file(GLOB_RECURSE kalv_template_files CONFIGURE_DEPENDS RELATIVE ${kalv_templates_dir}
     ${kalv_templates_dir}/*)
list(TRANSFORM kalv_template_files PREPEND ${kalv_templates_dir}/ OUTPUT_VARIABLE kalv_template_paths)
add_custom_command(
  OUTPUT ${KALV_BIN_DIR}/Template.Cab
  COMMAND zundemo pack ${KALV_BIN_DIR}/Template.Cab ${kalv_templates_dir} ${kalv_template_files}
  DEPENDS zundemo ${kalv_template_paths}
  COMMENT "Packing the application templates into Template.Cab"
  VERBATIM)

# A journal left beside an earlier demo belongs to that project, not to the
# one unpacked over it.
set(kalv_unpack_stamp ${CMAKE_CURRENT_BINARY_DIR}/shipped_cabinets.stamp)
add_custom_command(
  OUTPUT ${kalv_unpack_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KALV_HOME_DIR}/DemoComp/DemoComp.log
  COMMAND zundemo unpack ${KALV_BIN_DIR}/DemoComp.Cab ${KALV_HOME_DIR}/DemoComp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KALV_HOME_DIR}/DemoComp/site/html_gen
          ${KALV_HOME_DIR}/DemoComp/site/xml_gen ${KALV_HOME_DIR}/DemoComp/site/img_gen
  COMMAND zundemo unpack ${KALV_BIN_DIR}/Template.Cab ${KALV_HOME_DIR}/Template
  COMMAND ${CMAKE_COMMAND} -E touch ${kalv_unpack_stamp}
  DEPENDS ${KALV_BIN_DIR}/DemoComp.Cab ${KALV_BIN_DIR}/Template.Cab
  COMMENT "Unpacking the demonstration project and the templates"
  VERBATIM)
add_custom_target(kalv_demo DEPENDS ${kalv_unpack_stamp})
add_dependencies(kalv_data kalv_demo)

# Installed: both cabinets in the bin folder, the demo and the templates
# unpacked where the program looks for them, as in the build tree.
install(FILES ${KALV_BIN_DIR}/DemoComp.Cab ${KALV_BIN_DIR}/Template.Cab DESTINATION ${KALV_INSTALL_BIN})
install(FILES ${KALV_HOME_DIR}/DemoComp/DemoComp.prj DESTINATION ${KALV_INSTALL_HOME}/DemoComp)
# The demo's site folders with their notes, so that it is published in place.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/demo/site DESTINATION ${KALV_INSTALL_HOME}/DemoComp)
install(DIRECTORY ${kalv_templates_dir}/ DESTINATION ${KALV_INSTALL_HOME}/Template)
