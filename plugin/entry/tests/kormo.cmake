# The plug-in started by the host stand-in kormo (start-up itself switched off with TVQ_STARTUP=NO),
# with the plug-in's own text directories: a matching host starts it, an older release refuses it.
set(kormo_registration ${PROJECT_BINARY_DIR}/testwork/plugin_entry_kormo/tvq100.reg)
file(GENERATE OUTPUT ${kormo_registration} CONTENT
  "name tvq100\nexec_file $<TARGET_FILE:tvq100>\ntext_dir ${CMAKE_CURRENT_SOURCE_DIR}\nend\n")
foreach(case IN ITEMS matching older)
  add_test(NAME plugin_entry_kormo_${case}
    COMMAND $<TARGET_FILE:kormo> --register ${kormo_registration} --dump -
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/plugin_entry_kormo)
endforeach()
set_tests_properties(plugin_entry_kormo_matching PROPERTIES LABELS plugin/entry
  ENVIRONMENT "TVQ_STARTUP=NO;KORMO_VERSION=31;KORMO_BUILD=2012130;KORMO_LANGUAGE_KEY=3"
  PASS_REGULAR_EXPRESSION "plugin tvq100 app=1 start=0 version=312012130")
set_tests_properties(plugin_entry_kormo_older PROPERTIES LABELS plugin/entry
  ENVIRONMENT "TVQ_STARTUP=NO;KORMO_VERSION=30;KORMO_BUILD=2012130"
  PASS_REGULAR_EXPRESSION "start=-98 skew=\"31\\|0\"")
ulmar_test_scratch(plugin_entry_kormo_matching)
ulmar_test_scratch(plugin_entry_kormo_older)
