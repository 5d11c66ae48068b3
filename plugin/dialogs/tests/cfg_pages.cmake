# The configuration dialog's hole-type and table-format pages in kormo: edits, picture, tree, files.
ulmar_test(NAME plugin_dialogs_cfg_pages_test SOURCES tests/cfg_pages_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_cfg_pages_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry"
                           FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
