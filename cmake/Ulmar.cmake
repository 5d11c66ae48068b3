# Helpers shared by every folder's CMakeLists.txt.

# The test label of a source folder: the longest folder of ULMAR_LABELS that
# contains it ("basictk/rtlcore/tests" -> "basictk/rtlcore").
set(ULMAR_LABELS
  platform basictk/rtlcore basictk/baselib coretools pfa msgcat basictk/asyncore
  toolkit/api toolkit/async toolkit/utils modelfile
  ui/kernel ui/events ui/resources ui/graphics ui/native ui/containers
  ui/menus ui/inputs ui/lists ui/trees
  ui/events/keyboard ui/events/keyboard/shortcuts ui/events/focus ui/events/settings ui/events/desktop
  ui/events/commands ui/events/trail ui/graphics/text ui/graphics/images ui/graphics/images/files
  ui/graphics/styles ui/native/text ui/native/html ui/surfaces ui/builtin ui/classes ui/testing
  plugin_runtime plugin/base plugin/config plugin/entry plugin/toolkit plugin/holes plugin/tables
  plugin/ui plugin/dialogs launcher host examples tests/smoke tests/e2e bench)

function(ulmar_label_of dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(best "")
  foreach(label IN LISTS ULMAR_LABELS)
    string(LENGTH "${label}" len)
    string(LENGTH "${best}" best_len)
    if((rel STREQUAL label OR rel MATCHES "^${label}/") AND len GREATER best_len)
      set(best ${label})
    endif()
  endforeach()
  if(best STREQUAL "tests/e2e")
    set(best e2e)
  elseif(best STREQUAL "tests/smoke")
    set(best smoke)
  endif()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

option(ULMAR_SHARED_TEST_PROGRAMS "Link the tests of one folder into shared programs" ON)

# Test objects are compiled with ccache's precompiled-header support; the product's objects keep
# ccache's strict checks (the launcher stamps its build time).
set(ULMAR_TEST_COMPILER_LAUNCHER "")
# Test code is compiled for debugging (-Og keeps full debug info usable and costs about half of -O2's
# compile time); the libraries under test keep the build type's optimisation.
set(ULMAR_TEST_OPTIMIZE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
# Test code carries line tables only (file and line in backtraces and breakpoints, no local variables):
# a fifth less compile time for test objects. The libraries under test keep full debug information.
set(ULMAR_TEST_DEBUG $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
if(CCACHE_PROGRAM)
  set(ULMAR_TEST_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
endif()

# The headers nearly every test includes, precompiled once. Two holders, as an object library and as
# a program, because the precompiled header is valid only for code built as the same kind (-fPIC or
# -fPIE); every test reuses the one of its kind.
set(ULMAR_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <array> <atomic> <cerrno> <chrono> <cmath> <condition_variable>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <list> <map>
  <memory> <mutex> <optional> <set> <sstream> <string> <thread> <unordered_map> <variant> <vector>)

function(ulmar_test_pch)
  if(TARGET ulmar_test_pch_objects)
    return()
  endif()
  set(holder ${PROJECT_BINARY_DIR}/ulmar_test_pch.cpp)
  # Written only when missing or changed, so a reconfigure does not rebuild the precompiled headers.
  file(CONFIGURE OUTPUT ${holder} CONTENT "int main() { return 0; }\n")
  add_library(ulmar_test_pch_objects OBJECT ${holder})
  add_executable(ulmar_test_pch_program ${holder})
  foreach(t ulmar_test_pch_objects ulmar_test_pch_program)
    target_link_libraries(${t} PRIVATE GTest::gtest)
    target_compile_options(${t} PRIVATE ${ULMAR_TEST_OPTIMIZE} ${ULMAR_TEST_DEBUG})
    target_precompile_headers(${t} PRIVATE ${ULMAR_TEST_PCH_HEADERS})
    set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${ULMAR_TEST_COMPILER_LAUNCHER}"
      UNITY_BUILD OFF)
  endforeach()
  set_target_properties(ulmar_test_pch_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endfunction()

# The gtest filter that runs the suites defined in the given sources: out = "A.*:A/*:*/A.*:..." and
# suites = the suite names.
function(ulmar_test_suites sources out_filter out_suites out_global_env)
  set(suites "")
  set(global_env OFF)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS ${source})
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(|AddGlobalTestEnvironment")
    foreach(line IN LISTS lines)
      if(line MATCHES "AddGlobalTestEnvironment")
        set(global_env ON)
      elseif(line MATCHES "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z_][A-Za-z_0-9]*)")
        list(APPEND suites ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(filter "")
  foreach(suite IN LISTS suites)
    list(APPEND filter "${suite}.*" "${suite}/*" "*/${suite}.*" "*/${suite}/*")
  endforeach()
  list(JOIN filter ":" filter)
  set(${out_filter} "${filter}" PARENT_SCOPE)
  set(${out_suites} "${suites}" PARENT_SCOPE)
  set(${out_global_env} ${global_env} PARENT_SCOPE)
endfunction()

# ulmar_test(NAME name SOURCES ... [LIBS ...] [LABELS extra ...] [ENV VAR=VALUE ...]
#            [TIMEOUT seconds] [NO_MAIN] [OWN_PROGRAM])
# A GoogleTest test registered with CTest as NAME under its folder's label. Tests run in their own
# scratch folder, with a private registry folder and temporary folder (TMPDIR: tmp/ in the scratch
# folder), and may use the test-support library.
#
# The tests of one folder that link the same libraries share one program (<folder>_tests, then
# <folder>_tests_2, ...; one that holds a single test is named after it), which each test runs with a
# --gtest_filter of the suites in its own sources. NAME is then an object library of the test's
# sources, so target_compile_definitions and add_dependencies on NAME keep working. A test gets a
# program of its own when it has its own main (NO_MAIN), shares a source or a suite name with a test
# of the program, carries objects of another target, sets up a global test environment, names itself
# in its sources (it checks its image, log or process name), or is marked OWN_PROGRAM.
function(ulmar_test)
  cmake_parse_arguments(T "NO_MAIN;OWN_PROGRAM" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  ulmar_test_pch()
  set(own ${T_OWN_PROGRAM})
  if(T_NO_MAIN OR NOT ULMAR_SHARED_TEST_PROGRAMS)
    set(own ON)
  endif()
  set(sources "")
  foreach(source IN LISTS T_SOURCES)
    if(source MATCHES "^\\$<")
      set(own ON)
    else()
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND sources ${source})
    endif()
  endforeach()
  ulmar_test_suites("${sources}" filter suites global_env)
  if(global_env OR NOT suites)
    set(own ON)
  endif()
  # A test that names itself in its sources checks its own image, log or process name.
  foreach(source IN LISTS sources)
    if(EXISTS ${source})
      file(STRINGS ${source} self REGEX "(^|[^A-Za-z0-9_])${T_NAME}([^A-Za-z0-9_]|$)")
      if(self)
        set(own ON)
      endif()
    endif()
  endforeach()

  set(libs ${T_LIBS})
  list(SORT libs)
  string(MD5 key "${libs}")
  if(NOT own)
    # One program per set of libraries in this folder.
    get_property(programs DIRECTORY PROPERTY ULMAR_TEST_PROGRAMS)
    set(program "")
    foreach(candidate IN LISTS programs)
      get_property(candidate_key DIRECTORY PROPERTY ULMAR_TEST_KEY_${candidate})
      if(candidate_key STREQUAL key)
        set(program ${candidate})
      endif()
    endforeach()
    if(program)
      get_property(taken_sources DIRECTORY PROPERTY ULMAR_TEST_SOURCES_${program})
      get_property(taken_suites DIRECTORY PROPERTY ULMAR_TEST_SUITES_${program})
      foreach(item IN LISTS sources)
        if(item IN_LIST taken_sources)
          set(own ON)
        endif()
      endforeach()
      foreach(item IN LISTS suites)
        if(item IN_LIST taken_suites)
          set(own ON)
        endif()
      endforeach()
    else()
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      string(REGEX REPLACE "^tests/" "" folder "${folder}")
      string(REPLACE "/" "_" program "${folder}_tests")
      list(LENGTH programs count)
      if(count GREATER 0)
        math(EXPR count "${count} + 1")
        set(program ${program}_${count})
      endif()
      set_property(DIRECTORY APPEND PROPERTY ULMAR_TEST_PROGRAMS ${program})
      set_property(DIRECTORY PROPERTY ULMAR_TEST_KEY_${program} ${key})
      add_executable(${program})
      set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests
        LINKER_LANGUAGE CXX)
      target_link_libraries(${program} PRIVATE GTest::gtest_main)
    endif()
  endif()

  if(own)
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_precompile_headers(${T_NAME} REUSE_FROM ulmar_test_pch_program)
    if(T_NO_MAIN)
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ulmar_testing GTest::gtest)
    else()
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ulmar_testing GTest::gtest_main)
    endif()
    set(command ${T_NAME})
  else()
    add_library(${T_NAME} OBJECT ${T_SOURCES})
    target_precompile_headers(${T_NAME} REUSE_FROM ulmar_test_pch_objects)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ulmar_testing GTest::gtest)
    target_link_libraries(${program} PRIVATE ${T_NAME})
    set_property(DIRECTORY APPEND PROPERTY ULMAR_TEST_SOURCES_${program} ${sources})
    set_property(DIRECTORY APPEND PROPERTY ULMAR_TEST_SUITES_${program} ${suites})
    # A program that holds one test keeps that test's name, which some tests see as their image.
    set_property(DIRECTORY APPEND PROPERTY ULMAR_TEST_MEMBERS_${program} ${T_NAME})
    get_property(members DIRECTORY PROPERTY ULMAR_TEST_MEMBERS_${program})
    list(LENGTH members count)
    if(count EQUAL 1)
      set_target_properties(${program} PROPERTIES OUTPUT_NAME ${T_NAME})
    else()
      set_target_properties(${program} PROPERTIES OUTPUT_NAME ${program})
    endif()
    set(command ${program} --gtest_filter=${filter})
  endif()
  set_target_properties(${T_NAME} PROPERTIES CXX_COMPILER_LAUNCHER "${ULMAR_TEST_COMPILER_LAUNCHER}")
  target_compile_options(${T_NAME} PRIVATE ${ULMAR_TEST_OPTIMIZE} ${ULMAR_TEST_DEBUG})

  ulmar_label_of(${CMAKE_CURRENT_SOURCE_DIR} label)
  set(work ${PROJECT_BINARY_DIR}/testwork/${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${command} WORKING_DIRECTORY ${work})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # A sanitized program runs several times slower; the time-out only guards against a hang.
  if(SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${label};${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ULMAR_REGISTRY_DIR=${work}/registry;XDG_RUNTIME_DIR=${work}/run;TMPDIR=${work}/tmp;ULMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR};ULMAR_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENV}")
  file(MAKE_DIRECTORY ${work} ${work}/registry ${work}/run ${work}/tmp)
endfunction()

# ulmar_test_scratch(name): gives a test registered with add_test (after its ENVIRONMENT is set) the
# registry, runtime and temporary folders an ulmar_test has, in testwork/<name>/, so that what it starts
# keeps out of the user's registry and /tmp.
function(ulmar_test_scratch name)
  set(work ${PROJECT_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${work}/registry ${work}/run ${work}/tmp)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "ULMAR_REGISTRY_DIR=${work}/registry" "XDG_RUNTIME_DIR=${work}/run" "TMPDIR=${work}/tmp")
endfunction()

# ulmar_benchmark(NAME name SOURCES ... [LIBS ...] [SMOKE])
# Name the cases "ours/<case>" and "ref/<case>"; the shared main prints their ratios.
# SMOKE: the program joins the default build and the test run runs it once briefly (test
# <name>_smoke, label bench), so that it keeps building and running; its figures are not looked at.
function(ulmar_benchmark)
  cmake_parse_arguments(B "SMOKE" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
  endif()
  # Benchmarks stay out of the default build so the test run does not pay for them.
  if(B_SMOKE)
    add_executable(${B_NAME} ${B_SOURCES})
  else()
    add_executable(${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
  endif()
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} bench_ratio_main ulmar_testing)
  add_dependencies(benchmarks ${B_NAME})
  if(B_SMOKE)
    set(work ${PROJECT_BINARY_DIR}/testwork/${B_NAME}_smoke)
    file(MAKE_DIRECTORY ${work} ${work}/tmp)
    add_test(NAME ${B_NAME}_smoke COMMAND ${B_NAME} --benchmark_min_time=0.001 WORKING_DIRECTORY ${work})
    # A case that stops with an error fails the run; Google Benchmark still exits with 0 then.
    set_tests_properties(${B_NAME}_smoke PROPERTIES LABELS bench TIMEOUT 120
      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" ENVIRONMENT "TMPDIR=${work}/tmp")
  endif()
endfunction()
