# Dimension names in user-defined features, negative regeneration and geometric tolerances.
ulmar_test(NAME host_holes_dims_test SOURCES tests/holes_dims_test.cpp LIBS kormo_host)
