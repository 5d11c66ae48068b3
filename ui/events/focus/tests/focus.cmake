# Focus moves with keys injected at the native layer (level 2) on the virtual clock.
ulmar_test(NAME ui_focus_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/focus_test.cpp ${CMAKE_CURRENT_LIST_DIR}/focusable_test.cpp
  LIBS ui_focus ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
