# Tests of the Unicode layer. The engine tests compare with ICU's uconv (icu-devtools).
ulmar_test(NAME unicode_utf_test SOURCES tests/unicode/utf_test.cpp LIBS coretools)
ulmar_test(NAME unicode_engines_test SOURCES tests/unicode/engines_test.cpp LIBS coretools)
ulmar_test(NAME unicode_casemap_test SOURCES tests/unicode/casemap_test.cpp LIBS coretools)
ulmar_test(NAME unicode_stream_test SOURCES tests/unicode/stream_test.cpp LIBS coretools)
ulmar_test(NAME unicode_utf8_crt_test SOURCES tests/unicode/utf8_crt_test.cpp LIBS coretools)
ulmar_test(NAME unicode_breakiter_test SOURCES tests/unicode/breakiter_test.cpp LIBS coretools)
ulmar_test(NAME unicode_layer_end_test SOURCES tests/unicode/layer_end_test.cpp LIBS coretools)
ulmar_test(NAME unicode_wide_tables_test SOURCES tests/unicode/wide_tables_test.cpp LIBS coretools)
ulmar_test(NAME unicode_wide_tables_legacy_test SOURCES tests/unicode/wide_tables_legacy_test.cpp LIBS coretools
  ENV BTK_UNICODE_DISABLED=1 LANG=C)
ulmar_test(NAME unicode_sjis_euc_test SOURCES tests/unicode/sjis_euc_test.cpp LIBS coretools)
