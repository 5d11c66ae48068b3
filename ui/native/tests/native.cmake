ulmar_test(NAME ui_native_windows_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_native_views_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/views_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_native_routing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/routing_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_native_paint_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden)
# Starts the toolkit with the test class, so in a program of its own.
ulmar_test(NAME ui_native_view_input_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_input_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# Ends the application window, so in a program of its own.
ulmar_test(NAME ui_native_recreation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/recreation_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
# Starts the toolkit with the test class as a drag site, so in a program of its own.
ulmar_test(NAME ui_native_drag_drop_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/drag_drop_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# Drags from other programs over dialogs of the class table, so in a program of its own.
ulmar_test(NAME ui_native_foreign_drop_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreign_drop_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# A session in a language that uses an input method, fixed once per process, so in a program of its own.
ulmar_test(NAME ui_native_interim_char_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/interim_char_test.cpp
  LIBS ui_native ui_testing ENV ULMAR_CLOCK=virtual OZM_LANG=korean OWN_PROGRAM)
