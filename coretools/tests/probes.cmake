ulmar_test(NAME coretools_probes_test SOURCES tests/core/probes_test.cpp LIBS coretools)
ulmar_test(NAME coretools_twofish_test SOURCES tests/core/twofish_test.cpp LIBS coretools)
