ulmar_test(NAME ui_keyboard_key_texts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_texts_test.cpp LIBS ui_keyboard)
# Injected keys reach a window of the native layer (level 2) on the virtual clock.
ulmar_test(NAME ui_keyboard_key_codes_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_codes_test.cpp
  LIBS ui_keyboard ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
