ulmar_test(NAME ui_desktop_delay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/delay_test.cpp
  LIBS ui_desktop ui_trail ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_desktop_border_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/border_test.cpp
  LIBS ui_desktop platform_win_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_desktop_clipboard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_test.cpp
  LIBS ui_desktop ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_desktop_cursors_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/cursors_test.cpp
  LIBS ui_desktop ui_trail ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_desktop_help_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp
  LIBS ui_desktop ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
ulmar_test(NAME ui_desktop_ghost_record_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_record_test.cpp
  LIBS ui_desktop ui_trail ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  "UI_GHOST=rec Trail" UI_GHOST_DIRECTORY=ghost_record OWN_PROGRAM)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/testwork/ui_desktop_ghost_play_test/ghost_play)
ulmar_test(NAME ui_desktop_ghost_play_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_play_test.cpp
  LIBS ui_desktop ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  "UI_GHOST=rec play" UI_GHOST_DIRECTORY=ghost_play OWN_PROGRAM)
ulmar_test(NAME ui_desktop_ghost_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ghost_session_test.cpp
  LIBS ui_desktop ui_trail ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  "UI_GHOST=rec trail" UI_GHOST_DIRECTORY=ghost_session OWN_PROGRAM)
ulmar_test(NAME ui_desktop_help_ids_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_ids_test.cpp
  LIBS ui_desktop ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_DISPLAY_IDS=textual OWN_PROGRAM)
