# The scanf engine and the scanning fronts.
ulmar_test(NAME rtlcore_scanf_test SOURCES tests/scanf_test.cpp LIBS rtlcore)
