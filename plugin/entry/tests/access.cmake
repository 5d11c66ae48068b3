# The commands' access callbacks against an in-process host.
ulmar_test(NAME plugin_entry_access_test SOURCES tests/access_test.cpp LIBS plugin_fake_host plugin_entry)
