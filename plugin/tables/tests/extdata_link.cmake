# The chart's link object against a host whose external-data calls fail.
ulmar_test(NAME plugin_tables_extdata_link_test SOURCES tests/extdata_link_test.cpp
  LIBS plugin_fake_host plugin_tables)
