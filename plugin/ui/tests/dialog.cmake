# The dialog base against kormo: scripted modal runs, their exit status and the values kept after.
ulmar_test(NAME plugin_ui_dialog_test SOURCES tests/dialog_test.cpp LIBS plugin_ui kormo_host)
target_compile_definitions(plugin_ui_dialog_test PRIVATE UI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
