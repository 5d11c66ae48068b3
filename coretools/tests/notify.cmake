ulmar_test(NAME coretools_notify_test SOURCES tests/core/notify_test.cpp LIBS coretools)
ulmar_test(NAME coretools_signals_test SOURCES tests/core/signals_test.cpp LIBS coretools)
