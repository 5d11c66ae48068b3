ulmar_test(NAME baselib_registry_node_test SOURCES tests/registry_node_test.cpp LIBS baselib)
