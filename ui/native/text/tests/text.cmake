# Rich text without a display: markup, segments, symbols and right-to-left runs.
ulmar_test(NAME ui_native_text_markup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/markup_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_native_text_segments_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/segments_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual)
# On the window system with the DejaVu fonts: layout, drawing and one reviewed picture.
ulmar_test(NAME ui_native_text_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden
  OWN_PROGRAM)
