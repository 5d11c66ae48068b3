# Session packets, the peer table and the net log, each in memory.
ulmar_test(NAME toolkit_async_session_test SOURCES tests/session_packet_test.cpp tests/peer_db_test.cpp
  tests/module_version.cpp LIBS toolkit_async)
ulmar_test(NAME toolkit_async_net_log_test SOURCES tests/net_log_test.cpp tests/module_version.cpp LIBS toolkit_async
  OWN_PROGRAM)
ulmar_test(NAME toolkit_async_handles_test SOURCES tests/handle_streams_test.cpp tests/module_version.cpp LIBS toolkit_async)
# Both protocol versions between two peers over a pipe each way.
ulmar_test(NAME toolkit_async_pipes_test SOURCES tests/pipe_transport_test.cpp tests/module_version.cpp LIBS toolkit_async)
ulmar_test(NAME toolkit_async_trace_test SOURCES tests/callback_trace_test.cpp tests/module_version.cpp LIBS toolkit_async)
ulmar_test(NAME toolkit_async_net_log_off_test SOURCES tests/net_log_setting_test.cpp tests/module_version.cpp
  LIBS toolkit_async OWN_PROGRAM)
ulmar_test(NAME toolkit_async_net_log_unusable_test SOURCES tests/net_log_setting_test.cpp tests/module_version.cpp
  LIBS toolkit_async OWN_PROGRAM ENV OZM_NET_LOG=/nonexistent/ulmar-net-log)
