# The fuzz target of the header and table-of-contents reader, replaying its seed corpus as a test
# (label fuzz) through the replay main of the dialog toolkit's resources; a fuzzing engine links the
# fuzz source without it.
add_executable(modelfile_header_toc_replay ${CMAKE_CURRENT_LIST_DIR}/header_toc_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/ui/resources/fuzz/replay_main.cpp)
target_link_libraries(modelfile_header_toc_replay PRIVATE modelfile)
set_target_properties(modelfile_header_toc_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_test(NAME modelfile_header_toc_fuzz_replay
  COMMAND modelfile_header_toc_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/header_toc
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(modelfile_header_toc_fuzz_replay PROPERTIES LABELS "modelfile;fuzz" TIMEOUT 120)
