ulmar_test(NAME baselib_stack_trace_test SOURCES tests/stack_trace_test.cpp LIBS baselib)
