# Client handles and session packets against a small libtirpc server in a child process.
ulmar_test(NAME toolkit_async_rpc_test SOURCES tests/tcp_client_test.cpp tests/rpc_server.cpp
  tests/module_version.cpp LIBS toolkit_async TIMEOUT 120)
# The call path: an application calling a CAD session by function number through the client stubs,
# each process with the stand-in message module.
ulmar_test(NAME toolkit_async_call_test SOURCES tests/rpc_call_test.cpp tests/module_version.cpp
  LIBS toolkit_calls OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_async_call_test PRIVATE ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>")
add_dependencies(toolkit_async_call_test ozm_comm_msg)
# The per-function coders, hooks, callback tables, asynchronous servers and server specs within one
# process.
ulmar_test(NAME toolkit_async_call_parts_test SOURCES tests/rpc_parts_test.cpp tests/module_version.cpp
  LIBS toolkit_async)
# The version-1 protocol: an application calling a session that speaks it (a small libtirpc server in
# a child process), with the prods of a compatibility peer.
ulmar_test(NAME toolkit_async_rpc_v1_test SOURCES tests/rpc_v1_test.cpp tests/module_version.cpp
  LIBS toolkit_async OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_async_rpc_v1_test PRIVATE ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>")
add_dependencies(toolkit_async_rpc_v1_test ozm_comm_msg)
# The visible-window probe of the wait hooks on the headless window system.
ulmar_test(NAME toolkit_async_window_probe_test SOURCES tests/window_probe_test.cpp tests/module_version.cpp
  LIBS toolkit_async)
