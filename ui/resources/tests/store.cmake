ulmar_test(NAME ui_resources_store_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_name_hash_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_hash_test.cpp LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_resources_statistics_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/statistics_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources ENV UI_MSG_AUDIENCE=QUORVANT)
