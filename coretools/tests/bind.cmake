ulmar_test(NAME coretools_bind_test SOURCES tests/core/bind_test.cpp LIBS coretools)
