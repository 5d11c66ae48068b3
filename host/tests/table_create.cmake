# New drawing tables from a description of columns, rows and origin.
ulmar_test(NAME host_table_create_test SOURCES tests/table_create_test.cpp LIBS kormo_host)
