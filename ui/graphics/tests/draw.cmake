ulmar_test(NAME ui_graphics_draw_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects_test.cpp LIBS ui_graphics ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_graphics_transitions_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/transitions_test.cpp
  LIBS ui_graphics ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_graphics_layered_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/layered_test.cpp
  LIBS ui_graphics ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_graphics_layered_off_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/layered_test.cpp
  LIBS ui_graphics ENV ULMAR_CLOCK=virtual UI_LAYERED_WINDOWS=F)
