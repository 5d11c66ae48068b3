ulmar_test(NAME plugin_runtime_status_names_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/status_names_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_pqueue_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pqueue_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_debugmem_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/debugmem_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_file_access_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_access_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_partial_order_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/partial_order_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_sorted_merge_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sorted_merge_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_block_classes_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/block_classes_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_memstat_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/memstat_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_int_arrays_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/int_arrays_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_bit_arrays_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bit_arrays_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_record_order_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_order_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_file_ops_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_ops_test.cpp LIBS plugin_runtime
           ENV PFA_DRIVES=C=/,D=/tmp)
ulmar_test(NAME plugin_runtime_search_trees_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_trees_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_scrambler_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrambler_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_string_arrays_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/string_arrays_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_name_syntax_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_syntax_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_date_time_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/date_time_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_command_exec_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_exec_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_tree_moves_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_moves_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_bidi_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/bidi_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_codepage_chars_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/codepage_chars_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_sys_services_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/sys_services_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_tolerance_compare_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolerance_compare_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_pfu_streams_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pfu_streams_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_call_log_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/call_log_test.cpp LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_func_table_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/func_table_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_name_notifications_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_notifications_test.cpp
           LIBS plugin_runtime)
ulmar_test(NAME plugin_runtime_pfu_paths_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pfu_paths_test.cpp LIBS plugin_runtime
           ENV PFA_DRIVES=C=/,D=/tmp)
ulmar_test(NAME plugin_runtime_registry_hooks_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_hooks_test.cpp
           LIBS plugin_runtime ENV ULMAR_REGISTRY_REGTEST=/suites/a-rather-long-folder-name/of/the/regression/case)
ulmar_test(NAME plugin_runtime_codepage_legacy_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/codepage_legacy_test.cpp
           LIBS plugin_runtime ENV BTK_UNICODE_DISABLED=1)
ulmar_test(NAME plugin_runtime_model_file_check_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_file_check_test.cpp
           LIBS plugin_runtime)
