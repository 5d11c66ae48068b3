# The launcher's tests: its units in-process, and runvane itself on fixture
# installations that the tests make.
add_executable(scripted_runvane tests/scripted_runvane.cpp)
target_link_libraries(scripted_runvane PRIVATE launcher)
set_target_properties(scripted_runvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)

ulmar_test(NAME launcher_units_test
  SOURCES tests/properties_test.cpp tests/start_file_test.cpp tests/environment_test.cpp tests/ui_test.cpp
  LIBS launcher)

ulmar_test(NAME launcher_run_test SOURCES tests/run_test.cpp tests/fixture.cpp LIBS launcher platform_process)
add_dependencies(launcher_run_test runvane scripted_runvane)
