# The library-unload gate and the marks of an unload of libraries.
ulmar_test(NAME rtlcore_library_unload SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/library_unload_test.cpp LIBS rtlcore)
