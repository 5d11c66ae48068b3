ulmar_test(NAME pfa_reg_dword_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/reg_dword_test.cpp LIBS pfa)
ulmar_test(NAME pfa_io_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/io_test.cpp LIBS pfa ENV PFA_DRIVES=C=/)
ulmar_test(NAME pfa_archive_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_test.cpp LIBS pfa)
