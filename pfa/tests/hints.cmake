# Content hints, model-file tags and encrypted copies.
ulmar_test(NAME pfa_hints_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/hints_test.cpp LIBS pfa)
