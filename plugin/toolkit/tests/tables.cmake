# File names and file information, and the snapping and outline of drawing tables, against kormo's
# own host functions inside the test program.
ulmar_test(NAME plugin_toolkit_tables_test SOURCES tests/tables_test.cpp LIBS plugin_toolkit kormo_host)
