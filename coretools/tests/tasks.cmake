ulmar_test(NAME coretools_tasks_test SOURCES tests/core/tasks_test.cpp LIBS coretools)
