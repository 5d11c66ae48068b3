# The host's feature and geometry-item visits, components, coordinate-system data and layer changes.
ulmar_test(NAME host_features_test SOURCES tests/features_test.cpp LIBS kormo_host)
