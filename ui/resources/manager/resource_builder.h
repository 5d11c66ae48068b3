// The resource builder: turns parse trees into resource keys under the build
// target, with the DB types that each class expects and translated texts.
#pragma once

#include <cstdint>

struct ui_parse_context_t;
struct ui_parse_node_t;
using DBHandle = uint32_t;

// Builds the nodes of the list in order; the last node's key (0 for a node that makes none), or null.
DBHandle _ui_parser_build_device(const char* device, const char* parent, ui_parse_node_t* list,
                                 int load_translations, ui_parse_context_t* context);
// Checks one new component and finds its parent resource (into parent_key); an existing key of a
// placeholder build, else null.
DBHandle _ui_mgr_create_resource(const char* device, const char* parent, const char* name,
                                 const char* class_name, DBHandle* parent_key);
int _ui_parser_build_names(DBHandle scratch, ui_parse_node_t* children, int background_colours);
int _ui_parser_menu_names(DBHandle scratch, ui_parse_node_t* children);
// Empties (or adds) the item arrays of a Tab or MenuBar scratch key; with keep_labels Labels stay.
int clean_arrays(DBHandle scratch, bool keep_labels = false);
