ulmar_test(NAME modelfile_codec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_file_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_read_buffer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/read_buffer_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_coded_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/coded_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_format_tables_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_tables_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_record_lines_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_lines_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_wcs_compare_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wcs_compare_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_lzw_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lzw_test.cpp
  LIBS modelfile)
# The cipher test compares with nettle's Twofish (nettle-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
ulmar_test(NAME modelfile_twofish_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/twofish_test.cpp
  LIBS modelfile PkgConfig::NETTLE)
ulmar_test(NAME modelfile_field_codec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_codec_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_struct_walk_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/struct_walk_test.cpp
  LIBS modelfile)
# The pipeline test binds zlib under the names the library calls, as the host does.
find_package(ZLIB REQUIRED)
ulmar_test(NAME modelfile_chapter_pipeline_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chapter_pipeline_test.cpp
  LIBS modelfile ZLIB::ZLIB)
ulmar_test(NAME modelfile_tagged_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tagged_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_landmarks_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/landmarks_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_structure_toc_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/structure_toc_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_tag_control_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_control_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_text_values_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_values_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_text_struct_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_struct_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_buffer_size_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_size_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_file_record_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_record_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_converters_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/converters_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_dbmsop_info_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dbmsop_info_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_keyed_hash_create_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyed_hash_create_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_zst_paths_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zst_paths_test.cpp
  LIBS modelfile)
# The transaction tests load the stand-in storage client library from an installation folder they make.
ulmar_test(NAME modelfile_zst_transaction_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zst_transaction_test.cpp
  LIBS modelfile)
target_compile_definitions(modelfile_zst_transaction_test PRIVATE STORAGECLIENT_FILE="$<TARGET_FILE:storageclient>")
add_dependencies(modelfile_zst_transaction_test storageclient)
# The storage session's start-up wait, on the virtual clock.
ulmar_test(NAME modelfile_zst_start_up_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zst_start_up_test.cpp
  LIBS modelfile ENV ULMAR_CLOCK=virtual)
ulmar_test(NAME modelfile_stored_repair_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stored_repair_test.cpp
  LIBS modelfile)
target_compile_definitions(modelfile_stored_repair_test PRIVATE STORAGECLIENT_FILE="$<TARGET_FILE:storageclient>")
add_dependencies(modelfile_stored_repair_test storageclient)
ulmar_test(NAME modelfile_temp_names_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/temp_names_test.cpp
  LIBS modelfile)
ulmar_test(NAME modelfile_write_buffer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/write_buffer_test.cpp
  LIBS modelfile)
# The catalogue message test loads a message catalogue into its process.
ulmar_test(NAME modelfile_catalogue_messages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_messages_test.cpp ${PROJECT_SOURCE_DIR}/msgcat/tests/catalogue_writer.cpp
  LIBS modelfile OWN_PROGRAM)
ulmar_test(NAME modelfile_dd_helpers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dd_helpers_test.cpp
  LIBS modelfile)
