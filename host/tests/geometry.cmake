# The host's transforms, length units, version stamps, retrieval, layers, quilts, table cells and
# surface extremes.
ulmar_test(NAME host_geometry_api_test SOURCES tests/geometry_api_test.cpp tests/surface_extremes_test.cpp LIBS kormo_host)
