ulmar_test(NAME coretools_sort_test SOURCES tests/core/sort_test.cpp LIBS coretools)
