# The message transport: the instance its peers are made under, its recovery window and its shut-down.
ulmar_test(NAME asyncore_msg_transport_test SOURCES tests/srcmsgtpimpl/msg_transport_test.cpp LIBS asyncore)
# Envelopes: their wire form against a decoder written in Python from the layout, jumbo envelopes,
# replies, and frames whose words disagree with their length.
ulmar_test(NAME asyncore_envelope_test SOURCES tests/srcmsgtpimpl/envelope_test.cpp LIBS asyncore platform_process)
