# Sideband identifiers, tunnel handshakes and frames, and the pipe that buffers received bytes.
ulmar_test(NAME asyncore_tunnel_test SOURCES tests/srcsocktp/tunnel_test.cpp LIBS asyncore)
