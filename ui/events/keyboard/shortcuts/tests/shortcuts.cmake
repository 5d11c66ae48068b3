# Keys injected at the native layer (level 2) on the virtual clock reach the test class's key dispatch.
ulmar_test(NAME ui_shortcuts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shortcuts_test.cpp LIBS ui_shortcuts ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# The overlay's hidden switch is read once per program.
ulmar_test(NAME ui_shortcuts_overlay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlay_test.cpp
  LIBS ui_shortcuts ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_SHOW_SHORTCUTS=T OWN_PROGRAM)
