# Narrow/wide conversion with symbol escapes.
ulmar_test(NAME rtlcore_conversion_test SOURCES tests/conversion_test.cpp LIBS rtlcore)
