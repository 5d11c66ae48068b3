ulmar_test(NAME ui_lists_table_edits_record_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_edits_record_test.cpp
  LIBS ui_testing ui_lists ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_LISTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
# The kept trail played in a process of its own, which records it again.
ulmar_test(NAME ui_lists_table_edits_play_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_edits_play_test.cpp
  LIBS ui_testing ui_lists ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_LISTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
