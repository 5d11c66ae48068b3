# Wrappers of a dialog kormo loads from a resource: the tree read, values and states, and the host's
# callbacks reaching the dialog's OnAction.
ulmar_test(NAME plugin_ui_wrappers_test SOURCES tests/wrappers_test.cpp LIBS plugin_ui kormo_host)
target_compile_definitions(plugin_ui_wrappers_test PRIVATE UI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
