# Drawing-table cells in their entered and displayed forms.
ulmar_test(NAME host_table_text_test SOURCES tests/table_text_test.cpp LIBS kormo_host)
