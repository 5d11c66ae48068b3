// The XML document view of the record readers: functions the embedding
// program binds by name reach the document, an array's element nodes are
// stored one by one, and the table of structures registered for the XML form.
#pragma once

#include "modelfile/codec/ugc_dd.h"

#include <cstdint>

struct ugc_xml_context {
    ugc_file* file;
    const ugc_dd_entry* entry;
    void* structure;
    // Elements the array holds; an element node past them is not stored.
    int64_t room;
};

// Called by the bound "xmldoc_visit_array_nodes" for each element node.
using ugc_xml_store_fn = int32_t (*)(ugc_xml_context* context, int32_t index, const char* text);

struct ugc_xml_ddt_row {
    const char* name;
    int32_t flag;
    const ugc_dd_entry* table;
};

extern "C" {

// The current element's name through the bound function; 4 when none is bound.
int32_t xmldoc_get_cur_element_name(void* document, const char** name);
// Moves to the next node of the structure being read, into its first child
// when `first` is set: 0 when a node is current, 4 when the structure has
// ended (also when nothing is bound), any other answer an error code. A move
// with `first` enters the current node even when it has no child; the reader
// leaves a nested structure's node with xmldoc_pop_active_node and an
// array's with xmldoc_reset_act_attr_idx.
int32_t xmldoc_move_to_next_node(void* document, int32_t first);
// The current node's text: 0, or 4 when nothing is bound (*text null).
int32_t xmldoc_get_cur_element_value(void* document, const char** text);
// After an array's last element node: the active attribute index starts
// again. Nothing when not bound.
void xmldoc_reset_act_attr_idx(void* document);
// After a structure element: back to the node that holds it. Nothing when not bound.
void xmldoc_pop_active_node(void* document);
// The dimensions of the active array-length attribute: their count, 0 when
// nothing is bound or the attribute holds no "[".
int32_t xmldoc_get_active_arrlen_attr(void* document, int32_t dimensions[4]);
// Visits an array's element nodes; the number visited (0 when nothing is bound).
int32_t xmldoc_visit_array_nodes(void* document, const ugc_dd_entry* array, void* structure,
                                 const int32_t dimensions[4], ugc_file* file);
// Stores one element's text into its place (in the array's own block for an
// array of the reader's making): 0, or 100 without a context or for an index
// outside the array.
int32_t ugc_xml_store_element(ugc_xml_context* context, int32_t index, const char* text);
// Enters a data-definition table under a registered structure name: 1, or 0 for an unknown name.
int32_t xml_ddt_register_entry(const char* name, const ugc_dd_entry* table);
// 1 and the row when the table is registered.
int32_t ugc_xml_ddt_lookup(const ugc_dd_entry* table, const ugc_xml_ddt_row** row);
}
