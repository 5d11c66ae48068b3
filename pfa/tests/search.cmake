ulmar_test(NAME pfa_search_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp LIBS pfa)
