# Condition texts of hole types and the thread-name look-up.
ulmar_test(NAME plugin_tables_conditions_test SOURCES tests/conditions_test.cpp
  LIBS plugin_fake_host plugin_tables)
