ulmar_test(NAME ui_inputs_values_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
# The value classes' trail lines played in tutorial mode.
ulmar_test(NAME ui_inputs_values_tutorial_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/values_tutorial_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_TRAIL_TUTORIAL=1
  UI_INPUTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
