ulmar_test(NAME ui_containers_scrolled_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrolled_layout_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_CONTAINERS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
ulmar_test(NAME ui_containers_scrolled_layout_trail_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrolled_layout_trail_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_CONTAINERS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
ulmar_test(NAME ui_containers_scrolled_layout_tutorial_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrolled_layout_trail_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_TRAIL_TUTORIAL=1
  OWN_PROGRAM)
