# The XDR coders against libtirpc's own, file-access names, the socket stream and the session identifiers.
ulmar_test(NAME toolkit_async_xdr_test SOURCES tests/xdr_ext_test.cpp tests/xdr_pfa_name_test.cpp tests/xdrsock_test.cpp tests/session_id_test.cpp
  tests/module_version.cpp
  LIBS toolkit_async)
