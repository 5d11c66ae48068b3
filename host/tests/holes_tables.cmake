# The host's external-data slot deletion.
ulmar_test(NAME host_holes_tables_test SOURCES tests/holes_tables_test.cpp LIBS kormo_host)
