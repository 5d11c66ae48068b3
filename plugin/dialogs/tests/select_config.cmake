# The configuration choice in kormo: the variable's new order, the options read, the cancel.
ulmar_test(NAME plugin_dialogs_select_config_test SOURCES tests/select_config_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_select_config_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
