# Locks, atomics, the MPSC queue and the memory stress test across threads.
ulmar_test(NAME rtlcore_locks SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/locks_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_own_srwlock SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/own_srwlock_test.cpp LIBS rtlcore
  ENV BTK_USE_NATIVE_SRWLCK=f)
ulmar_test(NAME rtlcore_mpsc SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/mpsc_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_stress_pooled SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/stress_test.cpp LIBS rtlcore)
ulmar_test(NAME rtlcore_stress_slim SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/stress_test.cpp LIBS rtlcore
  ENV ULMAR_MEMMGR_STYLE=slim)
ulmar_test(NAME rtlcore_lock_module SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/lock_module_test.cpp LIBS rtlcore)
