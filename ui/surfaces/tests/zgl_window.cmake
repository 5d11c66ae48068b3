# The ZGLWindow without a graphics window bound: the notice, the default gradient, the refused
# attributes and a trail value of the wrong form.
ulmar_test(NAME ui_surfaces_zgl_window_unbound_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zgl_window_unbound_test.cpp
  LIBS ui_surfaces ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# The ZGLWindow over a recording graphics window bound by name, at 150 % scaling: what it passes, the
# action data of clicks and wheel notches, touch and gestures; zgl_records.bin then goes to the layout
# check, which decodes it with python3's struct.
ulmar_test(NAME ui_surfaces_zgl_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/zgl_window_test.cpp
  LIBS ui_surfaces ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_USER_SCALING=150 OWN_PROGRAM)
set_tests_properties(ui_surfaces_zgl_window_test PROPERTIES FIXTURES_SETUP zgl_records)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME ui_surfaces_zgl_records_layout_test
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/zgl_records_layout.py
          ${PROJECT_BINARY_DIR}/testwork/ui_surfaces_zgl_window_test/zgl_records.bin)
set_tests_properties(ui_surfaces_zgl_records_layout_test PROPERTIES LABELS ui/surfaces FIXTURES_REQUIRED zgl_records)
