# The toolkit's messages are shown to its own developers' audience, so that the tests see every one.
ulmar_test(NAME ui_resources_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parser_test.cpp ${CMAKE_CURRENT_LIST_DIR}/translation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manager_test.cpp ${CMAKE_CURRENT_LIST_DIR}/compiled_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_index_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cluster_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_origin_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/origin_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT TEXT_ORIGIN_TRACKING=1)
ulmar_test(NAME ui_resources_display_ids_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_ids_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_sub_tree_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/sub_tree_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_placeholder_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/placeholder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_manage_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/manage_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
# Showing a dialog of the real classes: where its focus goes.
ulmar_test(NAME ui_resources_manage_focus_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/manage_focus_test.cpp
  LIBS ui_resources ui_testing ENV UI_MSG_AUDIENCE=QUORVANT ULMAR_CLOCK=virtual)
