ulmar_test(NAME ui_inputs_value_capture_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/value_capture_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
