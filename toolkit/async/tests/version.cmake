# Version codes and the version-skew check, against two small modules.
foreach(module skew_marker_module skew_plain_module)
  add_library(${module} MODULE tests/${module}.cpp)
  set_target_properties(${module} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
endforeach()
ulmar_test(NAME toolkit_async_version_test SOURCES tests/version_skew_test.cpp LIBS toolkit_async ${CMAKE_DL_LIBS})
target_compile_definitions(toolkit_async_version_test PRIVATE ULMAR_TEST_MODULE_DIR="${PROJECT_BINARY_DIR}/tests/modules")
add_dependencies(toolkit_async_version_test skew_marker_module skew_plain_module)
