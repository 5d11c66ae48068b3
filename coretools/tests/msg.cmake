# Tests of the message system: loading, lookup, formatting and the placeholder checker.
ulmar_test(NAME coretools_msg_test SOURCES tests/msg/msg_test.cpp LIBS coretools)
