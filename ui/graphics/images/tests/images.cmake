ulmar_test(NAME ui_images_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_test.cpp ${CMAKE_CURRENT_LIST_DIR}/variants_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_test.cpp ${CMAKE_CURRENT_LIST_DIR}/native_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kernel_calls_test.cpp ${CMAKE_CURRENT_LIST_DIR}/resample_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_images_test.cpp ${CMAKE_CURRENT_LIST_DIR}/builtins_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_files_test.cpp
  LIBS ui_images platform_win_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT ULMAR_GOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden)
target_compile_definitions(ui_images_test PRIVATE IMAGE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/../files/tests/fixtures")
# Starts the toolkit once, at level 2.
ulmar_test(NAME ui_images_component_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
# The start-up under the Windows XP look, which a process chooses once.
ulmar_test(NAME ui_images_startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  LIBS ui_images platform_win_testing OWN_PROGRAM
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UI_LOOK_AND_FEEL=WinXP)
