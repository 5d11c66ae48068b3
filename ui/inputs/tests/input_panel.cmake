ulmar_test(NAME ui_inputs_input_panel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_panel_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_INPUTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
ulmar_test(NAME ui_inputs_number_format_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/number_format_test.cpp
  LIBS ui_inputs)
