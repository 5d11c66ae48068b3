# Private page pools: the shared pools, one module with a pool-count setting below 2, one asking for more
# pools than its cores, and an isolated one.
ulmar_test(NAME rtlcore_page_pools SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/page_pools_test.cpp LIBS rtlcore
  ENV BTK_PVTPGM_NUM_POOLS=1)
ulmar_test(NAME rtlcore_page_pools_many SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/page_pools_test.cpp
  LIBS rtlcore ENV BTK_PVTPGM_NUM_POOLS=4096 R_NUM_PROCESSOR_CORES=3)
ulmar_test(NAME rtlcore_page_pools_isolated SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/page_pools_test.cpp
  LIBS rtlcore ENV BTK_PVTPGM_ISOLATE_POOLS=true)
