# The output dialog's run on a plate in kormo: hole list, tables, OK, selections, row actions, axes and points.
ulmar_test(NAME plugin_dialogs_output_run_test SOURCES tests/output_run_test.cpp LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_output_run_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry"
  DIALOGS_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
