# The plug-in's wrappers against kormo's own host functions, inside the test program.
ulmar_test(NAME plugin_entry_in_kormo_test SOURCES tests/in_kormo_test.cpp LIBS plugin_entry kormo_host)
