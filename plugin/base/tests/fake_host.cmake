# A host inside the test program for the plug-in's tests (fake_host.*), and the in-process binding to
# kormo's own host functions (kormo_attach.h, header only).
add_library(plugin_fake_host STATIC tests/fake_host.cpp)
target_link_libraries(plugin_fake_host PUBLIC plugin_base)
target_link_options(plugin_fake_host INTERFACE -Wl,--wrap=dbg_err_crash)
