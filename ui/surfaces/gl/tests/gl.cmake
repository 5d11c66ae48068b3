# The built-in graphics window through its bound functions, on Mesa's softpipe renderer.
ulmar_test(NAME ui_surfaces_gl_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_window_test.cpp
  LIBS ui_surfaces_gl ENV GALLIUM_DRIVER=softpipe OWN_PROGRAM)
