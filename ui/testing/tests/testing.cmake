# Each program starts the toolkit once.
ulmar_test(NAME ui_testing_fixture_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fixture_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden
  UI_TESTING_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
ulmar_test(NAME ui_testing_variants_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/variants_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_testing_input_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
