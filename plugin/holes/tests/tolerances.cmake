# Element tolerances from the dimensions of a hole feature, on a part of kormo's session.
ulmar_test(NAME plugin_holes_tolerances_test SOURCES tests/tolerances_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_tolerances_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
