# The message transport: the instance its peers are made under, its recovery window and its shut-down.
ulmar_test(NAME asyncore_msg_transport_test SOURCES tests/srcmsgtpimpl/msg_transport_test.cpp LIBS asyncore)
# Envelopes: their wire form against a decoder written in Python from the layout, jumbo envelopes,
# replies, and frames whose words disagree with their length.
ulmar_test(NAME asyncore_envelope_test SOURCES tests/srcmsgtpimpl/envelope_test.cpp LIBS asyncore platform_process)
# Transport and virtual channels: a child process serves "echo", this one learns it from the child's
# announcement and has 10,000 envelopes inline and 10,000 by sideband echoed; channels within one process;
# a connect without acceptor or route.
ulmar_test(NAME asyncore_channels_test SOURCES tests/srcmsgtpimpl/channels_test.cpp LIBS asyncore platform_process)
# Channel recovery against a child process: a cut link keeps a recoverable virtual channel and fails a
# plain one; a child restarted under its earlier instance accepts the recover request parked for it.
ulmar_test(NAME asyncore_recovery_test SOURCES tests/srcmsgtpimpl/recovery_test.cpp LIBS asyncore platform_process)
# The virtual-channel protocol between two transport channels of one process: announcements and their
# withdrawal, a refused connect, data for a peer without virtual channels.
ulmar_test(NAME asyncore_protocol_test SOURCES tests/srcmsgtpimpl/protocol_test.cpp LIBS asyncore platform_process)
# A transport channel that recovers sends nothing and reports success; a connection error while the
# channel ends finishes it (each a program of its own: a stalled recovery holds the transport).
ulmar_test(NAME asyncore_channel_end_test SOURCES tests/srcmsgtpimpl/channel_end_test.cpp LIBS asyncore OWN_PROGRAM)
# Frames whose sizes claim more than they hold are refused without a block of the claimed size (the
# program watches every allocation, so it is a program of its own).
ulmar_test(NAME asyncore_frame_alloc_test SOURCES tests/srcmsgtpimpl/frame_alloc_test.cpp LIBS asyncore OWN_PROGRAM)
# Bodies above the jumbo limit go through a sideband with their size; with the limit at 0 every body
# goes inline.
ulmar_test(NAME asyncore_jumbo_test SOURCES tests/srcmsgtpimpl/jumbo_test.cpp LIBS asyncore platform_process)
ulmar_test(NAME asyncore_jumbo_off_test SOURCES tests/srcmsgtpimpl/jumbo_test.cpp LIBS asyncore platform_process
  ENV BTK_MTP_JUMBO_MSG_SIZE=0)
