# Version lists, the highest version and versioned-name resolution.
ulmar_test(NAME pfa_versions_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/versions_test.cpp LIBS pfa)
