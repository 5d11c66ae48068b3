# Point help driven by injected presses over a dialog with a menu bar and a Tab.
ulmar_test(NAME ui_builtin_point_help_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/point_help_test.cpp
  LIBS ui_builtin ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
