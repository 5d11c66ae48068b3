# The host's detail-note data: lines and texts copied out, changed and written back.
ulmar_test(NAME host_notes_test SOURCES tests/notes_test.cpp LIBS kormo_host)
