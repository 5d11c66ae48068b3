# Tests of the Unicode layer.
ulmar_test(NAME unicode_utf_test SOURCES tests/unicode/utf_test.cpp LIBS coretools)
