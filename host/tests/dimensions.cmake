# The host's dimensions of features read from model files, and the dimensions of user-defined features.
ulmar_test(NAME host_dimensions_test SOURCES tests/dimensions_test.cpp LIBS kormo_host)
