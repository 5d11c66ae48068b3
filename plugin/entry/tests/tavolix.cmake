# The task export against kormo's host functions inside the test program.
ulmar_test(NAME plugin_entry_tavolix_test SOURCES tests/tavolix_test.cpp LIBS plugin_entry kormo_host)
target_compile_definitions(plugin_entry_tavolix_test PRIVATE TVQ_E2E_FIXTURES="${PROJECT_SOURCE_DIR}/tests/e2e/fixtures"
  PLUGIN_ENTRY_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
