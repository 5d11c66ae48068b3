# Item components against kormo: items by name and index, selections, the option menu's index.
ulmar_test(NAME plugin_ui_items_test SOURCES tests/items_test.cpp LIBS plugin_ui kormo_host)
target_compile_definitions(plugin_ui_items_test PRIVATE UI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
