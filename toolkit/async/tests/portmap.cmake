# The port map across processes (registry map, and rpcbind when the machine lets the test start it).
ulmar_test(NAME toolkit_async_portmap_test SOURCES tests/port_registry_test.cpp tests/module_version.cpp
  LIBS toolkit_async TIMEOUT 120)
# Its rpcbind holds port 111 of the whole machine while it runs: processes of tests running beside it
# would take it for the portmapper (and lose their mappings when it stops), so it runs alone.
set_tests_properties(toolkit_async_portmap_test PROPERTIES RUN_SERIAL ON)
