# The ZGLWindow without a graphics window bound: the notice, the default gradient, the refused
# attributes and a trail value of the wrong form.
ulmar_test(NAME ui_surfaces_zgl_window_unbound_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zgl_window_unbound_test.cpp
  LIBS ui_surfaces ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
