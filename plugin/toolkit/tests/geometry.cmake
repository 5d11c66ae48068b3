# Geometry math, dimensions, and drawing-table, note, stamp and layer wrappers against host answers kept
# in the test.
ulmar_test(NAME plugin_toolkit_geometry_test SOURCES tests/compute_test.cpp tests/ozme_tables_test.cpp tests/dimension_test.cpp LIBS plugin_fake_host plugin_toolkit)
