# Datum axes made through hole surfaces in kormo's session, inside the test program.
ulmar_test(NAME plugin_toolkit_datum_axis_test SOURCES tests/datum_axis_test.cpp LIBS plugin_toolkit kormo_host)
