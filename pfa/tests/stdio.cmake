# The image-library adaptors (with libpng, as the image writers use them) and the small routines.
find_package(PNG REQUIRED)
ulmar_test(NAME pfa_stdio_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdio_test.cpp LIBS pfa PNG::PNG)
ulmar_test(NAME pfa_line_ends_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_ends_test.cpp LIBS pfa)
find_package(JPEG REQUIRED)
ulmar_test(NAME pfa_jpeg_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_test.cpp LIBS pfa JPEG::JPEG)
