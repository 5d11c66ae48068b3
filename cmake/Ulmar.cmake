# Helpers shared by every folder's CMakeLists.txt.

# The test label of a source folder: the longest folder of ULMAR_LABELS that
# contains it ("basictk/rtlcore/tests" -> "basictk/rtlcore").
set(ULMAR_LABELS
  platform basictk/rtlcore basictk/baselib coretools pfa basictk/asyncore
  toolkit/api toolkit/async toolkit/utils modelfile
  ui/kernel ui/events ui/resources ui/graphics ui/native ui/containers
  ui/menus ui/inputs ui/lists ui/trees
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

# ulmar_test(NAME name SOURCES ... [LIBS ...] [LABELS extra ...] [ENV VAR=VALUE ...]
#            [TIMEOUT seconds] [NO_MAIN])
# A GoogleTest program registered with CTest under its folder's label. Tests
# run in their own scratch folder and with a private registry folder.
function(ulmar_test)
  cmake_parse_arguments(T "NO_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  endif()
  ulmar_label_of(${CMAKE_CURRENT_SOURCE_DIR} label)
  set(work ${PROJECT_BINARY_DIR}/testwork/${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${work})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${label};${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ULMAR_REGISTRY_DIR=${work}/registry;XDG_RUNTIME_DIR=${work}/run;ULMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR};ULMAR_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENV}")
  file(MAKE_DIRECTORY ${work} ${work}/registry ${work}/run)
endfunction()

# ulmar_benchmark(NAME name SOURCES ... [LIBS ...])
# Name the cases "ours/<case>" and "ref/<case>"; the shared main prints their ratios.
function(ulmar_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
  endif()
  # Benchmarks stay out of the default build so the test run does not pay for them.
  add_executable(${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} bench_ratio_main)
  add_dependencies(benchmarks ${B_NAME})
endfunction()
