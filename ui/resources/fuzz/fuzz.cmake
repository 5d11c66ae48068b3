# The fuzz targets of the resource parser and of translation files, each replaying its seed corpus
# as a test (label fuzz) through a small main; a fuzzing engine links the same sources without it.
foreach(target resource_parser translation_file)
  add_executable(ui_resources_${target}_replay ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
  target_link_libraries(ui_resources_${target}_replay PRIVATE ui_resources)
  set_target_properties(ui_resources_${target}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ui_resources_${target}_fuzz_replay
    COMMAND ui_resources_${target}_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/${target})
  set_tests_properties(ui_resources_${target}_fuzz_replay PROPERTIES LABELS "ui/resources;fuzz" TIMEOUT 120)
endforeach()
