# The chunked conversion buffer and the escape copy helpers.
ulmar_test(NAME baselib_convbuffer_test SOURCES tests/convbuffer/convbuffer_test.cpp LIBS baselib)
