# The shared copy-on-write strings.
ulmar_test(NAME baselib_strings_test SOURCES tests/strings_test.cpp LIBS baselib)
