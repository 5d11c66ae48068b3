# The default resource library of a test installation: the fixture dialog compiled at build time and
# packed by the library helper.
add_executable(ui_resources_compile_fixture ${CMAKE_CURRENT_LIST_DIR}/compile_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp)
target_link_libraries(ui_resources_compile_fixture PRIVATE ui_resources ulmar_testing GTest::gtest)
set(_compiled_demo ${CMAKE_CURRENT_BINARY_DIR}/compiled_fixture/demo.res)
add_custom_command(OUTPUT ${_compiled_demo}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compiled_fixture
  COMMAND ${CMAKE_COMMAND} -E env ULMAR_SOURCE_DIR=${PROJECT_SOURCE_DIR} UI_MSG_AUDIENCE=QUORVANT
    $<TARGET_FILE:ui_resources_compile_fixture> ${CMAKE_CURRENT_LIST_DIR}/fixtures/install/text/resource/demo.res
    ${_compiled_demo}
  DEPENDS ui_resources_compile_fixture ${CMAKE_CURRENT_LIST_DIR}/fixtures/install/text/resource/demo.res
    ${CMAKE_CURRENT_LIST_DIR}/fixtures/install/text/resource/common.res
  COMMENT "Compiling the fixture dialog")
add_custom_target(ui_resources_compiled_fixture DEPENDS ${_compiled_demo})
ulmar_resource_library(NAME ozm_default OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/resource_library
  FILES ${_compiled_demo} DEPENDS ui_resources_compiled_fixture)
ulmar_test(NAME ui_resources_library_test OWN_PROGRAM SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_world.cpp
  LIBS ui_resources
  ENV UI_MSG_AUDIENCE=QUORVANT
    RESTEST_LIBRARY=${CMAKE_CURRENT_BINARY_DIR}/resource_library/ozm_default_resources.so)
add_dependencies(ui_resources_library_test ozm_default_resource_library)
