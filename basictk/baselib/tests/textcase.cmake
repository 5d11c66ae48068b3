# Case conversion that keeps symbol escapes, and its replaceable table.
ulmar_test(NAME baselib_textcase_test SOURCES tests/textcase/textcase_test.cpp LIBS baselib)
