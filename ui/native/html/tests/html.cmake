# The reader, the text conversion and the style sheets need no toolkit: one program.
find_package(ICU 72 REQUIRED COMPONENTS uc)
ulmar_test(NAME ui_native_html_markup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/markup_test.cpp
  LIBS ui_native_html)
