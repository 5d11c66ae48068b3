ulmar_test(NAME ui_containers_dialog_placement_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_placement_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_CONTAINERS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
ulmar_test(NAME ui_containers_dialog_mirrored_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_mirrored_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_MIRROR_START_LOCATION=1 OWN_PROGRAM)
