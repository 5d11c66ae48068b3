# The printf engine, its number formatting and its fronts.
ulmar_test(NAME rtlcore_printf_test SOURCES tests/printf_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_printf_diff_test SOURCES tests/printf_diff_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_printf_strict_test SOURCES tests/printf_strict_test.cpp LIBS rtlcore
  ENV BTK_USE_STRICT_PRINTF=1)
