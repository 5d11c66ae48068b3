# Holes of import features whose surfaces come from the import's id map, on a builder part.
ulmar_test(NAME plugin_holes_import_test SOURCES tests/import_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_import_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
