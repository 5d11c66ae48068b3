ulmar_test(NAME pfa_virtual_time_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/virtual_time_test.cpp LIBS pfa
  ENV ULMAR_CLOCK=virtual)
