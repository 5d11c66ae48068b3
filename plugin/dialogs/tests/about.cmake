# The about box in kormo: its texts, OK, and the web and mail links through the opener.
ulmar_test(NAME plugin_dialogs_about_test SOURCES tests/about_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_about_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
