ulmar_test(NAME ui_native_text_animation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual UI_ANIMATED_RESIZING=True)
# A cross-fade on the animation service once the toolkit has started.
ulmar_test(NAME ui_native_text_cross_fade_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/cross_fade_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
