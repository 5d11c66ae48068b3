ulmar_test(NAME coretools_resource_dll_test SOURCES tests/core/resource_dll_test.cpp LIBS coretools)
