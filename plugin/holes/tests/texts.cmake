# Value, limit, date, parameter and path texts, against the host inside the test program.
ulmar_test(NAME plugin_holes_texts_test SOURCES tests/utilities_test.cpp LIBS plugin_fake_host plugin_holes)
