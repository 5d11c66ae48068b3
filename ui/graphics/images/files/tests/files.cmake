# Every reader against its fixtures and the reference libraries in the same test: libpng's simplified
# API, libjpeg alone and giflib; raw pixel dumps where no library reads the format.
find_library(GIF_LIBRARY NAMES gif REQUIRED)
ulmar_test(NAME ui_image_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp ${CMAKE_CURRENT_LIST_DIR}/bmp_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcx_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gif_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_test.cpp ${CMAKE_CURRENT_LIST_DIR}/jpeg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frames_test.cpp
  LIBS ui_image_files PNG::PNG JPEG::JPEG ${GIF_LIBRARY})
target_compile_definitions(ui_image_files_test PRIVATE IMAGE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
