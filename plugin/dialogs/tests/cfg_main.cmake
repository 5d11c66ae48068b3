# The configuration dialog's frame in kormo: the directory menu, switching, OK, Cancel and read-only.
ulmar_test(NAME plugin_dialogs_cfg_main_test SOURCES tests/cfg_main_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_cfg_main_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
