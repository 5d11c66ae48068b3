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
# kormo loading a plug-in that runs the collection tests over a JSON part, through the host's own
# function table.
add_library(toolkit_utils_collection_module MODULE tests/collection_module.cpp)
target_link_libraries(toolkit_utils_collection_module PRIVATE plugin_base toolkit_testlib)
set_target_properties(toolkit_utils_collection_module PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
ulmar_test(NAME toolkit_utils_collection_kormo_test SOURCES tests/collection_kormo_test.cpp
  LIBS platform_process OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_utils_collection_kormo_test PRIVATE ULMAR_KORMO="$<TARGET_FILE:kormo>"
  ULMAR_COLLECTION_MODULE="$<TARGET_FILE:toolkit_utils_collection_module>"
  TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
add_dependencies(toolkit_utils_collection_kormo_test kormo toolkit_utils_collection_module)
# The older cabling interface over a small cabling model answered in the test program, in the report
# run mode so that the log shows the older calls' names.
ulmar_test(NAME toolkit_utils_cabling_test SOURCES tests/cabling_test.cpp tests/engineer_abort.cpp LIBS toolkit_testlib
  OWN_PROGRAM ENV R_OZMDEV_REGRESS=no_crash)
# kormo loading a plug-in that draws an element tree into a graphics window of the session.
add_library(toolkit_utils_elemtree_window_module MODULE tests/elemtree_window_module.cpp)
target_link_libraries(toolkit_utils_elemtree_window_module PRIVATE plugin_base toolkit_testlib)
set_target_properties(toolkit_utils_elemtree_window_module PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
ulmar_test(NAME toolkit_utils_elemtree_window_kormo_test SOURCES tests/elemtree_window_kormo_test.cpp
  LIBS platform_process OWN_PROGRAM TIMEOUT 120)
target_compile_definitions(toolkit_utils_elemtree_window_kormo_test PRIVATE ULMAR_KORMO="$<TARGET_FILE:kormo>"
  ULMAR_ELEMTREE_WINDOW_MODULE="$<TARGET_FILE:toolkit_utils_elemtree_window_module>"
  TESTLIB_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
add_dependencies(toolkit_utils_elemtree_window_kormo_test kormo toolkit_utils_elemtree_window_module)
