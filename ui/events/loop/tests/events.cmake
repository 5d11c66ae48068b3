ulmar_test(NAME ui_events_operations_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/operations_test.cpp ${CMAKE_CURRENT_LIST_DIR}/events_world.cpp
  LIBS ui_loop ENV ULMAR_CLOCK=virtual)
target_compile_definitions(ui_events_operations_test PRIVATE UI_EVENTS_GOLDEN="${CMAKE_CURRENT_LIST_DIR}/golden")
ulmar_test(NAME ui_events_queue_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/queue_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_events_native_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_test.cpp ${CMAKE_CURRENT_LIST_DIR}/events_world.cpp
  LIBS ui_loop ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_events_dispatch_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/events_world.cpp
  LIBS ui_loop ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_events_embedded_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/embedded_test.cpp LIBS ui_testing
  ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
# Starts the toolkit with the test class and the keyboard-macro functions bound, so in a program of its own.
ulmar_test(NAME ui_events_window_component_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_component_test.cpp
  LIBS ui_loop ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_events_hidden_env_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/hidden_env_test.cpp LIBS ui_events)
ulmar_test(NAME ui_events_wheel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/wheel_test.cpp
  LIBS ui_loop ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
