# Text-origin tracking is decided once per process: the spy's and the step window's text origins run
# in a program of their own with it on.
ulmar_test(NAME ui_builtin_text_origin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_origin_test.cpp
  LIBS ui_builtin ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. TEXT_ORIGIN_TRACKING=1 OWN_PROGRAM)
