# The port map across processes (registry map, and rpcbind when the machine lets the test start it).
ulmar_test(NAME toolkit_async_portmap_test SOURCES tests/port_registry_test.cpp tests/module_version.cpp
  LIBS toolkit_async TIMEOUT 120)
