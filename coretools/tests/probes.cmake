ulmar_test(NAME coretools_probes_test SOURCES tests/core/probes_test.cpp LIBS coretools)
