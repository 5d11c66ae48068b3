ulmar_test(NAME baselib_sync_test SOURCES tests/sync_test.cpp LIBS baselib)
