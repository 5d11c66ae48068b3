ulmar_test(NAME baselib_sys_utils_test SOURCES tests/sys_utils_test.cpp LIBS baselib)
