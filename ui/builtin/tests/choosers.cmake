ulmar_test(NAME ui_builtin_chooser_paths_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/chooser_paths_test.cpp
  LIBS ui_builtin)
ulmar_test(NAME ui_builtin_file_chooser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_chooser_test.cpp
  LIBS ui_testing ui_builtin ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_BUILTIN_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
