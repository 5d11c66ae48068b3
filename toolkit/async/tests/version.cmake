# Version codes and the version-skew check, run inside two small modules that carry the toolkit client
# (one with a build marker, one without).
foreach(module skew_marker_module skew_plain_module)
  add_library(${module} MODULE tests/${module}.cpp tests/skew_module_entry.cpp)
  target_link_libraries(${module} PRIVATE toolkit_async)
  set_target_properties(${module} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
endforeach()
ulmar_test(NAME toolkit_async_version_test SOURCES tests/version_skew_test.cpp LIBS toolkit_async platform_module ${CMAKE_DL_LIBS})
target_compile_definitions(toolkit_async_version_test PRIVATE ULMAR_TEST_MODULE_DIR="${PROJECT_BINARY_DIR}/tests/modules")
add_dependencies(toolkit_async_version_test skew_marker_module skew_plain_module)
