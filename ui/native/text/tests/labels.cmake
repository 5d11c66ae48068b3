# Composite labels on the window system with the DejaVu fonts: codes, sizes, placement, drawing and one
# reviewed picture; and the gaps and focus rectangle of a display scaled to 150 %.
ulmar_test(NAME ui_native_text_label_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/label_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden
  OWN_PROGRAM)
ulmar_test(NAME ui_native_text_label_scaled_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/label_scaled_test.cpp
  LIBS ui_native_text ui_testing ENV ULMAR_CLOCK=virtual UI_USER_SCALING=150 OWN_PROGRAM)
