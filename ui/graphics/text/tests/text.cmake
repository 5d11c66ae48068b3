# Each program starts the toolkit once: fonts with a configured default font and the quality switch,
# text at the window-system level, text without a display, fonts on a display scaled to 150%, and a
# window system without fonts.
ulmar_test(NAME ui_graphics_text_fonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp
  LIBS ui_graphics_text ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_DEFAULT_FONT=+2 UI_FONT_QUALITY=F OWN_PROGRAM)
ulmar_test(NAME ui_graphics_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
  LIBS ui_graphics_text ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
ulmar_test(NAME ui_graphics_text_nodisplay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/nodisplay_test.cpp
  LIBS ui_graphics_text ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_graphics_text_scaled_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_test.cpp
  LIBS ui_graphics_text ui_settings ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=.
  UI_USER_SCALING=150 OWN_PROGRAM)
ulmar_test(NAME ui_graphics_text_nofonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/nofonts_test.cpp
  LIBS ui_graphics_text ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_WIN_FONT_DIR=/nonexistent-font-folder OWN_PROGRAM)
