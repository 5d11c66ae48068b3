ulmar_test(NAME ui_menus_capture_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_capture_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
