ulmar_test(NAME baselib_threads_test SOURCES tests/threads_test.cpp LIBS baselib)
