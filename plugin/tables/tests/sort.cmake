# The chart's two sort comparisons through the host's sort.
ulmar_test(NAME plugin_tables_sort_test SOURCES tests/sort_test.cpp LIBS plugin_tables)
