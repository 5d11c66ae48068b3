# The wide chunk buffer.
ulmar_test(NAME asyncore_wchunk_buffer_test SOURCES tests/srchelpers/wchunk_buffer_test.cpp LIBS rtlcore)
# Holders and step arrays.
ulmar_test(NAME asyncore_holders_test SOURCES tests/srchelpers/holders_test.cpp LIBS rtlcore)
