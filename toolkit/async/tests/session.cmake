# Named locks across processes.
ulmar_test(NAME toolkit_async_named_lock_test SOURCES tests/named_lock_test.cpp tests/module_version.cpp
  LIBS toolkit_async)
# Two processes, each with the stand-in message module, negotiating sessions and calling each other.
ulmar_test(NAME toolkit_async_session_engine_test SOURCES tests/session_engine_test.cpp tests/module_version.cpp
  LIBS toolkit_async OWN_PROGRAM TIMEOUT 240)
target_compile_definitions(toolkit_async_session_engine_test PRIVATE ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>")
add_dependencies(toolkit_async_session_engine_test ozm_comm_msg)
# The message-module client, the session manager and input detection within one process.
ulmar_test(NAME toolkit_async_mm_client_test SOURCES tests/mm_client_test.cpp tests/module_version.cpp
  LIBS toolkit_async)
