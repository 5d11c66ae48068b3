ulmar_test(NAME modelfile_ugc_types_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ugc_types_test.cpp LIBS modelfile)
