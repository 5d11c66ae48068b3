# The host's message texts from a plug-in's message file: formatting, translations, fallbacks, cuts.
ulmar_test(NAME host_messages_test SOURCES tests/messages_test.cpp LIBS kormo_host)
target_compile_definitions(host_messages_test PRIVATE HOST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
