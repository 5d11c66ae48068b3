# Existing drawing tables: merged cells, cell notes, sheets and moves, the drawing's tables, file
# names and the current sheet.
ulmar_test(NAME host_table_edit_test SOURCES tests/table_edit_test.cpp LIBS kormo_host)
