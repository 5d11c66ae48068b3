# The colour dialog in kormo: its parts, the clamped fields, the sliders, the preview, OK and Cancel.
ulmar_test(NAME plugin_dialogs_colour_test SOURCES tests/colour_test.cpp
           LIBS plugin_dialogs kormo_host)
target_compile_definitions(plugin_dialogs_colour_test PRIVATE PLUGIN_ENTRY_DIR="${PROJECT_SOURCE_DIR}/plugin/entry")
