ulmar_test(NAME pfa_dirs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dirs_test.cpp LIBS pfa
           ENV PFA_DIR_CACHE_RECENT_MS=5000)
ulmar_test(NAME pfa_time_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/time_test.cpp LIBS pfa)
ulmar_test(NAME pfa_vers_assoc_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/vers_assoc_test.cpp LIBS pfa)
