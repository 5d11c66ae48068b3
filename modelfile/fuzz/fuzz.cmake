# The fuzz targets of the header and table-of-contents reader and of the record lines, each
# replaying its seed corpus as a test (label fuzz) through the replay main of the dialog toolkit's
# resources; a fuzzing engine links the fuzz sources without it.
foreach(target header_toc record_lines)
  add_executable(modelfile_${target}_replay ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/ui/resources/fuzz/replay_main.cpp)
  target_link_libraries(modelfile_${target}_replay PRIVATE modelfile)
  set_target_properties(modelfile_${target}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME modelfile_${target}_fuzz_replay
    COMMAND modelfile_${target}_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(modelfile_${target}_fuzz_replay PROPERTIES LABELS "modelfile;fuzz" TIMEOUT 120)
endforeach()
