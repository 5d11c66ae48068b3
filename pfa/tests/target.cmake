ulmar_test(NAME pfa_target_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/target_test.cpp LIBS pfa)
