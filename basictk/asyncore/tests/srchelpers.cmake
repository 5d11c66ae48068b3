# The wide chunk buffer.
ulmar_test(NAME asyncore_wchunk_buffer_test SOURCES tests/srchelpers/wchunk_buffer_test.cpp LIBS rtlcore)
