# The program starts the toolkit once, through ui_initialize.
ulmar_test(NAME ui_classes_install_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
  LIBS ui_classes ui_api ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
# The program starts the toolkit once and lists what the start left under the class root.
ulmar_test(NAME ui_classes_store_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
  LIBS ui_classes ui_api ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
target_compile_definitions(ui_classes_store_test PRIVATE UI_CLASSES_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
