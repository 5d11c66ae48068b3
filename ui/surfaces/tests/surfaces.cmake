# The DrawingArea in a dialog with the native layer.
ulmar_test(NAME ui_surfaces_drawing_area_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_area_test.cpp
  LIBS ui_surfaces ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden
  OWN_PROGRAM)
