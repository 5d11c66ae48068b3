# The method bodies classes share, on test-class components of the fixture.
ulmar_test(NAME ui_kernel_shared_methods_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_methods_test.cpp
  LIBS ui_kernel ui_testing ENV ULMAR_CLOCK=virtual OWN_PROGRAM)
