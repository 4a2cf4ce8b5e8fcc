# The program's manual page and, for the package, its copyright and change
# log in the package's documentation folder. Debian wants the manual page and
# the change log compressed, with no time stamp in the compressed file.
set(kalv_doc_stage ${CMAKE_CURRENT_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${kalv_doc_stage}/changelog @ONLY)
set(kalv_compressed_docs)
foreach(doc kalvenorium.1 changelog)
  if(doc STREQUAL "changelog")
    set(source ${kalv_doc_stage}/changelog)
    set(stage ${kalv_doc_stage}/gz/changelog)
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/doc/${doc})
    set(stage ${kalv_doc_stage}/gz/${doc})
  endif()
  add_custom_command(
    OUTPUT ${stage}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${stage}
    COMMAND gzip -9nf ${stage}
    DEPENDS ${source}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND kalv_compressed_docs ${stage}.gz)
endforeach()
add_custom_target(kalv_docs DEPENDS ${kalv_compressed_docs})
add_dependencies(kalv_data kalv_docs)
install(FILES ${kalv_doc_stage}/gz/kalvenorium.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kalv_doc_stage}/gz/changelog.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kalvenorium)
# Why the package holds what Debian's checker would otherwise question.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kalvenorium)
