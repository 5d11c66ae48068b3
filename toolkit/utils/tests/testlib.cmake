# The test collection's utilities; the host calls they make are answered by tests/testlib_fake_host.cpp.
ulmar_test(NAME toolkit_utils_testlib_test SOURCES tests/vector_utils_test.cpp tests/string_utils_test.cpp tests/elemtree_print_test.cpp tests/prompts_test.cpp
  tests/model_utils_test.cpp tests/geometry_print_test.cpp
  tests/testlib_fake_host.cpp tests/engineer_abort.cpp LIBS toolkit_testlib OWN_PROGRAM)
target_compile_definitions(toolkit_utils_testlib_test PRIVATE TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
# Collectors, filters and searches, in the report run mode so that their log lines show.
ulmar_test(NAME toolkit_utils_collectors_test SOURCES tests/collectors_test.cpp tests/testlib_fake_host.cpp
  tests/engineer_abort.cpp LIBS toolkit_testlib OWN_PROGRAM ENV R_OZMDEV_REGRESS=no_crash)
