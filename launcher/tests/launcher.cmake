# The launcher's tests: its units in-process, and runvane itself on fixture
# installations that the tests make.
add_executable(scripted_runvane tests/scripted_runvane.cpp)
target_link_libraries(scripted_runvane PRIVATE launcher)
set_target_properties(scripted_runvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)

# The launcher's message files for the fixture installations, from the example installation's list.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(launcher_text ${PROJECT_BINARY_DIR}/tests/launcher_text)
set(launcher_messages ${PROJECT_SOURCE_DIR}/examples/installation/text/rvnmsg.txt)
add_custom_command(OUTPUT ${launcher_text}/rvnmsg.ndx ${launcher_text}/rvnmsg.msg
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/examples/installation/make_messages.py
          ${launcher_messages} ${launcher_text}
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/installation/make_messages.py ${launcher_messages}
  COMMENT "Writing the launcher's message files for its tests" VERBATIM)
add_custom_target(launcher_test_messages DEPENDS ${launcher_text}/rvnmsg.ndx ${launcher_text}/rvnmsg.msg)

ulmar_test(NAME launcher_units_test
  SOURCES tests/properties_test.cpp tests/start_file_test.cpp tests/environment_test.cpp tests/ui_test.cpp
  LIBS launcher)

ulmar_test(NAME launcher_run_test SOURCES tests/run_test.cpp tests/fixture.cpp LIBS launcher platform_process)
add_dependencies(launcher_run_test runvane scripted_runvane launcher_test_messages)
if(SANITIZE)
  target_compile_definitions(launcher_run_test PRIVATE RUNVANE_LOADS_RPC_AT_START=1)
endif()
if(TARGET platform_win_present_x11)
  target_compile_definitions(launcher_run_test PRIVATE RUNVANE_PRESENTS=1)
endif()
if(runvane_unmapped)
  list(JOIN runvane_unmapped " " unmapped)
  target_compile_definitions(launcher_run_test PRIVATE RUNVANE_UNMAPPED_RUNTIME="${unmapped}")
endif()
add_dependencies(launcher_units_test launcher_test_messages)

# The configuration dialog on the toolkit at the native level, built from the launcher's resource folder.
ulmar_test(NAME launcher_dialog_test SOURCES tests/dialog_test.cpp LIBS launcher ui_testing
  ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/golden
    RVN_RESOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/resources)
add_dependencies(launcher_dialog_test launcher_test_messages)
# The same dialog from the compiled resource in the installation's resource library.
ulmar_test(NAME launcher_dialog_compiled_test SOURCES tests/dialog_test.cpp LIBS launcher ui_testing
  ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/golden
    RVN_RESOURCE_LIBRARY=${PROJECT_BINARY_DIR}/launcher_resources/text/compiled_resource/rvn_ui_default_resources.so)
add_dependencies(launcher_dialog_compiled_test launcher_test_messages launcher_resources)
