# Trees, drawing areas, check buttons, tabs, sizes, colours and single selections against kormo.
ulmar_test(NAME plugin_ui_components_test SOURCES tests/components_test.cpp LIBS plugin_ui kormo_host)
target_compile_definitions(plugin_ui_components_test PRIVATE UI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
