# Holes a merge feature brings in from another model: UDF holes of the merged model and the merged
# model's surfaces behind the part's own, in kormo's session.
ulmar_test(NAME plugin_holes_merge_test SOURCES tests/merge_test.cpp
           LIBS plugin_holes plugin_dialogs kormo_host)
target_compile_definitions(plugin_holes_merge_test PRIVATE HOLES_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
