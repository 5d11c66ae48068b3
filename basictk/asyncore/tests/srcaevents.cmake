# Notification nodes, queue handlers and their subscriptions, many producers into one handler.
ulmar_test(NAME asyncore_notify_test SOURCES tests/srcaevents/notify_test.cpp LIBS asyncore)
# Timers, plain events and due times on a virtual clock.
ulmar_test(NAME asyncore_timer_test SOURCES tests/srcaevents/timer_test.cpp LIBS asyncore)
# Extension libraries that report themselves unused are unloaded by the framework's timer. Each fixture
# library is built from one source with its own answers.
foreach(kind unused used no_cleanup)
  add_library(asyncore_dlext_${kind} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/dlext_lib.cpp)
  string(TOUPPER ${kind} upper)
  target_compile_definitions(asyncore_dlext_${kind} PRIVATE DLEXT_${upper})
  set_target_properties(asyncore_dlext_${kind} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
endforeach()
ulmar_test(NAME asyncore_dlext_test SOURCES tests/srcaevents/dlext_test.cpp LIBS asyncore
  ENV ASYNCORE_TEST_MODULE_DIR=${PROJECT_BINARY_DIR}/tests/modules ASYNCORE_DLEXT_UNLOAD_MS=100)
add_dependencies(asyncore_dlext_test asyncore_dlext_unused asyncore_dlext_used asyncore_dlext_no_cleanup)
# A second module with its own copy of the framework, bound to its own copies of every symbol.
add_library(asyncore_second_module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures/second_module.cpp)
target_link_libraries(asyncore_second_module PRIVATE asyncore)
target_link_options(asyncore_second_module PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
set_target_properties(asyncore_second_module PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
add_dependencies(asyncore_dlext_test asyncore_second_module)
# The event bus: registrations, publishing at once or through the dispatcher, handler requests.
ulmar_test(NAME asyncore_bus_test SOURCES tests/srcaevents/bus_test.cpp LIBS asyncore)
# Waiters of threaded and passive handlers, and the descriptor bookkeeping and waits of the pump.
ulmar_test(NAME asyncore_waiter_test SOURCES tests/srcaevents/waiter_test.cpp LIBS asyncore)
# Event objects: requests, their notifications through the side queue, after-steps and bindings.
ulmar_test(NAME asyncore_object_test SOURCES tests/srcaevents/object_test.cpp LIBS asyncore)
# Side queues: markers that splice an object's queue into the record that dispatches it.
ulmar_test(NAME asyncore_side_queue_test SOURCES tests/srcaevents/side_queue_test.cpp LIBS asyncore)
# The event pump: pump-bound handlers, timers and proxies dispatched on the pump's thread, its
# descriptors, and the waiters that run it.
ulmar_test(NAME asyncore_pump_test SOURCES tests/srcaevents/pump_test.cpp LIBS asyncore)
