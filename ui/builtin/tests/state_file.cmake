# UI state files written from live components and scanned again.
ulmar_test(NAME ui_builtin_state_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/state_file_test.cpp
  LIBS ui_builtin ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  UI_BUILTIN_FIXTURES=${CMAKE_CURRENT_LIST_DIR}/fixtures OWN_PROGRAM)
# The state collector dialog over the state files.
ulmar_test(NAME ui_builtin_state_collector_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/state_collector_test.cpp
  LIBS ui_builtin ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
