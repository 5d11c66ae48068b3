# External references of features to other models, and the coordinate systems of a solid.
ulmar_test(NAME host_holes_refs_test SOURCES tests/holes_refs_test.cpp LIBS kormo_host)
