# A tiny shared library for the loading tests.
add_library(coretools_test_plugin MODULE tests/core/test_plugin.cpp)
set_target_properties(coretools_test_plugin PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
ulmar_test(NAME coretools_build_info_test SOURCES tests/core/build_info_test.cpp LIBS coretools
           ENV "CORETOOLS_TEST_PLUGIN=$<TARGET_FILE:coretools_test_plugin>")
add_dependencies(coretools_build_info_test coretools_test_plugin)
