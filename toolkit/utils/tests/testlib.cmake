# The test collection's utilities; the host calls they make are answered by tests/testlib_fake_host.cpp.
ulmar_test(NAME toolkit_utils_testlib_test SOURCES tests/vector_utils_test.cpp tests/string_utils_test.cpp tests/elemtree_print_test.cpp tests/prompts_test.cpp
  tests/model_utils_test.cpp tests/geometry_print_test.cpp tests/elemtree_utils_test.cpp tests/menus_test.cpp tests/multicad_info_test.cpp
  tests/testlib_fake_host.cpp tests/testlib_fake_visits.cpp tests/testlib_fake_elements.cpp tests/engineer_abort.cpp LIBS toolkit_testlib OWN_PROGRAM)
target_compile_definitions(toolkit_utils_testlib_test PRIVATE TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
# Collectors, filters and searches, in the report run mode so that their log lines show.
ulmar_test(NAME toolkit_utils_collectors_test SOURCES tests/collectors_test.cpp tests/testlib_fake_host.cpp tests/testlib_fake_visits.cpp
  tests/testlib_fake_elements.cpp
  tests/engineer_abort.cpp LIBS toolkit_testlib OWN_PROGRAM ENV R_OZMDEV_REGRESS=no_crash)
# kormo as the session of a toolkit application that runs the model-name utilities over the
# asynchronous protocol.
add_executable(toolkit_utils_model_names_app tests/model_names_app.cpp)
target_link_libraries(toolkit_utils_model_names_app PRIVATE toolkit_testlib toolkit_app toolkit_client)
ulmar_test(NAME toolkit_utils_model_names_kormo_test SOURCES tests/model_names_kormo_test.cpp
  LIBS platform_process OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_utils_model_names_kormo_test PRIVATE
  ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>" ULMAR_KORMO="$<TARGET_FILE:kormo>"
  ULMAR_MODEL_NAMES_APP="$<TARGET_FILE:toolkit_utils_model_names_app>"
  TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
add_dependencies(toolkit_utils_model_names_kormo_test ozm_comm_msg kormo toolkit_utils_model_names_app)
# A test plug-in (tests/<what>_module.cpp) that kormo loads, and the test that runs kormo with it
# (tests/<what>_kormo_test.cpp), which finds the plug-in as the definition named by `define`.
function(toolkit_utils_kormo_plugin_test what define)
  set(module toolkit_utils_${what}_module)
  set(test toolkit_utils_${what}_kormo_test)
  add_library(${module} MODULE tests/${what}_module.cpp)
  target_link_libraries(${module} PRIVATE plugin_base toolkit_testlib)
  set_target_properties(${module} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
  ulmar_test(NAME ${test} SOURCES tests/${what}_kormo_test.cpp LIBS platform_process OWN_PROGRAM TIMEOUT 120)
  target_compile_definitions(${test} PRIVATE ULMAR_KORMO="$<TARGET_FILE:kormo>" ${define}="$<TARGET_FILE:${module}>"
    TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  add_dependencies(${test} kormo ${module})
endfunction()
# kormo loading a plug-in that runs the collection tests over a JSON part, through the host's own
# function table.
toolkit_utils_kormo_plugin_test(collection ULMAR_COLLECTION_MODULE)
# The older cabling interface over a small cabling model answered in the test program, in the report
# run mode so that the log shows the older calls' names.
ulmar_test(NAME toolkit_utils_cabling_test SOURCES tests/cabling_test.cpp tests/engineer_abort.cpp LIBS toolkit_testlib
  OWN_PROGRAM ENV R_OZMDEV_REGRESS=no_crash)
# kormo loading a plug-in that draws an element tree into a graphics window of the session.
toolkit_utils_kormo_plugin_test(elemtree_window ULMAR_ELEMTREE_WINDOW_MODULE)
