// Helpers shared by the resource parser's units; not for callers outside the parser and builder.
#pragma once

#include "ui/resources/parser/parse_tree.h"

#include <vector>

// Rebuilds the parser table when none exists or the number of registered classes changed.
void _ui_parser_table_refresh();

// Names seen in ScrolledLayout references during the current parses.
void _ui_parse_scrolled_names_clear();
void _ui_parse_scrolled_names_add(const char* name);
bool _ui_parse_scrolled_names_has(const char* name);

const ui_layout_record_t* _ui_parse_find_record(const char* name, const ui_parse_context_t* context,
                                                int32_t first);

// The row that an attribute reference resolves to: the record to fill and the component holding it.
struct ui_attr_row_t {
    ui_parser_entry_t row;
    ui_parse_node_t* component;
};

// Frees a node and its text from the cluster.
void _ui_parse_free_node(ui_parse_node_t* node, ui_parse_context_t* context, int32_t cluster);
// A copy of text in the cluster, or null.
// A copy in the cluster; `handed` for one that goes to the caller with a grid (ReleaseClusterBlock).
char* _ui_parse_strdup(const char* text, int32_t cluster, ui_parse_context_t* context, bool handed = false);
ui_parse_node_t* _ui_parse_new_node(int32_t kind, int32_t type, int32_t cluster, ui_parse_context_t* context);

// The current file name for messages.
inline const char* ui_parse_path(const ui_parse_context_t* context) {
    return context->path ? context->path : context->file_name;
}

// The argument nodes of a function node, in order.
std::vector<ui_parse_node_t*> _ui_parse_arguments(ui_parse_node_t* function);

bool _ui_parse_is_word(const ui_parse_node_t* node);
bool _ui_parse_is_quoted(const ui_parse_node_t* node);

// The fixed keywords' parse functions.
ui_parse_node_t* _ui_DialogPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_LayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_MenuPanePF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ToolBarPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_SashPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_DrawingAreaLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_NakedWindowLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ZGLWindowLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_TableLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_TreeAttributeWindowPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_SubLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_MenuPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_SubToolBarPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_SashLayoutPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_TabPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_MenuBarPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_CascadeButtonPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_FlyOutButtonPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ComponentPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ComponentsPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ResourcesPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_AttrValuePF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_GridPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_RowsPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_ColsPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_PosPF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
ui_parse_node_t* _ui_SizePF(ui_parse_node_t*, int32_t, ui_parse_context_t*);
