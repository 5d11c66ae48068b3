# The table wrapper against kormo: rows and columns, cells, selections, sorting and table elements.
ulmar_test(NAME plugin_ui_table_test SOURCES tests/table_test.cpp LIBS plugin_ui kormo_host)
target_compile_definitions(plugin_ui_table_test PRIVATE UI_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
