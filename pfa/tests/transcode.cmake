ulmar_test(NAME pfa_transcode_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/transcode_test.cpp LIBS pfa)
# The same cases with every text stream converting, even UTF-8 to UTF-8.
ulmar_test(NAME pfa_transcode_always_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/transcode_test.cpp LIBS pfa
           ENV PFA_ALWAYS_TRANSCODE=1)
