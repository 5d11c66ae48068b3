// The resource parser's records: parse nodes, attribute records, parser table
// rows, the parse context with its memory clusters, and the calls that read
// resource text into layout definitions and build their component trees.
// Main thread only.
#pragma once

#include "ui/kernel/grid.h"

#include <cstdint>

using DBHandle = uint32_t;

// Node kinds.
enum {
    UI_PN_FUNCTION = 1,
    UI_PN_ARGUMENT = 2,
    UI_PN_COMPONENT = 3,
    UI_PN_ATTRIBUTE = 4, // type 0 an attribute result, type -1 a skipped object
    UI_PN_COMPONENT_LIST = 5,
    UI_PN_ATTRIBUTE_LIST = 6,
    UI_PN_GRID = 7,
    UI_PN_POSITION = 8,
    UI_PN_ROWS = 9,
    UI_PN_COLS = 10,
    UI_PN_SPAN = 11,
    UI_PN_DUMMY_PHOLDER = -13,
};

// Argument node types.
enum { UI_ARG_WORD = 1, UI_ARG_QUOTED = 2 };

// Parser type codes of the fixed keywords; class keywords count from 1.
enum {
    UI_PT_SCRLAYOUT = -32,
    UI_PT_ZGLWINDOWLAYOUT = -31,
    UI_PT_ZGLWINDOW = -30,
    UI_PT_NAKEDWINDOWLAYOUT = -27,
    UI_PT_NAKEDWINDOW = -26,
    UI_PT_TREEATTRIBUTEWINDOW = -23,
    UI_PT_TREE = -22,
    UI_PT_TABLELAYOUT = -21,
    UI_PT_TABLE = -20,
    UI_PT_DRAWINGAREALAYOUT = -19,
    UI_PT_DRAWINGAREA = -18,
    UI_PT_FLYOUTBUTTON = -17,
    UI_PT_SCROLLEDLAYOUT = -16,
    UI_PT_SASH = -15,
    UI_PT_SASHLAYOUT = -14,
    UI_PT_PHOLDER_DUMMY = -13,
    UI_PT_TOOLBAR = -12,
    UI_PT_SUBTOOLBAR = -11,
    UI_PT_CASCADEBUTTON = -10,
    UI_PT_MENU = -7,
    UI_PT_MENUPANE = -6,
    UI_PT_MENUBAR = -5,
    UI_PT_TAB = -4,
    UI_PT_SUBLAYOUT = -3,
    UI_PT_DIALOG = -2,
    UI_PT_LAYOUT = -1,
};

// Value kinds of attribute records.
enum {
    UI_AK_INTEGER = 1,
    UI_AK_BOOLEAN = 2,
    UI_AK_REAL = 3,
    UI_AK_STRING = 4,
    UI_AK_INT_ARRAY = 5,
    UI_AK_INT1_ARRAY = 6,
    UI_AK_REAL_ARRAY = 7,
    UI_AK_STRING_ARRAY = 8,
    UI_AK_GRID = 9,
};

// The attribute id of a value that its check refused; ignored downstream.
inline constexpr int32_t UI_ATTR_REFUSED = 599;

struct ui_parse_node_t {
    int32_t kind;
    int32_t type; // function: 0, 1 keyword, 2 attribute; argument: UI_ARG_*; component: parser type code
    char* text;
    const char* class_name;  // component: the class keyword (the parser table's string)
    int32_t count;           // component: attribute records used; list: 1 when it holds anything
    void* payload;           // function: table row; component: ui_attr_record_t[]; list: first node; grids
    ui_parse_node_t* second; // component: its children once built, or the names of a name-list form
    ui_parse_node_t* next;
    int32_t cluster;
};

struct ui_attr_record_t {
    const char* name; // the kernel's string
    int32_t id;
    const char* name2;
    int32_t kind;
    int32_t int_value;
    double real_value;
    char* string_value;
    Grid* grid;
    int32_t count;
    int32_t* int_array;
    double* real_array;
    char** string_array;
    DBHandle default_value;
};

struct ui_parse_context_t;
using ui_parse_fn = ui_parse_node_t* (*)(ui_parse_node_t* function, int32_t argc,
                                         ui_parse_context_t* context);

struct ui_parser_entry_t {
    const char* keyword;
    ui_parse_fn parse;
    int32_t type;
    ui_attr_record_t* templates;
    int32_t template_count;
};

struct ui_cluster_slot_t {
    void* block;
    int32_t next_free;
    int32_t chunked; // the block lies in the pool's chunks: it is never freed on its own
};

struct ui_cluster_index_t;

struct ui_cluster_t {
    int32_t capacity; // 0: free
    int32_t free_head;
    ui_cluster_slot_t* slots;
    ui_cluster_index_t* index; // the slots of each block, so that finding one is no scan of them all
    int32_t top;               // slots from here on were never used: free, each followed by the next
    int32_t room;              // slots the table has memory for (at least capacity)
    int32_t scanned;           // slots looked through below the newest ones while it had no table
};

struct ui_layout_record_t {
    int32_t type;
    char* name;
    ui_parse_node_t* root;
    int32_t references;
};

inline constexpr int32_t UI_CLUSTER_COUNT = 256;
inline constexpr int32_t UI_LAYOUT_MAX = 512;
inline constexpr int32_t UI_LIST_STACK = 8;
inline constexpr int32_t UI_GRID_STACK = 129;
inline constexpr int32_t UI_FILE_NAME_MAX = 1559;

struct ui_parse_context_t {
    int32_t line;
    char file_name[UI_FILE_NAME_MAX + 1];
    char top_keyword[256];
    ui_cluster_t clusters[UI_CLUSTER_COUNT];
    ui_parse_node_t* lists[UI_LIST_STACK];
    int32_t list_top;
    GridStrip* grids[UI_GRID_STACK]; // pairs: [top - 1] Cols, [top] Rows
    int32_t grid_top;
    int32_t unnamed_grids;
    ui_layout_record_t layouts[UI_LAYOUT_MAX];
    int32_t layout_count;
    int32_t built_count;
    char* preload_device;
    char* preload_layout;
    char** includes;
    int32_t include_count;
    int32_t include_capacity;
    // The file that messages name while a text is read (null: file_name), and the search path id
    // along which included files are found.
    const char* path;
    int32_t search_id;
};

// Memory clusters (pool = the context's cluster array).
int32_t CreateCluster(ui_cluster_t* pool);
void* ClusterAlloc(ui_cluster_t* pool, int32_t size, int32_t cluster);
// As ClusterAlloc, for a block that nobody takes over (never given to ReleaseClusterBlock): it is cut
// from large chunks of the pool, which go whole when the pool's clusters are all deleted, instead of
// one free for every block. Without `clear` the block holds what its memory held (for an array whose
// elements are each written before they are read).
void* ClusterAllocParse(ui_cluster_t* pool, int32_t size, int32_t cluster, bool clear = true);
// Gives back the chunks of a pool whose clusters are all free or were forgotten (a context set up anew).
void _ui_free_cluster_chunks(ui_cluster_t* pool);
int ClusterAdd(ui_cluster_t* pool, void* block, int32_t cluster);
int ClusterFree(ui_cluster_t* pool, void* block, int32_t cluster);
int ReleaseClusterBlock(ui_cluster_t* pool, void* block, int32_t cluster);
int32_t ClusterByAddress(ui_cluster_t* pool, const void* block);
int ClusterMerge(ui_cluster_t* pool, int32_t from, int32_t to);
void ReleaseCluster(ui_cluster_t* pool, int32_t cluster);
void DeleteCluster(ui_cluster_t* pool, int32_t cluster);
void _ui_delete_all_clusters(ui_cluster_t* pool);
// Hands a parsed grid (its strips, name and subgrids) from the clusters to the caller.
void _ui_release_grid(ui_cluster_t* pool, Grid* grid, int32_t cluster);
void _ui_release_grid_by_address(ui_cluster_t* pool, Grid* grid);

// Parse contexts. A context is large: allocate it (new) rather than keep it on the stack.
void _ui_parse_context_init(ui_parse_context_t* context);
void _ui_parse_context_reset(ui_parse_context_t* context);
void _ui_parse_set_file_name(const char* name, ui_parse_context_t* context);
void _ui_parse_set_line(ui_parse_context_t* context);
int32_t _ui_parse_include_count(const ui_parse_context_t* context);
const char* _ui_parse_include_name(const ui_parse_context_t* context, int32_t index);
ui_parse_node_t* _ui_parse_find_layout(const char* name, const ui_parse_context_t* context);
// -1 no Dialog, -2 two or more, else the index of the one.
int32_t _ui_parse_dialog_index(const ui_parse_context_t* context);
int _ui_parse_unreferenced_container(const char* file_name, int32_t n, ui_parse_context_t* context,
                                     char** result);
int include_res_array_add(ui_parse_context_t* context, const char* name);
int include_res_array_does_res_exist(const ui_parse_context_t* context, const char* name);
void _ui_parse_free_includes(ui_parse_context_t* context);

// An attribute line that was kept writes its record into its component, with values in the line's
// cluster; the reader notes it, so that an enclosing object that is dropped takes the record back
// with that cluster. Forgetting drops the notes of a context.
void _ui_parse_note_kept_record(const ui_parse_context_t* context, ui_attr_record_t* record);
void _ui_parse_forget_kept_records(const ui_parse_context_t* context);
// Reading. _ui_parse_object reads one top-level (depth 0) or nested object.
ui_parse_node_t* _ui_parse_object(const char* path, const char** cursor, int64_t* remaining, int32_t cluster,
                                  int* status, ui_parse_context_t* context, int depth);
// Parses the text and the files it includes into layout records; 0 or -1.
int _ui_parse_resource(const char* path, const char* text, ui_parse_context_t* context);
// Parses and builds the Dialog (or else the first layout definition); its root or null.
ui_parse_node_t* _ui_parse_resource_tree(const char* path, const char* text, ui_parse_context_t* context);
// Parses text into the context and builds the Dialog or the layout definition named name; 0 or -1.
int _ui_parse_resource_string(const char* name, const char* text, ui_parse_context_t* context,
                              ui_parse_node_t** result);

// The parser table of keywords and class rows (rebuilt by _ui_parse_context_init when the number of
// registered classes changed).
const ui_parser_entry_t* _ui_parser_table();
ui_parser_entry_t* _ui_build_parser_table();
void _ui_free_parser_table(ui_parser_entry_t** table);
// Row of a function name (type 1), or the attribute row of an attribute reference (type 2), or null.
const ui_parser_entry_t* _ui_parse_lookup_function(const char* name, int32_t cluster, int32_t* type,
                                                   ui_parse_context_t* context);
ui_parse_node_t* _ui_NewComponentCF(const char* name, int32_t type, int32_t cluster,
                                    ui_parse_context_t* context);
const char* _ui_parse_class_keyword(int32_t type);
int32_t _ui_parse_template_count(const char* keyword);
const ui_attr_record_t* _ui_parse_attr_template(const char* keyword, const char* attribute);

// Trees.
int _ui_make_parser_tree(ui_parse_node_t* root, ui_parse_context_t* context);
ui_parse_node_t* _ui_parse_build_dialog_tree(ui_parse_node_t* root, ui_parse_context_t* context);
ui_parse_node_t* _ui_parse_build_named_layout(const char* name, ui_parse_context_t* context);
int fixup_more_dialog_menu_refs(int32_t first, ui_parse_node_t* root, const char* name,
                                ui_parse_context_t* context, int chain);
ui_parse_node_t* create_dummy_pholder_layout(const char* name, int32_t cluster, int prefixed,
                                             ui_parse_context_t* context);
int _ui_parse_check_duplicate_names(ui_parse_context_t* context);
