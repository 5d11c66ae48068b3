# The host's component paths, selections, model items and drawing views' solids.
ulmar_test(NAME host_selections_test SOURCES tests/selections_test.cpp LIBS kormo_host)
