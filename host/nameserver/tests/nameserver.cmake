# The records file reader, and the program answering a client over loopback.
ulmar_test(NAME host_nameserver_test SOURCES tests/nameserver_test.cpp records.cpp LIBS baselib ENV ULMAR_NMS_TIMEOUT=2)
target_compile_definitions(host_nameserver_test PRIVATE NAMESERVER_PROGRAM="$<TARGET_FILE:nameserver>")
add_dependencies(host_nameserver_test nameserver)
