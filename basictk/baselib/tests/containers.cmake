ulmar_test(NAME baselib_containers_test SOURCES tests/containers_test.cpp LIBS baselib)
