ulmar_test(NAME ui_containers_blocking_dialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/blocking_dialogs_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_DIM_BLOCKED_DIALOGS=1 OWN_PROGRAM)
