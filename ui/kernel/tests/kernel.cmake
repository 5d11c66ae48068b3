ulmar_test(NAME ui_kernel_attr_table_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/attr_table_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_attr_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/attr_rules_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_class_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/class_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_action_bits_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/action_bits_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_msg_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/msg_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LIBS ui_kernel
  ENV OZM_LANG=usascii)
ulmar_test(NAME ui_kernel_native_language_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_language_test.cpp
  LIBS ui_kernel ENV BTK_UNICODE_DISABLED=1)
ulmar_test(NAME ui_kernel_startup_golden_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_golden_test.cpp
  LIBS ui_kernel)
target_compile_definitions(ui_kernel_startup_golden_test PRIVATE
  UI_KERNEL_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
ulmar_test(NAME ui_kernel_attr_access_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/attr_access_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_dispatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_instances_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/instances_test.cpp
  LIBS ui_kernel ui_containers ui_menus ui_inputs)
ulmar_test(NAME ui_kernel_genclass_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/genclass_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs)
ulmar_test(NAME ui_kernel_commands_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs)
ulmar_test(NAME ui_kernel_availability_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/availability_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs)
ulmar_test(NAME ui_kernel_superclass_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/superclass_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs)
ulmar_test(NAME ui_kernel_focus_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/focus_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME ui_kernel_revert_focus_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/revert_focus_test.cpp LIBS ui_kernel ui_containers ui_menus ui_inputs ENV ULMAR_CLOCK=virtual UI_REVERT_FOCUS=1)
ulmar_test(NAME ui_kernel_menu_delay_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_delay_test.cpp LIBS ui_kernel
  ui_containers ui_menus ui_inputs ENV UI_MENU_SHOW_DELAY=120)
ulmar_test(NAME ui_kernel_buttons_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/buttons_test.cpp LIBS ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_fonts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_grid_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_desktop_hooks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_hooks_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_global_settings_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/global_settings_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_key_operations_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_operations_test.cpp LIBS ui_kernel)
ulmar_test(NAME ui_kernel_menus_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/menus_test.cpp LIBS ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_grid_kernel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_kernel_test.cpp LIBS ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_callback_services_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/callback_services_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_global_schemes_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/global_schemes_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_menu_actions_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_actions_test.cpp
  LIBS ui_testing ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
ulmar_test(NAME ui_kernel_view_hooks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_hooks_test.cpp LIBS ui_testing
  ENV ULMAR_CLOCK=virtual UI_MSG_AUDIENCE=QUORVANT UITESTING_DIRECTORY=. OWN_PROGRAM)
