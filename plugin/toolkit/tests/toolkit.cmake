# The wrappers over the host toolkit, against the host inside the test program.
ulmar_test(NAME plugin_toolkit_test SOURCES tests/language_test.cpp tests/parameter_test.cpp tests/selection_test.cpp tests/text_test.cpp tests/extdata_test.cpp LIBS plugin_fake_host plugin_toolkit)
