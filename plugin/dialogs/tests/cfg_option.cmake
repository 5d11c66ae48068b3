# The configuration dialog's option page in kormo: its rows, the value menu, and the options file
# written back on OK.
ulmar_test(NAME plugin_dialogs_cfg_option_test SOURCES tests/cfg_option_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_cfg_option_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
