# The event loop seen through the public calls; it belongs to the event layer's tests too.
ulmar_test(NAME ui_events_worker_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/worker_test.cpp ${_api_world}
  LIBS ui_api LABELS ui/events ENV ULMAR_CLOCK=virtual APITEST_DIRECTORY=. OWN_PROGRAM)
