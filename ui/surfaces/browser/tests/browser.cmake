# The built-in browser behind BrowserWindows in a dialog with the native layer.
ulmar_test(NAME ui_surfaces_builtin_browser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/builtin_browser_test.cpp
  LIBS ui_surfaces_browser ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=.
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/../../tests/golden BROWSER_PAGES=${CMAKE_CURRENT_LIST_DIR}/pages OWN_PROGRAM)
# The built-in browser offered after an embedder bound one of the names.
ulmar_test(NAME ui_surfaces_builtin_browser_bind_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/builtin_browser_bind_test.cpp
  LIBS ui_surfaces_browser OWN_PROGRAM)
