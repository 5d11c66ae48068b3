# The host's external-data classes and slots.
ulmar_test(NAME host_extdata_test SOURCES tests/extdata_test.cpp LIBS kormo_host)
