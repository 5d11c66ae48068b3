ulmar_test(NAME ui_resources_search_path_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_path_test.cpp
  LIBS ui_resources ENV UI_MSG_AUDIENCE=QUORVANT)
