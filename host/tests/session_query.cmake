# The host's release query, current directory and the table without omitted functions.
ulmar_test(NAME host_session_query_test SOURCES tests/session_query_test.cpp LIBS kormo_host)
