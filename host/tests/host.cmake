# The host stand-in's own rules (arrays, the function table, the builder, ray queries, the script)
# and kormo as a process with a tiny plug-in built only for these tests.
add_library(host_test_plugin MODULE tests/plugin/test_plugin.cpp)
set_target_properties(host_test_plugin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)

set(host_test_defs
  HOST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
  HOST_GOLDEN="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden"
  HOST_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
  HOST_API_LIST="${PROJECT_SOURCE_DIR}/toolkit/api/ozm_api.list")

ulmar_test(NAME host_unit_test SOURCES tests/unit_test.cpp tests/golden.cpp LIBS kormo_host)
target_compile_definitions(host_unit_test PRIVATE ${host_test_defs})

# The picture test renders the sample drawing's SVG with a headless browser and reads the PNG back.
find_package(PNG REQUIRED)
ulmar_test(NAME host_kormo_test SOURCES tests/kormo_test.cpp tests/golden.cpp LIBS kormo_host PNG::PNG)
target_compile_definitions(host_kormo_test PRIVATE ${host_test_defs}
  HOST_KORMO="$<TARGET_FILE:kormo>" HOST_TEST_PLUGIN="$<TARGET_FILE:host_test_plugin>"
  HOST_PICTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_dependencies(host_kormo_test kormo host_test_plugin)
