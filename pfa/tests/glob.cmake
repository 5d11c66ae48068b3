ulmar_test(NAME pfa_glob_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/glob_test.cpp LIBS pfa)
