ulmar_test(NAME baselib_socket_test SOURCES tests/socket_test.cpp LIBS baselib)
ulmar_test(NAME baselib_url_test SOURCES tests/url_test.cpp LIBS baselib)
# The client's tests talk to the stand-in name server and to servers of their own;
# answers are awaited for a short time only.
ulmar_test(NAME baselib_nms_client_test SOURCES tests/nms_client_test.cpp LIBS baselib)
target_compile_definitions(baselib_nms_client_test PRIVATE NAMESERVER_PROGRAM="$<TARGET_FILE:nameserver>")
add_dependencies(baselib_nms_client_test nameserver)
# The poller thread needs the thread library's threading switch on: its own program.
ulmar_test(NAME baselib_async_poller_test SOURCES tests/async_poller_test.cpp LIBS baselib)
