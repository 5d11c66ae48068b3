# The chart coordinate system's matrices from selections, against kormo's session in the test program.
ulmar_test(NAME plugin_holes_records_views_test SOURCES tests/records_views_test.cpp
           LIBS plugin_holes kormo_host)
