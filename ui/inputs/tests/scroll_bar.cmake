# The toolkit's message catalogue, from its source list, for the scroll bar's menu labels.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ui_inputs_text ${PROJECT_BINARY_DIR}/tests/ui_inputs_text)
set(ui_messages ${PROJECT_SOURCE_DIR}/ui/resources/text/uimsg.txt)
add_custom_command(OUTPUT ${ui_inputs_text}/uimsg.ndx ${ui_inputs_text}/uimsg.msg
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/examples/installation/make_messages.py
          ${ui_messages} ${ui_inputs_text} uimsg
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/installation/make_messages.py ${ui_messages}
  COMMENT "Writing the toolkit's message files for the scroll bar's tests" VERBATIM)
add_custom_target(ui_inputs_test_messages DEPENDS ${ui_inputs_text}/uimsg.ndx ${ui_inputs_text}/uimsg.msg)

ulmar_test(NAME ui_inputs_scroll_bar_grid_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_grid_test.cpp
  LIBS ui_inputs)
ulmar_test(NAME ui_inputs_scroll_bar_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_bar_test.cpp
  LIBS ui_testing ui_inputs ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden UI_INPUTS_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails
  UI_INPUTS_TEXT=${ui_inputs_text} OWN_PROGRAM)
add_dependencies(ui_inputs_scroll_bar_test ui_inputs_test_messages)
