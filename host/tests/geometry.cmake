# The host's transforms, length units, version stamps, retrieval, layers, quilts and table cells.
ulmar_test(NAME host_geometry_api_test SOURCES tests/geometry_api_test.cpp LIBS kormo_host)
