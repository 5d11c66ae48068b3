ulmar_test(NAME ui_containers_desktop_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_containers_desktop_tutorial_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_tutorial_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_TRAIL_TUTORIAL=1
  OWN_PROGRAM)
ulmar_test(NAME ui_containers_desktop_title_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_title_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
