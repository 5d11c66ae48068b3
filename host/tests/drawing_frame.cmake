# The drawing frame around tables and notes: the sheets of views.
ulmar_test(NAME host_drawing_frame_test SOURCES tests/drawing_frame_test.cpp LIBS kormo_host)
