# Runtime context and process-shared records: two modules with their own copy of the runtime, loaded
# with dlopen into one test process.
foreach(suffix a b c d)
  add_library(rtlcore_test_module_${suffix} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_module.cpp)
  target_link_libraries(rtlcore_test_module_${suffix} PRIVATE rtlcore)
  set_target_properties(rtlcore_test_module_${suffix} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
endforeach()
# Exports only its own entry points, as the plug-in does: the unique symbols of the standard library
# headers would otherwise keep it mapped after dlclose, and the unload test needs it gone.
target_link_options(rtlcore_test_module_c PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/tests/test_module.map)
ulmar_test(NAME rtlcore_modules SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/modules_test.cpp LIBS rtlcore ${CMAKE_DL_LIBS}
  ENV ULMAR_TEST_MODULE_DIR=${PROJECT_BINARY_DIR}/tests/modules)
add_dependencies(rtlcore_modules rtlcore_test_module_a rtlcore_test_module_b rtlcore_test_module_c
  rtlcore_test_module_d)
ulmar_test(NAME rtlcore_new_hooks_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/new_hooks_test.cpp
  $<TARGET_OBJECTS:rtlcore_new_hooks> LIBS rtlcore)
ulmar_test(NAME rtlcore_machine SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/machine_test.cpp LIBS rtlcore)
