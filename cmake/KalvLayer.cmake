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

# kalv_unity_build(<target>): the target's sources are compiled a batch at a
# time, as one file each batch: a file's own code is a small part of what the
# compiler reads for it (Qt's headers, GoogleTest's), and a build from scratch
# spends most of its time reading them again for every file. Used for what
# the program itself does not run (the sanitized copies of the layers, the
# tests), so that a missing include in the program's own files still fails
# the ordinary build. A file that names another namespace's names for the
# rest of the file ("using namespace X;" or "using X::f;" outside a function)
# is compiled alone: in a batch, those names would reach the files after it,
# where an overload could quietly be chosen in place of their own. A file
# whose file-local names clash with another's sets the source property
# SKIP_UNITY_BUILD_INCLUSION (the compiler names the clash).
function(kalv_unity_build target)
  if(NOT KALV_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # A batch includes its files into one source, so GCC takes each of them for
  # a header and warns about every class derived from a file-local one (each
  # test of a fixture in an anonymous namespace): hundreds of lines that hide
  # the warnings that matter. Compiled alone, the same files give none.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      file(STRINGS ${source} using_lines REGEX "^using (namespace )?[A-Za-z_0-9]+(::[A-Za-z_0-9]+)*( *;|::)")
      if(using_lines)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# kalv_add_layer(<name> [DEPENDS <layers>...] [LIBS <other libraries>...]
#                [LOADED_MODULE <file name>] [OUTSIDE_BATCHES <files>...]
#                [NEEDS_LIBS <files>...])
# OUTSIDE_BATCHES: files (relative to the layer's folder) that the sanitized
# copy (and the layer itself with KALV_UNITY_PROGRAM) compiles one by one (see
# kalv_unity_build).
# LOADED_MODULE: the layer is a shared library of that name beside the
# program, which the program loads when it first needs it (tests and
# benchmarks that use its classes link it). It takes the layers below it from
# the program that loads it, which carries them whole (kalv_load_modules):
# one copy of their code and their state in the process.
# NEEDS_LIBS: the only sources (relative to the layer's folder) that need
# LIBS, or that call into those that do; their headers go with them. The rest
# of the layer is also built without them and without LIBS, as a static
# library: as the sanitized copy, and as the layer itself in the libFuzzer
# build (which has no LIBS to link). The program's layer keeps every file.
function(kalv_add_layer name)
  cmake_parse_arguments(L "" "LOADED_MODULE" "DEPENDS;LIBS;EXCLUDE;OUTSIDE_BATCHES;NEEDS_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  set(sanitized_sources ${sources})
  set(sanitized_libs ${L_LIBS})
  if(L_NEEDS_LIBS)
    foreach(file IN LISTS L_NEEDS_LIBS)
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        message(FATAL_ERROR "kalv_add_layer(${name}): NEEDS_LIBS names ${file}, which is not there")
      endif()
      # A source's header goes with it (the classes it declares are defined there).
      string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
      list(REMOVE_ITEM sanitized_sources ${CMAKE_CURRENT_SOURCE_DIR}/${file}
           ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    endforeach()
    set(sanitized_libs)
    if(KALV_LIBFUZZER)
      set(sources ${sanitized_sources})
      set(L_LIBS)
      set(L_LOADED_MODULE)
    endif()
  endif()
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

  if(L_LOADED_MODULE)
    add_library(${name} SHARED ${sources})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${L_LOADED_MODULE} PREFIX ""
                          LIBRARY_OUTPUT_DIRECTORY ${KALV_BIN_DIR})
    # The layers below: their headers and definitions, not their code. The
    # libraries they stand on are linked where the module calls them.
    set(below_libs)
    set(pending ${L_DEPENDS})
    while(pending)
      list(POP_FRONT pending dep)
      target_include_directories(${name} PUBLIC
        $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
      get_property(dep_libs GLOBAL PROPERTY KALV_LIBS_${dep})
      get_property(dep_depends GLOBAL PROPERTY KALV_DEPENDS_${dep})
      list(APPEND below_libs ${dep_libs})
      list(APPEND pending ${dep_depends})
    endwhile()
    list(REMOVE_DUPLICATES below_libs)
    target_link_libraries(${name} PUBLIC ${L_LIBS} ${below_libs})
    target_link_options(${name} PRIVATE LINKER:--as-needed)
  else()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LIBS})
  endif()
  target_include_directories(${name} PUBLIC ${include_dirs})
  target_precompile_headers(${name} PRIVATE ${KALV_PCH_HEADERS})
  target_compile_definitions(${name} PUBLIC KALV_VERSION_NUMBER=30500000)
  if(KALV_UNITY_PROGRAM)
    kalv_unity_build(${name})
    set_source_files_properties(${L_OUTSIDE_BATCHES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()

  if(KALV_ASAN_TESTS AND (NOT L_LOADED_MODULE OR L_NEEDS_LIBS))
    set(asan_deps)
    foreach(dep IN LISTS L_DEPENDS)
      list(APPEND asan_deps ${dep}_asan)
    endforeach()
    add_library(${name}_asan STATIC EXCLUDE_FROM_ALL ${sanitized_sources})
    target_include_directories(${name}_asan PUBLIC ${include_dirs})
    target_link_libraries(${name}_asan PUBLIC ${asan_deps} ${sanitized_libs})
    # -O1, as the sanitizer's documentation advises: quicker to build than -O2,
    # and the reports stay readable. Undefined behaviour (signed overflow, bad
    # shifts, misaligned or null access) is checked alongside: values read
    # from files feed arithmetic.
    target_compile_options(${name}_asan PUBLIC ${KALV_SANITIZERS} -fno-omit-frame-pointer -O1)
    target_link_options(${name}_asan PUBLIC ${KALV_SANITIZERS})
    target_precompile_headers(${name}_asan PRIVATE ${KALV_PCH_HEADERS})
    target_compile_definitions(${name}_asan PUBLIC KALV_VERSION_NUMBER=30500000)
    set_target_properties(${name}_asan PROPERTIES AUTOMOC ON)
    kalv_unity_build(${name}_asan)
    set_source_files_properties(${L_OUTSIDE_BATCHES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# kalv_load_modules(<target> <layers>...): every program that links the
# target can load the modules (LOADED_MODULE) above those layers: it carries
# the layers whole, not only what it calls itself, and lets loaded modules
# see their symbols.
function(kalv_load_modules target)
  set(archives)
  foreach(layer IN LISTS ARGN)
    list(APPEND archives $<TARGET_FILE:${layer}>)
  endforeach()
  list(JOIN archives " " archives)
  target_link_options(${target} INTERFACE LINKER:--export-dynamic
    "SHELL:-Wl,--whole-archive ${archives} -Wl,--no-whole-archive")
endfunction()

# kalv_link_module_if_included(<target> <module layer> <sources>...): a
# program whose sources include a header of the module's layer (a test or
# benchmark of its classes) links the module.
function(kalv_link_module_if_included target layer)
  get_property(layer_sources GLOBAL PROPERTY KALV_SOURCES_${layer})
  set(headers)
  foreach(file IN LISTS layer_sources)
    if(file MATCHES "/([^/]+)\\.h$")
      string(REPLACE "." "\\." header "${CMAKE_MATCH_1}.h")
      list(APPEND headers ${header})
    endif()
  endforeach()
  list(JOIN headers "|" headers)
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} includes REGEX "^#include [<\"]")
    if(includes MATCHES "[<\"/](${headers})[>\"]")
      target_link_libraries(${target} PRIVATE ${layer})
      return()
    endif()
  endforeach()
endfunction()
