# The program starts the toolkit once, through ui_initialize.
ulmar_test(NAME ui_classes_install_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
  LIBS ui_classes ui_api ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
