# Holes of user-defined features placed by a datum point, on a part of kormo's session.
ulmar_test(NAME plugin_holes_udf_refs_test SOURCES tests/udf_refs_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_udf_refs_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
