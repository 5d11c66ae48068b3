# Chart tables created, exported, updated, checked and the intersection table, in kormo's session,
# against golden dumps and files.
ulmar_test(NAME plugin_charts_tables_test SOURCES tests/tables_test.cpp ${PROJECT_SOURCE_DIR}/host/tests/golden.cpp
           LIBS plugin_charts kormo_host)
target_compile_definitions(plugin_charts_tables_test PRIVATE CHART_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
