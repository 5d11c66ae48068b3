ulmar_test(NAME ui_menus_option_menu_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_menu_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_menus_option_menu_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_menu_layout_test.cpp
  LIBS ui_menus)
ulmar_test(NAME ui_menus_option_menu_view_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_menu_view_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
