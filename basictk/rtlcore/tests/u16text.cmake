# The UTF-16 text helpers.
ulmar_test(NAME rtlcore_u16text_test SOURCES tests/u16text_test.cpp LIBS rtlcore)
