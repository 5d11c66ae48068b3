# The host's interactive selection and file dialogs answered by the session script.
ulmar_test(NAME host_select_test SOURCES tests/select_test.cpp LIBS kormo_host)
