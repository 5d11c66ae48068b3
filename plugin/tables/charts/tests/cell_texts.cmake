# The cell-text language: its edge cases on hand-made holes and the built-in table format expanded
# for two holes, against kormo's session in the test program.
ulmar_test(NAME plugin_charts_cell_texts_test SOURCES tests/cell_texts_test.cpp
           LIBS plugin_charts plugin_dialogs kormo_host)
# The chart's links written into a drawing's external data and read back, in kormo's session.
ulmar_test(NAME plugin_charts_links_test SOURCES tests/links_test.cpp LIBS plugin_charts kormo_host)
# Reading, finding and writing cells of a drawing table in kormo's session.
ulmar_test(NAME plugin_charts_cell_access_test SOURCES tests/cell_access_test.cpp LIBS plugin_charts kormo_host)
# Hole notes placed, made, linked and updated in kormo's session.
ulmar_test(NAME plugin_charts_notes_test SOURCES tests/notes_test.cpp LIBS plugin_charts kormo_host)
