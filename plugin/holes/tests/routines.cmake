# Comparisons, texts, keys and record rules of hole recognition, against the host inside the test program.
ulmar_test(NAME plugin_holes_routines_test SOURCES tests/routines_test.cpp LIBS plugin_fake_host plugin_holes)
