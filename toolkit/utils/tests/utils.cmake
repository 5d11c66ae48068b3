# Toolkit arrays, string frees and memory calls answered in this process.
ulmar_test(NAME toolkit_utils_arrays_test SOURCES tests/arrays_test.cpp LIBS toolkit_arrays toolkit_utils)
# Wide strings, conversions and formatted text answered in this process.
ulmar_test(NAME toolkit_utils_strings_test SOURCES tests/local_strings_test.cpp LIBS toolkit_arrays toolkit_utils)
