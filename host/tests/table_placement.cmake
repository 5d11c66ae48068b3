# The host's drawing tables placed from table files, their rows, outlines and deletion.
ulmar_test(NAME host_table_placement_test SOURCES tests/table_placement_test.cpp LIBS kormo_host)
