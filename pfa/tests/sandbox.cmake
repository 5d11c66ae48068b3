# Files opened under the sandbox of the base library: noted when recorded, read from the recorded copy when replayed.
ulmar_test(NAME pfa_sandbox_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sandbox_test.cpp LIBS pfa OWN_PROGRAM)
