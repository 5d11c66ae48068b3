# Import features' id maps: their data, the map handed out and freed, and refused features.
ulmar_test(NAME host_holes_import_test SOURCES tests/holes_import_test.cpp LIBS kormo_host)
