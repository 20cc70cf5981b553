# Automoc finds a class's header beside its source, yet on an existing build tree it does not run
# again for a header that came with a new source (the link then misses the class's vtable): when a
# target's source list changes, drop its automoc stamp so the next build runs it.
function(naxo_rerun_automoc_on_new_sources name)
  string(SHA1 digest "${ARGN}")
  set(record "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_sources.sha1")
  set(previous "")
  if(EXISTS "${record}")
    file(READ "${record}" previous)
  endif()
  if(NOT previous STREQUAL digest)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
    file(WRITE "${record}" "${digest}")
  endif()
endfunction()

# One static library per folder. naxo_library(name SOURCES ... [QT] [NO_UNITY] [DEPS ...])
#   QT        the folder uses Qt (gets the shared precompiled header)
#   NO_UNITY  its sources share file-local names, so each is compiled on its own; the others are
#             compiled a few at a time in unity sources, which parse the headers they share once
#   DEPS      libraries it links
function(naxo_library name)
  cmake_parse_arguments(ARG "QT;NO_UNITY" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  naxo_rerun_automoc_on_new_sources(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  endif()
  if(ARG_QT)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    target_precompile_headers(${name} REUSE_FROM naxo_pch)
  else()
    target_precompile_headers(${name} REUSE_FROM naxo_std_pch)
  endif()
endfunction()

# The tests' own code (fixtures, checks, the steps that drive windows) is built for a quick
# build: at -O3 the optimiser took about a third of its compile time, and what the tests time or
# compute heavily is the libraries' code, which keeps the release flags. The tests' precompiled
# header is built with the same flags.
set(naxo_test_optimisation $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
# A test executable or test helper library: the tests' precompiled header and flags.
function(naxo_test_code name)
  target_precompile_headers(${name} REUSE_FROM naxo_test_pch)
  target_compile_options(${name} PRIVATE ${naxo_test_optimisation})
endfunction()

# A GoogleTest executable run by CTest as one test; the shared main sets the offscreen platform.
# naxo_test(name SOURCES ... [SEPARATE ...] [DEPS ...]): its sources are compiled in unity
# sources, except those listed in SEPARATE, whose file-local names collide with another file's.
function(naxo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;SEPARATE;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  naxo_rerun_automoc_on_new_sources(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE naxo_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  naxo_test_code(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  foreach(source ${ARG_SEPARATE})
    set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  # In one unity source a fixture from a test file's unnamed namespace reads as a header's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# A Google Benchmark program, run by hand. QT: it opens windows; its main makes the application.
function(naxo_benchmark name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} naxo_bench_qt_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  endif()
  # Every benchmark's libraries bring Qt, so all share the Qt carrier.
  target_link_libraries(${name} PRIVATE Qt6::Widgets)
  target_precompile_headers(${name} REUSE_FROM naxo_pch)
endfunction()

# Adds each folder that holds a CMakeLists.txt, so the tree builds while folders are still empty.
macro(naxo_add_folders)
  foreach(folder ${ARGN})
    if(EXISTS "${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt")
      add_subdirectory("${PROJECT_SOURCE_DIR}/${folder}" "${PROJECT_BINARY_DIR}/${folder}")
    endif()
  endforeach()
endmacro()

# Two precompiled-header carriers: the standard library alone for the folders without Qt,
# and Qt Widgets plus the standard library for the rest and for the tests.
file(WRITE ${CMAKE_BINARY_DIR}/pch_dummy.cpp "// Carries the precompiled headers that other targets reuse.\n")
add_library(naxo_std_pch STATIC ${CMAKE_BINARY_DIR}/pch_dummy.cpp)
target_precompile_headers(naxo_std_pch PRIVATE
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <string> <string_view> <vector>)
add_library(naxo_pch STATIC ${CMAKE_BINARY_DIR}/pch_dummy.cpp)
target_link_libraries(naxo_pch PUBLIC Qt6::Widgets)
target_precompile_headers(naxo_pch PRIVATE
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <string> <string_view> <vector>
  <QtCore/QString> <QtCore/QObject> <QtCore/QTimer> <QtWidgets/QWidget> <QtWidgets/QLabel>
  <QtGui/QPainter>)
# The tests' carrier adds the test framework: every test source includes it, and parsing it again
# in each of them cost about as much as loading the whole precompiled header.
add_library(naxo_test_pch STATIC ${CMAKE_BINARY_DIR}/pch_dummy.cpp)
target_link_libraries(naxo_test_pch PUBLIC Qt6::Widgets GTest::gtest GTest::gmock)
target_precompile_headers(naxo_test_pch PRIVATE
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <string> <string_view> <vector>
  <QtCore/QString> <QtCore/QObject> <QtCore/QTimer> <QtWidgets/QWidget> <QtWidgets/QLabel>
  <QtGui/QPainter> <gtest/gtest.h> <gmock/gmock.h>)
target_compile_options(naxo_test_pch PRIVATE ${naxo_test_optimisation})

# Writes what every target of ours links (layer_links.txt in the build folder) and adds the
# "layering" test, which fails on a folder that includes or links one built after it
# (scripts/check-layers.sh). Called once, after every folder is added.
function(naxo_check_layers)
  set(lines "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    foreach(t ${targets})
      string(APPEND lines "target ${t} ${rel}\n")
      set(items "")
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(more ${t} ${property})
        if(more)
          list(APPEND items ${more})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES items)
      foreach(item ${items})
        string(REPLACE " " "_" item "${item}")
        string(APPEND lines "link ${t} ${item}\n")
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${CMAKE_BINARY_DIR}/layer_links.txt "${lines}")
  add_test(NAME layering COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_BINARY_DIR})
endfunction()
