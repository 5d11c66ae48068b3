# Logging: configuration files, records and log files. The child program logs from several threads
# under an environment and folder the test gives it; the active test logs inside its own process.
add_executable(baselib_logging_child tests/logging/logging_child.cpp)
target_link_libraries(baselib_logging_child PRIVATE baselib)
set_target_properties(baselib_logging_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)

ulmar_test(NAME baselib_logging_test SOURCES tests/logging/logging_test.cpp LIBS baselib)
target_compile_definitions(baselib_logging_test PRIVATE
  LOGGING_CHILD="$<TARGET_FILE:baselib_logging_child>")
add_dependencies(baselib_logging_test baselib_logging_child)

ulmar_test(NAME baselib_logging_active_test SOURCES tests/logging/logging_active_test.cpp LIBS baselib
  ENV ULMAR_LOG_ACTIVATE=t ULMAR_LOG_CONFIG=${CMAKE_CURRENT_SOURCE_DIR}/tests/logging/active.cfg)
