# The host-array list against kormo's own array calls.
ulmar_test(NAME plugin_ui_host_array_test SOURCES tests/host_array_test.cpp LIBS plugin_ui kormo_host)
