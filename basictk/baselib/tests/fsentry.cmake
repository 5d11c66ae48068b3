ulmar_test(NAME baselib_fsentry_test SOURCES tests/fsentry_test.cpp LIBS baselib)
