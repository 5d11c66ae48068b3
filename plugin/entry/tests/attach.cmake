# The attachment to the host and the host-function binding, against a host
# inside the test program.
ulmar_test(NAME plugin_entry_attach_test SOURCES tests/attach_test.cpp LIBS plugin_fake_host plugin_entry)
add_dependencies(plugin_entry_attach_test tvq100)
