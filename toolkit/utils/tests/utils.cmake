# A toolkit application (tests/<what>_app.cpp) run against kormo as its CAD session, and the test that
# runs it (tests/<what>_kormo_test.cpp), which finds the application as ULMAR_KORMO_APP.
function(toolkit_utils_kormo_app_test what)
  set(app toolkit_utils_${what}_app)
  set(test toolkit_utils_${what}_kormo_test)
  add_executable(${app} tests/${what}_app.cpp)
  target_link_libraries(${app} PRIVATE toolkit_app toolkit_client)
  ulmar_test(NAME ${test} SOURCES tests/${what}_kormo_test.cpp LIBS platform_process OWN_PROGRAM TIMEOUT 120)
  target_compile_definitions(${test} PRIVATE
    ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>" ULMAR_KORMO="$<TARGET_FILE:kormo>"
    ULMAR_KORMO_APP="$<TARGET_FILE:${app}>" TOOLKIT_UTILS_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  add_dependencies(${test} ozm_comm_msg kormo ${app})
endfunction()

# Toolkit arrays, string frees and memory calls answered in this process.
# tests/engineer_abort.cpp counts the test log's calls to end the host session (the crash test reads it).
ulmar_test(NAME toolkit_utils_arrays_test SOURCES tests/arrays_test.cpp tests/engineer_abort.cpp LIBS toolkit_arrays toolkit_utils)
# Wide strings, conversions and formatted text answered in this process; the session is English, so
# that its legacy charset is a Western one.
ulmar_test(NAME toolkit_utils_strings_test SOURCES tests/local_strings_test.cpp LIBS toolkit_arrays toolkit_utils
  ENV LANG=C.UTF-8)
# The test log in each run mode, one process per mode (the mode is chosen once per process).
ulmar_test(NAME toolkit_utils_test_log_stat_test SOURCES tests/test_log_stat_test.cpp tests/engineer_abort.cpp
  LIBS toolkit_testlib OWN_PROGRAM ENV OZMTOOL_DEBUG=stat)
ulmar_test(NAME toolkit_utils_test_log_crash_test SOURCES tests/test_log_crash_test.cpp tests/engineer_abort.cpp
  LIBS toolkit_testlib OWN_PROGRAM ENV OZMTOOL_DEBUG=Crash)
ulmar_test(NAME toolkit_utils_test_log_names_test SOURCES tests/test_log_names_test.cpp tests/engineer_abort.cpp
  LIBS toolkit_testlib OWN_PROGRAM)
# Simplified-representation data and parameter values answered in this process.
ulmar_test(NAME toolkit_utils_simprep_test SOURCES tests/simprep_test.cpp LIBS toolkit_arrays toolkit_utils)
# Curve data records: fills, reads, B-spline checks, copies and releases.
ulmar_test(NAME toolkit_utils_curve_data_test SOURCES tests/curve_data_test.cpp LIBS toolkit_arrays toolkit_utils)
# Surface shapes and records, contours, quilts, edges, datums and the interface-data container.
ulmar_test(NAME toolkit_utils_surface_data_test SOURCES tests/surface_data_test.cpp LIBS toolkit_arrays toolkit_utils)
# The hand-written client calls against a stand-in session in a second process, and the callback
# arguments of remote calls.
ulmar_test(NAME toolkit_utils_client_calls_test SOURCES tests/client_calls_test.cpp LIBS toolkit_client OWN_PROGRAM
  TIMEOUT 120)
target_compile_definitions(toolkit_utils_client_calls_test PRIVATE ULMAR_MSG_MODULE="$<TARGET_FILE:ozm_comm_msg>")
add_dependencies(toolkit_utils_client_calls_test ozm_comm_msg)
# Geometry-item data decoded as a remote reply and freed through the decoder's free mode.
ulmar_test(NAME toolkit_utils_geomitem_data_test SOURCES tests/geomitem_data_test.cpp LIBS toolkit_client)
# Compact curve records and the shapes, surfaces, quilts and edges laid out over them.
ulmar_test(NAME toolkit_utils_compact_records_test SOURCES tests/compact_records_test.cpp LIBS toolkit_arrays toolkit_utils)
# kormo as the session of a toolkit application asking for the value-display mode, promptly and
# after a delay longer than the client's short wait.
toolkit_utils_kormo_app_test(value_mode)
# kormo as the session of a toolkit application that hands models over, as a session above 179,999
# (handles) and as an older one (reference pairs).
toolkit_utils_kormo_app_test(model_calls)
# kormo as the session of a toolkit application whose visits kormo answers by calling the application's
# actions and filters back by their callback indexes.
toolkit_utils_kormo_app_test(visits)
target_link_libraries(toolkit_utils_visits_app PRIVATE toolkit_testlib)
