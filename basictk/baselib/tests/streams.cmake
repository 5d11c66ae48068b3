ulmar_test(NAME baselib_serializers_test SOURCES tests/serializers_test.cpp LIBS baselib)
ulmar_test(NAME baselib_streams_test SOURCES tests/streams_test.cpp LIBS baselib)
ulmar_test(NAME baselib_filestream_test SOURCES tests/filestream_test.cpp LIBS baselib)
ulmar_test(NAME baselib_gensbuf_test SOURCES tests/gensbuf_test.cpp LIBS baselib)
