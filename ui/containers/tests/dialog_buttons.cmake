ulmar_test(NAME ui_containers_dialog_buttons_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_buttons_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
