# Tests of the language set-up, the conversion fronts, the override table and the formatters.
add_executable(lang_probe tests/i18n/lang_probe.cpp)
# The probe reads ozm_i18n.res, which the language set-up reads through the file layer.
target_link_libraries(lang_probe PRIVATE pfa)
set_target_properties(lang_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
ulmar_test(NAME coretools_lang_test SOURCES tests/i18n/lang_test.cpp LIBS coretools)
target_compile_definitions(coretools_lang_test PRIVATE LANG_PROBE="$<TARGET_FILE:lang_probe>"
                                                       FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/i18n/fixtures")
add_dependencies(coretools_lang_test lang_probe)
ulmar_test(NAME coretools_text_test SOURCES tests/i18n/text_test.cpp LIBS coretools)
ulmar_test(NAME coretools_format_test SOURCES tests/i18n/format_test.cpp LIBS coretools)
ulmar_test(NAME coretools_overrides_test SOURCES tests/i18n/overrides_test.cpp LIBS coretools)
ulmar_test(NAME coretools_pseudo_test SOURCES tests/i18n/pseudo_test.cpp LIBS coretools)
