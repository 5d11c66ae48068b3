# The graph layer on the recording operations; the delayed select runs on the virtual clock.
ulmar_test(NAME ui_trees_graph_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_records_test.cpp ${CMAKE_CURRENT_LIST_DIR}/graph_layout_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/graph_navigation_test.cpp ${CMAKE_CURRENT_LIST_DIR}/graph_selection_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/recording_ops.cpp
  LIBS ui_trees ui_testing platform_win
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden
  OWN_PROGRAM)
# The Tree at level 0, its scroll bars the test class's scroll-bar variant.
ulmar_test(NAME ui_trees_tree_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_test.cpp
  LIBS ui_trees ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
