# Client handles and session packets against a small libtirpc server in a child process.
ulmar_test(NAME toolkit_async_rpc_test SOURCES tests/tcp_client_test.cpp tests/rpc_server.cpp
  tests/module_version.cpp LIBS toolkit_async TIMEOUT 120)
