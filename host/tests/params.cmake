# The host's parameter functions on models and features.
ulmar_test(NAME host_params_test SOURCES tests/params_test.cpp LIBS kormo_host)
