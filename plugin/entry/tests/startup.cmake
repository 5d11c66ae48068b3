# The plug-in's full start-up and shut-down in kormo.
add_test(NAME plugin_entry_kormo_startup
  COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/kormo_startup.sh $<TARGET_FILE:kormo> $<TARGET_FILE:tvq100>
          ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/examples/sample_drawing.json
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/testwork)
set_tests_properties(plugin_entry_kormo_startup PROPERTIES LABELS plugin/entry
  ENVIRONMENT "KORMO_VERSION=31;KORMO_BUILD=2012130;KORMO_LANGUAGE_KEY=6")
ulmar_test_scratch(plugin_entry_kormo_startup)
