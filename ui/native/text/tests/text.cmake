# Rich text without a display: markup, segments, symbols and right-to-left runs.
ulmar_test(NAME ui_native_text_markup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/markup_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_native_text_segments_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/segments_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual)
