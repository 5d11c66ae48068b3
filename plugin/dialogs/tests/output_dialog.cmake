# The output dialog in kormo: its components and hooks, Cancel, the window's close and the freed lists.
ulmar_test(NAME plugin_dialogs_output_dialog_test SOURCES tests/output_dialog_test.cpp LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_output_dialog_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
