# System folders, one forked child per environment case.
ulmar_test(NAME rtlcore_system_folders SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/system_folders_test.cpp
  LIBS rtlcore)
