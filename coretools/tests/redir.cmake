ulmar_test(NAME coretools_redir_test SOURCES tests/redir/redir_printf_test.cpp LIBS coretools)
