# Hole recognition on builder-form parts in kormo's session, inside the test program.
ulmar_test(NAME plugin_holes_recognition_test SOURCES tests/recognition_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_recognition_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
