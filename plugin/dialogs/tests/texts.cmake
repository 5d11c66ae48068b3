# The installation's menu, message and GUI texts that the commands and dialogs name, in both languages.
ulmar_test(NAME plugin_dialogs_texts_test SOURCES tests/texts_test.cpp LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_texts_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
