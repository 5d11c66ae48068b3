# Device and instance identity from the registry stand-in; the device id stays across runs.
ulmar_test(NAME asyncore_identity_test SOURCES tests/srccommapi/identity_test.cpp LIBS asyncore platform_process)
# Peers and their serialized form, endpoints and the transport registry.
ulmar_test(NAME asyncore_peer_test SOURCES tests/srccommapi/peer_test.cpp LIBS asyncore)
# Message bodies and the addresses a transport makes from its identity.
ulmar_test(NAME asyncore_message_test SOURCES tests/srccommapi/message_test.cpp LIBS asyncore)
# Comm links, connections, acceptors and connectors over event objects.
ulmar_test(NAME asyncore_comm_link_test SOURCES tests/srccommapi/comm_link_test.cpp LIBS asyncore)
