# The system wrapper table.
ulmar_test(NAME rtlcore_wrappers_test SOURCES tests/wrappers_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_wrappers_system_test SOURCES tests/wrappers_system_test.cpp LIBS rtlcore)
# The system calls beside the table.
ulmar_test(NAME rtlcore_sys_calls_test SOURCES tests/sys_calls_test.cpp LIBS rtlcore)
