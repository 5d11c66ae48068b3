# The host's feature deletion and drawing-view transforms that hole collection uses.
ulmar_test(NAME host_holes_collect_test SOURCES tests/holes_collect_test.cpp LIBS kormo_host)
