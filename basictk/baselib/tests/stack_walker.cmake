ulmar_test(NAME baselib_stack_walker_test SOURCES tests/stack_walker_test.cpp LIBS baselib)
