# The commands' registration against an in-process host.
ulmar_test(NAME plugin_entry_commands_test SOURCES tests/commands_test.cpp LIBS plugin_fake_host plugin_entry)
