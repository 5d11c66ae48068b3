# The headless dialog engine: resources loaded, modal runs driven by the script, table rules.
ulmar_test(NAME host_dialogs_test SOURCES tests/dialogs_test.cpp LIBS kormo_host)
target_compile_definitions(host_dialogs_test PRIVATE HOST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
  HOST_PLUGIN_RESOURCES="${PROJECT_SOURCE_DIR}/plugin/entry/text/resource")
