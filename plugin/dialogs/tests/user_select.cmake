# The direction and main-format choice in kormo: fixed directions, the skipped dialog, OK and Cancel.
ulmar_test(NAME plugin_dialogs_user_select_test SOURCES tests/user_select_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_user_select_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
