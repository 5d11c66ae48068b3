ulmar_test(NAME baselib_sysquery_test SOURCES tests/sysquery_test.cpp LIBS baselib)
