# The output dialog's closing calls: surface colours, the datum-plane test, tree, regeneration, refit.
ulmar_test(NAME host_output_calls_test SOURCES tests/output_calls_test.cpp LIBS kormo_host)
