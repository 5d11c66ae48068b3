ulmar_test(NAME ui_kernel_main_thread_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_thread_test.cpp
  LIBS ui_kernel)
