# Sideband identifiers, tunnel handshakes and frames, and the pipe that buffers received bytes.
ulmar_test(NAME asyncore_tunnel_test SOURCES tests/srcsocktp/tunnel_test.cpp LIBS asyncore)
# The socket transport's endpoints, its registration and where its listeners bind.
ulmar_test(NAME asyncore_sock_transport_test SOURCES tests/srcsocktp/sock_transport_test.cpp LIBS asyncore)
# An acceptor and a connector over loopback, in one process and in two: in-band messages in order, only
# loopback listening, a 50 MB sideband stream that only its token fetches, and a close or a killed peer
# that the other side sees; a pump-bound connection read through its pipe on the pump's thread.
ulmar_test(NAME asyncore_sock_links_test SOURCES tests/srcsocktp/sock_links_test.cpp LIBS asyncore platform_process)
