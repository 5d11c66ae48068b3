# The dynamic symbols of tvq100.so.
ulmar_test(NAME plugin_entry_exports_test SOURCES tests/exports_test.cpp)
target_compile_definitions(plugin_entry_exports_test PRIVATE TVQ_PLUGIN="$<TARGET_FILE:tvq100>")
add_dependencies(plugin_entry_exports_test tvq100)
