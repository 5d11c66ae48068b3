ulmar_test(NAME ui_native_text_animation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual UI_ANIMATED_RESIZING=True)
