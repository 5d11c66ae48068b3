ulmar_test(NAME coretools_runmode_test SOURCES tests/runmode_test.cpp LIBS coretools)
