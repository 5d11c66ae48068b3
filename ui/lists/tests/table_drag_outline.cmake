ulmar_test(NAME ui_lists_table_drag_outline_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_drag_outline_test.cpp
  LIBS ui_testing ui_lists ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
