# The chart coordinate system chosen automatically or picked, in parts and drawings in kormo.
ulmar_test(NAME plugin_dialogs_csys_choice_test SOURCES tests/csys_choice_test.cpp LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_csys_choice_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
