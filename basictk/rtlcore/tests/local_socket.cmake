# User-only local sockets: their folder, their checks and their refusals.
ulmar_test(NAME rtlcore_local_socket SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/local_socket_test.cpp
  LIBS rtlcore)
