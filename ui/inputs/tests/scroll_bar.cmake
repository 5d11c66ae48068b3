ulmar_test(NAME ui_inputs_scroll_bar_grid_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_grid_test.cpp
  LIBS ui_inputs)
ulmar_test(NAME ui_inputs_scroll_bar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_INPUTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
