ulmar_test(NAME ui_inputs_first_instance_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/first_instance_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
