// Helpers the graph's files share.
#pragma once

#include "ui/trees/graph.h"

#include <string>

char* graph_strdup(const char* s);
char16_t* graph_wcsdup(const char16_t* s);
// The nodes' and links' own texts (names, labels, help texts, style names) live in the graph's text
// store: copied by these, freed only by graph_text_free, all let go with the graph. Null copies null.
char* graph_text_copy(uiGraphTop* g, const char* s);
char16_t* graph_text_copy(uiGraphTop* g, const char16_t* s);
void graph_text_free(uiGraphTop* g, void* text);
void graph_texts_release(uiGraphTop* g);
int graph_stricmp(const char* a, const char* b);
void graph_leave_type_queue(uiGraphNode* n);
void graph_enter_type_queue(uiGraphNodeType* t, uiGraphNode* n);
void graph_free_type_record(uiGraphNodeType* t);
void graph_leave_node_redraw_queue(uiGraphTop* g, uiGraphNode* n);
void graph_push_node_redraw(uiGraphTop* g, uiGraphNode* n);
void graph_push_link_redraw(uiGraphTop* g, uiGraphLink* l);

// What the graph asks of its component (the Tree answers; without one the answers are empty).
const char* graph_device_name(uiGraphTop* g);
const char* graph_component_name(uiGraphTop* g);
// The Tree's node-type add operation: 0 when the type was added.
int graph_add_type_operation(uiGraphTop* g, const ui_tree_ntype_t* type);
// The style index of a name (-1 unknown).
int graph_style_index(uiGraphTop* g, const char* name);
// Whether a text begins with the HTML marker (in any case).
bool graph_text_is_html(const char16_t* text);
// Appends the text as the component's rich text shows it: its symbol tokens become pictures.
void graph_append_converted(uiGraphTop* g, const char16_t* text, std::u16string* out);
// Clears the Tree's selected cell when it lies in the node about to go or in no node at all.
void graph_forget_cell_selection(uiGraphTop* g, uiGraphNode* n);
// The width and height of an image; false for none or an unknown one.
bool graph_image_size(uiImage image, int* width, int* height);
// What the node's style adds above and below its content: the node part's margins (at least one pixel
// each), and the row part's when the node's own style defines it.
int graph_node_height_margins(uiGraphTop* g, uiGraphNode* n);
// Whether the style itself, not one it inherits from, defines the row background part.
bool graph_style_has_row_background(int index);
void graph_destroy_image(uiGraphTop* g, uiImage image);
// Stops the image service telling the node of its image's changes (_ui_graph_watch_node_image).
void graph_unwatch_node_image(uiGraphTop* g, uiGraphNode* n);

// A test's say over the graph's allocations: called before each one with its size, true refuses it.
// Unset (the default) every allocation goes ahead.
using uiGraphAllocRefusal = bool (*)(size_t bytes);
void graph_set_alloc_refusal(uiGraphAllocRefusal refusal);

// The name hash of `name` (as _ui_graph_name_hash), the lookup with that hash, and the add of a node
// whose name's hash is given (null: computed), for callers that look a name up and then add it.
uint32_t graph_name_hash_near(uiGraphTop* g, const char* name);
uiGraphNode* graph_find_node_hashed(uiGraphTop* g, const char* name, uint32_t hash);
uiGraphNode* graph_add_node_hashed(uiGraphTop* g, const uiGraphNodeRequest* r, int* added, const uint32_t* hash);
// A node leaving the name table leaves the recent lookups too.
void graph_forget_recent(uiGraphTop* g, const uiGraphNodeDetail* d);
// A released node's record stays in its chain, marked, so that the release writes nothing there; the
// last node's release empties the table instead. Lookups pass over marked records and unchain them.
void graph_bury_node_hash(uiGraphTop* g, uiGraphNode* n);
inline bool graph_buried(const uiGraphNodeDetail* d) {
    return d->name_hash >= kGraphBuriedHash;
}
// Whether the record is in the current table: a record marked in an earlier round went with the
// table's emptying, its chain links stale.
inline bool graph_in_name_table(const uiGraphTop* g, const uiGraphNodeDetail* d) {
    return d->hash_pprev != nullptr &&
           (!graph_buried(d) || (d->name_hash & kGraphHashRoundMask) == (g->hash_round & kGraphHashRoundMask));
}
// Takes a record of the current table out of its chain.
void graph_unchain_node_hash(uiGraphTop* g, uiGraphNodeDetail* d);

// A node's extras record, taken from the graph's storage when it has none: null when memory runs out
// (the node then stays as it was). Released with its texts by graph_release_extras.
uiGraphNodeExtras* graph_node_extras(uiGraphTop* g, uiGraphNode* n);
uiGraphNodeExtras* graph_take_extras(uiGraphTop* g);
void graph_give_extras(uiGraphTop* g, uiGraphNodeExtras* e);
void graph_release_extras(uiGraphTop* g, uiGraphNode* n);
// Whether the add (`add`) or modify of `r` on a node without extras would set one of their fields to
// other than its default; asked only where graph_request_may_set_extras passed `r`.
bool graph_request_sets_extras(uiGraphTop* g, const uiGraphNodeRequest* r, bool add);
// False when `r` asks for none of the extras' fields, as most requests do.
inline bool graph_request_may_set_extras(const uiGraphNodeRequest* r) {
    constexpr uint32_t kExtrasBits = kReqImage | kReqUnselectedImage | kReqSelectedImage | kReqDontCareImage |
                                     kReqForeground | kReqBackground | kReqRowBackground | kReqColourStrip |
                                     kReqFontStyle | kReqImageSpace | kReqHelpText | kReqUserData | kReqPopupMenu;
    return (r->mask & kExtrasBits) != 0 || (r->second_mask & kReq2Style) != 0;
}
