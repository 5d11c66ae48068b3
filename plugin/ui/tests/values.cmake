# Text values, ";"-lists, tokens and the natural order.
ulmar_test(NAME plugin_ui_values_test SOURCES tests/values_test.cpp LIBS plugin_ui)
