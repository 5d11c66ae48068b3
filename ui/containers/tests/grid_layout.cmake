ulmar_test(NAME ui_containers_grid_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_layout_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# The same program with the toolkit closed by its exit handler: the grids of the loaded resources go
# with the toolkit.
set(_close_work ${PROJECT_BINARY_DIR}/testwork/ui_containers_grid_layout_close_on_exit_test)
add_test(NAME ui_containers_grid_layout_close_on_exit_test COMMAND ui_containers_grid_layout_test
  WORKING_DIRECTORY ${_close_work})
set_tests_properties(ui_containers_grid_layout_close_on_exit_test PROPERTIES LABELS ui/containers TIMEOUT 480
  ENVIRONMENT "ULMAR_CLOCK=virtual;UI_MSG_AUDIENCE=QUORVANT;UITESTING_DIRECTORY=.;UI_CLOSE_ON_EXIT=TRUE;ULMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR};ULMAR_BINARY_DIR=${PROJECT_BINARY_DIR}")
ulmar_test_scratch(ui_containers_grid_layout_close_on_exit_test)
