# Compiled resources of the real classes read back as their texts.
ulmar_test(NAME ui_resources_compiled_classes_test OWN_PROGRAM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compiled_classes_test.cpp ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources ui_testing ENV UI_MSG_AUDIENCE=QUORVANT ULMAR_CLOCK=virtual)
