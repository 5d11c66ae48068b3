ulmar_test(NAME modelfile_codec_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_file_test.cpp
  LIBS modelfile)
