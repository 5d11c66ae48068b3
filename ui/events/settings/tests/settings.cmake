# Each program fixes its cached settings once, so each set of switches has a program of its own.
ulmar_test(NAME ui_settings_display_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_test.cpp LIBS ui_settings
  ENV UI_MSG_AUDIENCE=QUORVANT UI_USER_SCALING=125 UI_MONITORS=2 UI_HYPERVISOR=T UI_TOUCH_DISPLAY=T OWN_PROGRAM)
ulmar_test(NAME ui_settings_native_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_display_test.cpp ${CMAKE_CURRENT_LIST_DIR}/colors_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_services_test.cpp ${CMAKE_CURRENT_LIST_DIR}/schemes_test.cpp
  LIBS ui_settings ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_USER_SCALING=100 UI_HYPERVISOR=F
  OWN_PROGRAM)
ulmar_test(NAME ui_settings_scaled_display_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_display_test.cpp
  LIBS ui_settings ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. ULMAR_WIN_SCREEN=1280x1024@192
      UI_USER_SCALING=150 OWN_PROGRAM)
# Without a display the toolkit opens in another scheme, which each program fixes once.
ulmar_test(NAME ui_settings_schemes_nodisplay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/schemes_nodisplay_test.cpp
  LIBS ui_settings ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
