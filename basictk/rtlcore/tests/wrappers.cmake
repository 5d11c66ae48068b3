# The system wrapper table.
ulmar_test(NAME rtlcore_wrappers_test SOURCES tests/wrappers_test.cpp LIBS rtlcore)
