ulmar_test(NAME ui_builtin_chooser_paths_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/chooser_paths_test.cpp
  LIBS ui_builtin)
