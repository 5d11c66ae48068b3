# The attachment to the host and the host-function binding, against a host
# inside the test program.
add_library(plugin_fake_host STATIC tests/fake_host.cpp)
target_link_libraries(plugin_fake_host PUBLIC plugin_entry plugin_toolkit)
target_link_options(plugin_fake_host INTERFACE -Wl,--wrap=dbg_err_crash)
ulmar_test(NAME plugin_entry_attach_test SOURCES tests/attach_test.cpp LIBS plugin_fake_host plugin_entry)
add_dependencies(plugin_entry_attach_test tvq100)
