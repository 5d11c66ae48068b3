ulmar_test(NAME baselib_win_wrappers_test SOURCES tests/win_wrappers_test.cpp LIBS baselib)
