# The menu bar's and the tool bar's trail lines played in tutorial mode.
ulmar_test(NAME ui_menus_tutorial_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tutorial_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_TRAIL_TUTORIAL=1
  OWN_PROGRAM)
