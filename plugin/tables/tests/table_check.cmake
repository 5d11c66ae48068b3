# The check of a drawing's tables against the chart's slots, in kormo's session.
ulmar_test(NAME plugin_tables_table_check_test SOURCES tests/table_check_test.cpp
           LIBS plugin_tables kormo_host)
