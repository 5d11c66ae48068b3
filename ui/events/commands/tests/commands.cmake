ulmar_test(NAME ui_commands_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/access_test.cpp ${CMAKE_CURRENT_LIST_DIR}/execute_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callbacks_test.cpp ${CMAKE_CURRENT_LIST_DIR}/component_sets_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/groups_test.cpp ${CMAKE_CURRENT_LIST_DIR}/walks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_test.cpp
  LIBS ui_commands ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UICMD_TRACE_COMMAND=c.traced
  UI_TESTING_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
# An application's own palette finder is bound once, before the first command: a program of its own.
ulmar_test(NAME ui_commands_bound_palette_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bound_palette_test.cpp
  LIBS ui_commands ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
