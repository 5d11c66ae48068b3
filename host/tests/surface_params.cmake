# A surface's parameters of a point, against the evaluation of points.
ulmar_test(NAME host_surface_params_test SOURCES tests/surface_params_test.cpp LIBS kormo_host)
