ulmar_test(NAME ui_containers_tab_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tab_class_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tab_strip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab_pages_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tab_items_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab_draw_test.cpp
  LIBS ui_testing ui_containers ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_ANIMATED_RESIZING=true
  UI_CONTAINERS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
