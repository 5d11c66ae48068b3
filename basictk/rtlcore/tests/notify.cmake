# Load notifications and the reference-counted base.
ulmar_test(NAME rtlcore_notify_test SOURCES tests/notify_test.cpp LIBS rtlcore)
