ulmar_test(NAME ui_inputs_expression_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/expression_test.cpp
  LIBS ui_inputs)
