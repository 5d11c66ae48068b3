ulmar_test(NAME pfa_transcode_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/transcode_test.cpp LIBS pfa)
