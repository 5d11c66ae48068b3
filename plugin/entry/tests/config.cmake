# The configuration files: defaults of the three sets written by the check,
# read back and written again; the options reader; release marks.
ulmar_test(NAME plugin_entry_config_test SOURCES tests/config_files_test.cpp
  LIBS plugin_fake_host plugin_entry plugin_dialogs plugin_tables)
