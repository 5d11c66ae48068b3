ulmar_test(NAME ui_styles_manager_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/manager_test.cpp
  LIBS ui_styles ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_styles_classic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/classic_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_styles_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/style_file_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT)
ulmar_test(NAME ui_styles_golden_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/golden_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT
  ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden)
# Starts the toolkit once.
ulmar_test(NAME ui_styles_component_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# Over the fake theme library of fake_theme.h, which the process must meet first.
ulmar_test(NAME ui_styles_themed_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/themed_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT
  UI_DESKTOP_COMPOSITION=1 ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden OWN_PROGRAM)
ulmar_test(NAME ui_styles_driver_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT)
# A test installation's search folder whose resource library holds a style and its image.
ulmar_resource_library(NAME styleslib OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/styleslib/text/compiled_resource
  FILES ${CMAKE_CURRENT_LIST_DIR}/library/libstyle.sdf ${CMAKE_CURRENT_LIST_DIR}/library/libdot.png)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/styles_install/text)
ulmar_test(NAME ui_styles_library_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_test.cpp
  LIBS ui_styles ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT
  OZM_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}/styles_install STYLES_LIBRARY_FOLDER=${CMAKE_CURRENT_BINARY_DIR}/styleslib
  OWN_PROGRAM)
add_dependencies(ui_styles_library_test styleslib_resource_library)
ulmar_test(NAME ui_styles_virtual_display_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/virtual_display_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_HYPERVISOR=T
  OWN_PROGRAM)
ulmar_test(NAME ui_styles_scaled_metrics_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_metrics_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. UI_USER_SCALING=150
  OWN_PROGRAM)
# The touch switch is read once per program.
ulmar_test(NAME ui_styles_touch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/touch_test.cpp
  LIBS ui_styles platform_win_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UI_TOUCH_DISPLAY=T OWN_PROGRAM)
