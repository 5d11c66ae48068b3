# The inspection window's small tools.
ulmar_test(NAME ui_builtin_spy_tools_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/spy_tools_test.cpp
  LIBS ui_builtin ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. TMPDIR=. OWN_PROGRAM)
