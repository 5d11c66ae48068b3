# Charset set-up under legacy code sets: the test compiles its locales with localedef (package locales).
ulmar_test(NAME unicode_charset_test SOURCES tests/unicode/charset_test.cpp LIBS coretools NO_MAIN)
