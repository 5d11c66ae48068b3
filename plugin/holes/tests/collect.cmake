# One hole collection end to end in kormo's session: a builder part with a UDF hole and a
# die-design hole in a drawing, checked against a golden hole listing.
ulmar_test(NAME plugin_holes_collect_test SOURCES tests/collect_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_collect_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
                           HOLES_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden"
                           HOLES_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
