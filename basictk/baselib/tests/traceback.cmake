ulmar_test(NAME baselib_traceback_test SOURCES tests/traceback_test.cpp LIBS baselib)
