# The host's element trees, their values and visits, and features created from trees.
ulmar_test(NAME host_elemtree_test SOURCES tests/elemtree_test.cpp LIBS kormo_host)
