ulmar_test(NAME ui_menus_toolbar_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_layout_test.cpp
  LIBS ui_menus)
ulmar_test(NAME ui_menus_toolbar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_MENUS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
ulmar_test(NAME ui_menus_flyout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/flyout_test.cpp
  LIBS ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
