ulmar_test(NAME ui_menus_default_button_trace_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/default_button_trace_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. UI_TRAIL_ACTIVITY=action OWN_PROGRAM)
