ulmar_test(NAME ui_inputs_text_area_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_area_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
ulmar_test(NAME ui_inputs_text_area_pointer_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_area_pointer_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
