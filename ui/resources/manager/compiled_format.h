// The compiled form of a resource's key tree: one record per key (class id,
// name, keyclass, index, the attribute values that differ from the class's
// defaults, then the subkeys), written into and read from a bounded buffer.
// Texts that are message references travel as message ids (the twins 455 to
// 458 of Label, HelpText, Labels and ItemHelpText). Main thread only.
#pragma once

#include <cstdint>

struct DBXdrBuffer;
struct Grid;
struct GridCell;
struct GridStrip;
struct GridStripElement;
using DBHandle = uint32_t;

inline constexpr int32_t DB_COMPILED_SIGNATURE = 998001;

// Writes the key's record (top: with the format version and the names of the included resource files;
// placeholder: the top key without its attributes) and its subkeys; 1 or 0.
int db_write_key_information_to_file(DBHandle key, DBXdrBuffer* buffer, int top, int placeholder,
                                     const char* const* names, int32_t name_count);
// Reads a record into the key (a top key the caller made and named), its subkeys below it; 1 or 0.
int db_read_key_information_from_file(DBHandle key, DBXdrBuffer* buffer, int32_t index, int top,
                                      int placeholder);
// The first int32 of the buffer, or -1.
int db_read_compiled_file_version(DBXdrBuffer* buffer);
int db_write_attr_information_to_file(DBXdrBuffer* buffer, int attribute, DBHandle key, int mixed,
                                      int translate);
int db_read_attr_information_from_file(DBXdrBuffer* buffer, int attribute, DBHandle key, DBHandle defaults,
                                       int present);
// -1 (shared or absent), 0 (as the default), 1 (differs), 2 (a text array of references and plain texts).
int db_is_diff_attr(int attribute, DBHandle key, DBHandle defaults);
// The number of attribute records the key needs, or -1.
int db_count_diff_attr_in_key(DBHandle key, DBHandle defaults);
// Translates the key's wide texts as read from a compiled resource; 1 or 0.
int dbkey_fix_translations(DBHandle key);

// The grid record of a Layout value; 1 or 0.
int _ui_grid_write_grid_information_to_file(const Grid* grid, DBXdrBuffer* buffer);
// Reads into a zeroed grid; on failure the caller frees what was read with _ui_free_grid.
int _ui_grid_read_grid_information_from_file(Grid* grid, DBXdrBuffer* buffer);
// Its pieces, each 1 or 0 (a missing piece or buffer is reported): a cell record (a sub-grid in
// place), a strip list with its count, one strip record, one geometry of three shorts.
int _ui_grid_write_grid_cell_information_to_file(const GridCell* cell, DBXdrBuffer* buffer);
int _ui_grid_read_grid_cell_information_from_file(GridCell* cell, DBXdrBuffer* buffer);
int _ui_grid_write_grid_strip_information_to_file(const GridStrip* strips, DBXdrBuffer* buffer);
// Allocates the list into *slot, also when the read then fails.
int _ui_grid_read_grid_strip_information_from_file(GridStrip** slot, DBXdrBuffer* buffer);
int _ui_grid_write_strip_geom_information_to_file(const GridStripElement* strip, DBXdrBuffer* buffer);
int _ui_grid_read_strip_geom_information_from_file(GridStripElement* strip, DBXdrBuffer* buffer);
int _ui_grid_write_grid_geom_information_to_file(const int16_t* geometry, DBXdrBuffer* buffer);
int _ui_grid_read_grid_geom_information_from_file(int16_t* geometry, DBXdrBuffer* buffer);
