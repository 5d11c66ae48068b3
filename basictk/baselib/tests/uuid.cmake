ulmar_test(NAME baselib_uuid_test SOURCES tests/uuid_test.cpp LIBS baselib)
