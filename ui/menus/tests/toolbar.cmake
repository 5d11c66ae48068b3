ulmar_test(NAME ui_menus_toolbar_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolbar_layout_test.cpp
  LIBS ui_menus)
