# tvq100.so started by kormo with TVQ_STARTUP=NO: the resource directory handed to the host, an
# older host's refusal and a table without a function the attachment calls.
ulmar_test(NAME plugin_entry_kormo_start_test SOURCES tests/kormo_start_test.cpp)
target_compile_definitions(plugin_entry_kormo_start_test PRIVATE TVQ_KORMO="$<TARGET_FILE:kormo>"
  TVQ_PLUGIN="$<TARGET_FILE:tvq100>" TVQ_TEXT_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(plugin_entry_kormo_start_test kormo tvq100)
