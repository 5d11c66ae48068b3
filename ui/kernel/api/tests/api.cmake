# Each program starts the toolkit once; threading on and off need programs of their own.
set(_api_world ${CMAKE_CURRENT_LIST_DIR}/api_world.cpp)
ulmar_test(NAME ui_api_thread_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/thread_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_api_frame_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
# The same program with the toolkit closed by its exit handler, which runs after the static and
# thread-local objects made since the start have ended.
set(_close_work ${PROJECT_BINARY_DIR}/testwork/ui_api_frame_close_on_exit_test)
add_test(NAME ui_api_frame_close_on_exit_test COMMAND ui_api_frame_test WORKING_DIRECTORY ${_close_work})
set_tests_properties(ui_api_frame_close_on_exit_test PROPERTIES LABELS ui/kernel TIMEOUT 480
  ENVIRONMENT "ULMAR_CLOCK=virtual;APITEST_DIRECTORY=.;UI_CLOSE_ON_EXIT=TRUE")
ulmar_test_scratch(ui_api_frame_close_on_exit_test)
ulmar_test(NAME ui_api_loop_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/loop_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_api_binding_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/binding_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_api_start_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT OWN_PROGRAM)
ulmar_test(NAME ui_api_playback_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_test.cpp ${_api_world}
  LIBS ui_api ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
# The virtual screen switches are read once per program: one program for each backdrop.
ulmar_test(NAME ui_api_backdrop_screen_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/backdrops_test.cpp
  LIBS ui_api ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_VIRTUAL_SCREEN_SIZE=640x480 OWN_PROGRAM)
ulmar_test(NAME ui_api_backdrop_dual_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/backdrops_test.cpp
  LIBS ui_api ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_VIRTUAL_DUAL_DISPLAY=T OWN_PROGRAM)
# A ghost session recording into the trail: its own program, as the switch is read at start.
ulmar_test(NAME ui_api_ghost_global_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_global_test.cpp
  LIBS ui_api ui_trail ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  "UI_GHOST=rec Trail" UI_GHOST_DIRECTORY=ghost_global OWN_PROGRAM)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/ui_api_ghost_global_test/ghost_global)
