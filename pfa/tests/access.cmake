ulmar_test(NAME pfa_access_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/access_test.cpp LIBS pfa)
