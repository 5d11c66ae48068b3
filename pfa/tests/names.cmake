ulmar_test(NAME pfa_names_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/names_test.cpp LIBS pfa
           ENV PFA_DRIVES=C=/)
ulmar_test(NAME pfa_stdfs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdfs_test.cpp LIBS pfa)
ulmar_test(NAME pfa_find_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_test.cpp LIBS pfa)
ulmar_test(NAME pfa_fields_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fields_test.cpp LIBS pfa)
ulmar_test(NAME pfa_streams_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/streams_test.cpp LIBS pfa)
