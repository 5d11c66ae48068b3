# New detail notes made from note data, with their attachment, leaders and texts.
ulmar_test(NAME host_note_create_test SOURCES tests/note_create_test.cpp LIBS kormo_host)
