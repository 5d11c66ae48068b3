# The message transport: the instance its peers are made under, its recovery window and its shut-down.
ulmar_test(NAME asyncore_msg_transport_test SOURCES tests/srcmsgtpimpl/msg_transport_test.cpp LIBS asyncore)
