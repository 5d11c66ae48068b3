ulmar_test(NAME ui_trail_tokens_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tokens_test.cpp ${CMAKE_CURRENT_LIST_DIR}/coordinator_test.cpp LIBS ui_trail)
ulmar_test(NAME ui_trail_playback_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_trail_timing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/timing_test.cpp LIBS ui_trail
  ENV UI_TRAIL_TIMING=yes)
ulmar_test(NAME ui_trail_activity_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/activity_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. UI_TRAIL_ACTIVITY=Mouse OWN_PROGRAM)
# The switch is read once per program: actions have a program of their own.
ulmar_test(NAME ui_trail_activity_actions_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/activity_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. UI_TRAIL_ACTIVITY=Action OWN_PROGRAM)
ulmar_test(NAME ui_trail_tutorial_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tutorial_test.cpp
  LIBS ui_commands ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. UI_TRAIL_TUTORIAL=1 OWN_PROGRAM)
ulmar_test(NAME ui_trail_drop_values_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/drop_values_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/ui_trail_ghost_record_rules_test/ghost_rules)
ulmar_test(NAME ui_trail_ghost_record_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_record_rules_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. "UI_GHOST=rec trail"
  UI_GHOST_DIRECTORY=ghost_rules OWN_PROGRAM)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/ui_trail_ghost_play_rules_test/ghost_rules)
ulmar_test(NAME ui_trail_ghost_play_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_play_rules_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_GHOST=play
  UI_GHOST_DIRECTORY=ghost_rules OWN_PROGRAM)
foreach(_class dialog drawing_area)
  ulmar_test(NAME ui_trail_own_line_end_${_class}_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/own_line_end_test.cpp
    LIBS ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_LINE_END_CLASS=${_class} OWN_PROGRAM)
endforeach()
ulmar_test(NAME ui_trail_shared_rows_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_rows_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
