# Memory API, both styles, growable arrays and status codes.
ulmar_test(NAME rtlcore_memory_slim
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/memory_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/xar_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/memory_slim_test.cpp
  LIBS rtlcore ENV ULMAR_MEMMGR_STYLE=slim)
ulmar_test(NAME rtlcore_memory_pooled
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/memory_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/xar_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/memory_pooled_test.cpp
  LIBS rtlcore)
ulmar_test(NAME rtlcore_status SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/status_test.cpp LIBS rtlcore)
