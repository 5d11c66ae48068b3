ulmar_test(NAME ui_containers_layout_class_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_class_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_ANIMATED_RESIZING=true ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
