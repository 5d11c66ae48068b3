# The variable dimensions of a user-defined feature, against the host inside the test program.
ulmar_test(NAME plugin_holes_udf_dims_test SOURCES tests/udf_dims_test.cpp LIBS plugin_fake_host plugin_holes)
