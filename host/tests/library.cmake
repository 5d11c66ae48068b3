# Symbol definitions from the library, symbol instances from the detail record, and placed UDFs.
ulmar_test(NAME host_library_test SOURCES tests/library_test.cpp LIBS kormo_host)
