# Tests of the message system: loading, lookup, formatting, display and the placeholder checker;
# start-up outcomes that end the process run in their own processes.
ulmar_test(NAME coretools_msg_test SOURCES tests/msg_test.cpp tests/catalogue_writer.cpp LIBS coretools_msg)
ulmar_test(NAME coretools_msg_start_test SOURCES tests/msg_start_test.cpp tests/catalogue_writer.cpp
  LIBS coretools_msg)
ulmar_test(NAME coretools_msg_lookup_test SOURCES tests/msg_lookup_test.cpp tests/catalogue_writer.cpp
  LIBS coretools_msg)
ulmar_test(NAME coretools_msg_modes_test SOURCES tests/msg_modes_test.cpp tests/catalogue_writer.cpp
  LIBS coretools_msg ENV TEXT_ORIGIN_TRACKING=1)
ulmar_test(NAME coretools_msg_untranslated_test SOURCES tests/msg_untranslated_test.cpp
  tests/catalogue_writer.cpp LIBS coretools_msg)
