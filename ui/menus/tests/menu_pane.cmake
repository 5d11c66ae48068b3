ulmar_test(NAME ui_menus_menu_pane_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_pane_test.cpp
  LIBS ui_commands ui_testing ui_menus ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_MENUS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
# The same program with the toolkit closed by its exit handler: every view and window a pane kept while
# it was up goes with its component.
add_test(NAME ui_menus_menu_pane_close_on_exit_test COMMAND ui_menus_menu_pane_test
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/ui_menus_menu_pane_close_on_exit_test)
set_tests_properties(ui_menus_menu_pane_close_on_exit_test PROPERTIES LABELS ui/menus TIMEOUT 480
  ENVIRONMENT "ULMAR_CLOCK=virtual;UI_MSG_AUDIENCE=QUORVANT;UITESTING_DIRECTORY=.;UI_CLOSE_ON_EXIT=TRUE;ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden;UI_MENUS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails")
ulmar_test_scratch(ui_menus_menu_pane_close_on_exit_test)
