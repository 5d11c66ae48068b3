# The visitors, coordinate-system transforms, geometry item data and layers against kormo's own host
# functions, inside the test program.
ulmar_test(NAME plugin_toolkit_visit_test SOURCES tests/visit_test.cpp LIBS plugin_toolkit kormo_host)
