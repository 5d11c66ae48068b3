ulmar_test(NAME ui_containers_dialog_reparent_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_reparent_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
