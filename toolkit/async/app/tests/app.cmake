# Finding a running CAD session through the stand-in name server; the start argument, the text root
# and the exit path of a toolkit application.
ulmar_test(NAME toolkit_async_cad_connect_test SOURCES tests/cad_connect_test.cpp ${PROJECT_SOURCE_DIR}/toolkit/async/tests/module_version.cpp
  LIBS toolkit_app ENV ULMAR_NMS_TIMEOUT=2)
target_compile_definitions(toolkit_async_cad_connect_test PRIVATE NAMESERVER_PROGRAM="$<TARGET_FILE:nameserver>")
add_dependencies(toolkit_async_cad_connect_test nameserver)
# The session's exit notice and the end of a session outside prod mode, in two processes.
ulmar_test(NAME toolkit_async_session_end_test SOURCES tests/session_end_test.cpp ${PROJECT_SOURCE_DIR}/toolkit/async/tests/module_version.cpp
  LIBS toolkit_app OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_async_session_end_test PRIVATE ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>")
add_dependencies(toolkit_async_session_end_test ozm_comm_msg)
# The start callback's argument record decoded and released.
ulmar_test(NAME toolkit_async_start_records_test SOURCES tests/start_records_test.cpp ${PROJECT_SOURCE_DIR}/toolkit/async/tests/module_version.cpp
  LIBS toolkit_app)
