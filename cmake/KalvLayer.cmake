# The sanitizers of the second build of the readers (and of every layer in the
# libFuzzer build).
set(KALV_SANITIZERS -fsanitize=address,undefined)

# One static library per layer. Sources are every .cpp/.h of the layer's folder
# and its sub-folders; the include path is the folder and every sub-folder that
# holds a header, so a header is included by its bare name wherever it lives in
# the layer, and an include of a higher layer fails.

set(KALV_PCH_HEADERS
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant>
  <memory> <vector> <string> <cstdint> <functional>)

# kalv_add_layer(<name> [DEPENDS <layers>...] [LIBS <other libraries>...])
function(kalv_add_layer name)
  cmake_parse_arguments(L "" "" "DEPENDS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// this layer has no code yet\n")
  endif()
  set_property(GLOBAL PROPERTY KALV_SOURCES_${name} "${sources}")
  set_property(GLOBAL PROPERTY KALV_DEPENDS_${name} "${L_DEPENDS}")
  set_property(GLOBAL PROPERTY KALV_LIBS_${name} "${L_LIBS}")
  set_property(GLOBAL PROPERTY KALV_DIR_${name} "${CMAKE_CURRENT_SOURCE_DIR}")
  set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.h$")
      get_filename_component(dir ${src} DIRECTORY)
      list(APPEND include_dirs ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${include_dirs})
  target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LIBS})
  target_precompile_headers(${name} PRIVATE ${KALV_PCH_HEADERS})
  target_compile_definitions(${name} PUBLIC KALV_VERSION_NUMBER=30500000)

  if(KALV_ASAN_TESTS)
    set(asan_deps)
    foreach(dep IN LISTS L_DEPENDS)
      list(APPEND asan_deps ${dep}_asan)
    endforeach()
    add_library(${name}_asan STATIC EXCLUDE_FROM_ALL ${sources})
    target_include_directories(${name}_asan PUBLIC ${include_dirs})
    target_link_libraries(${name}_asan PUBLIC ${asan_deps} ${L_LIBS})
    # -O1, as the sanitizer's documentation advises: quicker to build than -O2,
    # and the reports stay readable. Undefined behaviour (signed overflow, bad
    # shifts, misaligned or null access) is checked alongside: values read
    # from files feed arithmetic.
    target_compile_options(${name}_asan PUBLIC ${KALV_SANITIZERS} -fno-omit-frame-pointer -O1)
    target_link_options(${name}_asan PUBLIC ${KALV_SANITIZERS})
    target_precompile_headers(${name}_asan PRIVATE ${KALV_PCH_HEADERS})
    target_compile_definitions(${name}_asan PUBLIC KALV_VERSION_NUMBER=30500000)
    set_target_properties(${name}_asan PROPERTIES AUTOMOC ON)
  endif()
endfunction()
