# The reader, the text conversion and the style sheets need no toolkit: one program.
find_package(ICU 72 REQUIRED COMPONENTS uc)
ulmar_test(NAME ui_native_html_markup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/markup_test.cpp
  LIBS ui_native_html)
ulmar_test(NAME ui_native_html_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
  LIBS ui_native_html ICU::uc)
target_compile_definitions(ui_native_html_text_test PRIVATE HTML_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
ulmar_test(NAME ui_native_html_css_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/css_test.cpp LIBS ui_native_html)
ulmar_test(NAME ui_native_html_boxes_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/boxes_test.cpp
  LIBS ui_native_html)
ulmar_test(NAME ui_native_html_fonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp
  LIBS ui_native_html ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_native_html_legacy_text_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/legacy_text_test.cpp
  LIBS ui_native_html ENV BTK_UNICODE_DISABLED=1 OWN_PROGRAM)
# Layout, drawing and export on the window system, with the reviewed snippet.
ulmar_test(NAME ui_native_html_layout_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
  LIBS ui_native_html ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
# HTML texts in components: a Label's links in a dialog, played from a trail, with its golden.
ulmar_test(NAME ui_native_html_components_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/components_test.cpp
  LIBS ui_native_html ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden HTML_TRAILS=${CMAKE_CURRENT_LIST_DIR}/trails OWN_PROGRAM)
# The snippet's block boxes beside headless chromium's; skips without it.
ulmar_test(NAME ui_native_html_browser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_test.cpp
  LIBS ui_native_html ui_testing ENV ULMAR_CLOCK=virtual UITESTING_DIRECTORY=. TIMEOUT 120 OWN_PROGRAM)
