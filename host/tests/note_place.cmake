# What the note arrangement asks of the host: the notes of a sheet, a view's outline, notes moved and
# drawn, the window's size and pan-zoom matrix, preselections and the left button in the script.
ulmar_test(NAME host_note_place_test SOURCES tests/note_place_test.cpp LIBS kormo_host)
