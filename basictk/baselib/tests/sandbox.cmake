ulmar_test(NAME baselib_sandbox_test SOURCES tests/sandbox_test.cpp LIBS baselib OWN_PROGRAM)
