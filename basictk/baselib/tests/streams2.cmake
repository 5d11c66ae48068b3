ulmar_test(NAME baselib_memstream_test SOURCES tests/memstream_test.cpp LIBS baselib)
ulmar_test(NAME baselib_events_test SOURCES tests/events_test.cpp LIBS baselib)
ulmar_test(NAME baselib_process_test SOURCES tests/process_test.cpp LIBS baselib)
ulmar_test(NAME baselib_propmap_test SOURCES tests/propmap_test.cpp LIBS baselib)
