ulmar_test(NAME ui_menus_push_button_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/push_button_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
