// The graph under the Tree: named nodes joined by parent-to-child links, each node of a node type;
// their storage in blocks with free lists, the name hashes, child order, measuring, layout, the redraw
// queues under batch holds, navigation, scrolling, selection and release.
#pragma once

#include "ui/trees/graph_flags.h"
#include "ui/trees/graph_pages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct uiGraphTop;
struct uiGraphNode;
struct uiGraphNodeType;
struct uiGraphNodeDetail;
struct uiGraphLink;
struct uiGraphTexts;

using uiImage = int32_t;
constexpr uiImage kNoImage = static_cast<uiImage>(0x80000001u);

struct uiGraphLinkDetail {
    uiGraphLink* child_prev = nullptr;
    uiGraphLink* selection_next = nullptr;
    char* name = nullptr;
    char16_t* help_text = nullptr;
    void* data = nullptr;
};

// What the ring walks and the redraw passes read of a link, in one cache line; the rest lies in the
// link block's detail records, so that the walked lines of all links lie densely.
struct alignas(64) uiGraphLink {
    uiGraphLink* parent_next = nullptr; // parent-ring next, doubles as free-list link
    uiGraphNode* parent = nullptr;
    uiGraphLink* child_next = nullptr;
    uiGraphNode* child = nullptr;
    uiGraphLink* redraw_next = nullptr;
    uiGraphLink* redraw_prev = nullptr; // the queue is doubly linked so that a release leaves it at once
    int32_t flags = 0;
    int32_t detail_offset = 0; // from the link to its detail record, in the same allocation
    uiGraphLink* parent_prev = nullptr;
    uiGraphLinkDetail* detail() const {
        return reinterpret_cast<uiGraphLinkDetail*>(const_cast<char*>(reinterpret_cast<const char*>(this)) +
                                                    detail_offset);
    }
};
static_assert(sizeof(uiGraphLink) == 64);

// A link outside the blocks with its own detail record.
struct uiGraphLoneLink : uiGraphLink {
    uiGraphLinkDetail own_detail;
    uiGraphLoneLink() {
        detail_offset = int32_t(reinterpret_cast<char*>(&own_detail) -
                                reinterpret_cast<char*>(static_cast<uiGraphLink*>(this)));
    }
    uiGraphLoneLink(const uiGraphLoneLink&) = delete;
    uiGraphLoneLink& operator=(const uiGraphLoneLink&) = delete;
};

// A node's ring header: read through `uiGraphLink*` by the ring walks, so its members sit where a link
// keeps the same ones; the link's redraw links, which a header never uses, hold the node's counts
// instead, so that a walk reading a node's ring finds its counts in the same cache line.
struct alignas(64) [[gnu::may_alias]] uiGraphRing {
    uiGraphLink* parent_next = nullptr; // the ring's first link
    uiGraphNode* parent = nullptr;      // the ring's owner
    // Where a link keeps its child-side next link, which a header, always on its owner's parent side
    // and with a null child, never has: the owner's detail record.
    uiGraphNodeDetail* detail = nullptr;
    uiGraphNode* child = nullptr;       // null: the owner is never its own header's child
    int32_t child_count = 0, visible_child_count = 0, parent_count = 0, self_link_count = 0;
    int32_t flags = 0;
    uiGraphLink* parent_prev = nullptr; // the ring's last link
};
static_assert(sizeof(uiGraphRing) == 64);
static_assert(offsetof(uiGraphRing, parent_next) == offsetof(uiGraphLink, parent_next));
static_assert(offsetof(uiGraphRing, parent) == offsetof(uiGraphLink, parent));
static_assert(offsetof(uiGraphRing, detail) == offsetof(uiGraphLink, child_next));
static_assert(offsetof(uiGraphRing, child) == offsetof(uiGraphLink, child));
static_assert(offsetof(uiGraphRing, flags) == offsetof(uiGraphLink, flags));
static_assert(offsetof(uiGraphRing, parent_prev) == offsetof(uiGraphLink, parent_prev));

// What most nodes never set: a node gets this record only when one of them is set to other than its
// default, from the graph's own storage, and answers the defaults without one. A Tree item that sets
// none of them then keeps its detail record within two cache lines.
struct uiGraphNodeExtras {
    char* style_name = nullptr;
    char16_t* help_text = nullptr;
    void* user_data = nullptr;
    int32_t style_id = 0;
    uiImage image = kNoImage;
    uiImage unselected_image = kNoImage, selected_image = kNoImage, dont_care_image = kNoImage;
    int32_t foreground = -1, background = -1, row_background = -1, colour_strip = -1;
    int32_t font_style = 0;
    int32_t image_space = 1;
    int32_t popup_menu = static_cast<int32_t>(0x80000001u);
};
extern const uiGraphNodeExtras kGraphNodeDefaultExtras;

// What a node's walks never read: names, texts, the hash, type and selection links. It lies in an
// array of its own beside the node block, so that the walks' records, two cache lines a node, sit
// densely in memory: at 100,000 nodes the records they read then stay in the cache.
// A name's hash keeps its top four bits clear, so a released record's mark never equals one.
constexpr uint32_t kGraphBuriedHash = 0xF0000000u;
constexpr uint32_t kGraphHashRoundMask = ~kGraphBuriedHash;

struct uiGraphNodeDetail {
    // The name table chains the detail records, so that a lookup reads one line a step: the chain
    // link and the name's hash (which spares rebuilding the table and most compares of the name) in
    // the first 16 bytes, then the node and the name.
    uiGraphNodeDetail* hash_next = nullptr;
    uint32_t name_hash = 0; // of a released record still chained: kGraphBuriedHash with the table's round
    int32_t text_height = 0;
    uiGraphNode* node = nullptr;
    char* name = nullptr;
    // The word that points at this record in the name table: the bucket or the chain's previous
    // record's hash_next (null out of the table), so that a record leaves its chain without the chain
    // being read.
    uiGraphNodeDetail** hash_pprev = nullptr;
    uiGraphNode* queue_prev = nullptr;
    uiGraphNode* type_next = nullptr;
    uiGraphNode* type_prev = nullptr;
    uiGraphNodeType* type = nullptr;
    char16_t* label = nullptr;
    void* tree_node = nullptr;
    // Selecting cannot fail, so its links stay here rather than with the extras.
    uiGraphNode* selection_prev = nullptr;
    uiGraphNode* selection_next = nullptr;
    uiGraphNodeExtras* extras = nullptr; // null: every field of it at its default
    const uiGraphNodeExtras& extra() const { return extras != nullptr ? *extras : kGraphNodeDefaultExtras; }
};
static_assert(sizeof(uiGraphNodeDetail) == 112);

struct alignas(64) uiGraphNode {
    // What layout, redraw, extent, expand and release passes read of every node comes first, in one
    // cache line, and the ring header with the counts and the detail record fills the second.
    uiGraphNode* queue_next = nullptr; // doubles as free-list link
    // Off the queue while the default layout's walk keeps the moved node waiting (kNodeWaitingInWalk),
    // its redraw links hold its place among the waiting and how many links to its children are still
    // to be erased.
    union {
        uiGraphNode* redraw_next = nullptr;
        intptr_t walk_waiting_at;
    };
    union {
        uiGraphNode* redraw_prev = nullptr;
        intptr_t walk_children_left;
    };
    uiGraphTop* graph = nullptr;
    int32_t flags = 0;
    int32_t x = -1, y = -1, new_x = -1, new_y = -1;
    int32_t width = 0, height = -1, measured_width = 0;
    uiGraphRing ring; // its counts with it
    uiGraphNodeDetail* detail() const { return ring.detail; }
};
static_assert(sizeof(uiGraphNode) == 128);

// A node outside the blocks (a queue's header) with its own detail record.
struct uiGraphLoneNode : uiGraphNode {
    uiGraphNodeDetail own_detail;
    uiGraphLoneNode() {
        ring.detail = &own_detail;
        own_detail.node = this;
    }
    uiGraphLoneNode(const uiGraphLoneNode&) = delete;
    uiGraphLoneNode& operator=(const uiGraphLoneNode&) = delete;
};

struct uiGraphNodeType {
    uiGraphNodeType* next = nullptr;
    uiGraphTop* graph = nullptr;
    uiGraphLoneNode queue; // only type_next (first) and type_prev (last) are used
    uiGraphNodeType* hash_next = nullptr;
    int32_t node_count = 0;
    char16_t* help_text = nullptr;
    int32_t flags = 0;
    char* name = nullptr;
    char16_t* prefix = nullptr;
    char16_t* append = nullptr;
    char* image_name = nullptr;
    char* second_image_name = nullptr;
};

// A node-type description; null members clear the field.
struct ui_tree_ntype_t {
    const char* name = nullptr;
    const char16_t* help_text = nullptr;
    const char16_t* prefix = nullptr;
    const char16_t* append = nullptr;
    const char* image_name = nullptr;
    const char* second_image_name = nullptr;
};

// Called for an unknown node type with the device name, the component name and the description;
// 0 asks the graph to add the type.
using uiGraphTypeResolver = int (*)(const char* device, const char* component, ui_tree_ntype_t* type);

struct uiGraphBlock {
    uiGraphBlock* next = nullptr;
    int32_t kind = 0; // 1 nodes, 2 links
    int32_t sequence = 0;
    int32_t record_count = 0;
    int32_t record_size = 0;
    void* records = nullptr;
    uiGraphNodeDetail* details = nullptr; // a node block's detail records, in the records' order
};

// Node request mask bits.
enum : uint32_t {
    kReqLabel = 0x1,
    kReqHelpText = 0x2,
    kReqParent = 0x4,
    kReqNodeType = 0x8,
    kReqChildCount = 0x10,
    kReqChildren = 0x20,
    kReqIndicateChildren = 0x40,
    kReqVisible = 0x80,
    kReqExpanded = 0x100,
    kReqSelected = 0x200,
    kReqUserData = 0x400,
    kReqForeground = 0x1000,
    kReqFontStyle = 0x2000,
    kReqImageSpace = 0x4000,
    kReqSensitive = 0x8000,
    kReqTypeResolver = 0x10000,
    kReqBackground = 0x80000,
    kReqImage = 0x100000,
    kReqCheckState = 0x200000,
    kReqUnselectedImage = 0x400000,
    kReqSelectedImage = 0x800000,
    kReqDontCareImage = 0x1000000,
    kReqDragSite = 0x2000000,
    kReqPopupMenu = 0x4000000,
    kReqCheckSensitive = 0x8000000,
    kReqCheckVisible = 0x10000000,
    kReqColourStrip = 0x20000000,
    kReqRowBackground = 0x40000000,
    kReqFixedHeight = 0x80000000,
};
enum : uint32_t { kReq2HighlightStyle = 0x1, kReq2Style = 0x2 };

struct uiGraphNodeRequest {
    const char* name = nullptr;
    const char* style = nullptr;
    uiImage image = kNoImage;
    const char16_t* label = nullptr;
    const char16_t* help_text = nullptr;
    int32_t sensitive = 0, check_state = 0;
    int32_t foreground = -1, background = -1, row_background = -1, colour_strip = -1;
    int32_t font_style = 0, image_space = 0, drag_site = 0, fixed_height = 0, highlight_style = 0;
    const char* parent = nullptr;
    const char* node_type = nullptr;
    uiGraphTypeResolver type_resolver = nullptr;
    const char* before = nullptr;
    const char* column = nullptr;
    int32_t cell_attribute = 0;
    void* value = nullptr;
    int32_t child_count = 0;
    std::vector<std::string> children; // inquiry results owned by the caller
    std::vector<std::string> parents;
    std::u16string label_out, help_text_out;
    std::string node_type_out;
    int32_t indicate_children = 0, visible = 0, expanded = 0, selected = 0;
    int32_t check_sensitive = 0, check_visible = 0;
    uiImage unselected_image = kNoImage, selected_image = kNoImage, dont_care_image = kNoImage;
    int32_t popup_menu = 0;
    void* user_data = nullptr;
    int32_t operation = 0;
    uint32_t mask = 0;
    uint32_t second_mask = 0;
};

using uiGraphInsertFn = int (*)(uiGraphLink*, uiGraphNode* parent, uiGraphNode* child, uiGraphNode* before,
                                int before_flag);
using uiGraphNodeRedrawFn = int (*)(uiGraphTop*, uiGraphNode*);
using uiGraphLinkRedrawFn = int (*)(uiGraphTop*, uiGraphLink*, int draw);
using uiGraphLayoutFn = int (*)(uiGraphTop*);
using uiGraphNodeAtFn = uiGraphNode* (*)(uiGraphTop*, int x, int y);
using uiGraphExpanderFn = uiGraphNode* (*)(uiGraphTop*, int x, int y);
using uiGraphLinkLocFn = uiGraphLink* (*)(uiGraphTop*, int x, int y);
using uiGraphLinkInAreaFn = int (*)(uiGraphTop*, uiGraphLink*, int x1, int y1, int x2, int y2);
using uiGraphNodeChangedFn = int (*)(uiGraphNode*);
using uiGraphAreaRedrawFn = int (*)(uiGraphTop*, int x1, int y1, int x2, int y2);
using uiGraphVisibleNodeFn = uiGraphNode* (*)(uiGraphTop*);
using uiGraphTreeDataFreeFn = void (*)(uiGraphTop*, uiGraphNode*);
// Text extent of a displayed text: width and height in pixels.
using uiGraphTextMeasureFn = void (*)(uiGraphTop*, uiGraphNode*, const std::u16string& text, int* width,
                                      int* height);

// What the graph reads from its Tree at creation (`_uiGraphCreate`) and when realized.
struct uiGraphSettings {
    int initial_node_num = 50;
    int inc_node_num = 50;
    int link_style = 2;
    int style_id = 0;
    int selection_policy = 3;
    int child_order = 1;
    int indicate_children = 0;
    int list_type = 0;
    int fixed_height = 0;
    int rich_text = 0;
    int select_delay = 0;
    int double_click_time = 500;
    int auto_horz_scroll = 1;
    int show_grid = 0;
    int check_image_width = 0, check_image_height = 0;
};

// A link the default layout's walk erased from its old place, to be drawn after the nodes as the link
// queue would draw it: with the line's ends where both nodes go, in graph coordinates (the flush takes
// the window's offset off), or, when the walk could not work them out (`x0` is kNotWorkedOut), from
// its nodes then.
struct uiGraphWalkLinkDraw {
    static constexpr int32_t kNotWorkedOut = INT32_MIN;
    uiGraphLink* link;
    int32_t x0, y0, x1, y1;
};

struct uiGraphTop {
    void* component = nullptr;
    int32_t node_block_initial = 50, node_block_increment = 50;
    int32_t node_block_count = 0, node_slot_count = 0, active_node_count = 0;
    int32_t shown_node_count = 0; // nodes marked visible, placed or not
    uiGraphBlock* node_blocks = nullptr;
    uiGraphBlock* last_node_block = nullptr; // new blocks go at the end of the list
    bool deleting_all = false;               // the graph goes with its Tree: no cell to keep right
    // The walks read node records and links in the order they were taken and skip the details and
    // texts: each kind in pages of its own lies densely, so that a walk over a large graph streams
    // from memory instead of reading a little of every block's surroundings.
    uiGraphPages pages;        // the node blocks' records
    uiGraphPages link_pages;   // the link blocks, their details at the far end of each region
    uiGraphPages detail_pages; // the node blocks' details, the texts and the extras
    uiGraphNode* free_nodes = nullptr;
    uiGraphNode* node_queue = nullptr;
    int32_t node_hash_size = 0;
    uiGraphNodeDetail** node_hash = nullptr; // chains of the nodes' detail records
    // Released records stay in their chains, marked, until a lookup meets them, their record is taken
    // again, the table is rebuilt or the last node goes (which empties the table and starts a new
    // round): a release then writes nothing of the chains, which lie all over memory.
    int32_t buried_count = 0;
    uint32_t hash_round = 0;
    int32_t watched_images = 0; // nodes whose image the image service tells of its changes
    uiGraphNode* node_redraw = nullptr;
    int32_t node_redraw_count = 0;
    int32_t link_block_initial = 100, link_block_increment = 50;
    int32_t link_block_count = 0, link_slot_count = 0, active_link_count = 0;
    uiGraphBlock* link_blocks = nullptr;
    uiGraphBlock* last_link_block = nullptr;
    uiGraphLink* free_links = nullptr;
    uiGraphLink* link_redraw = nullptr;
    int32_t link_redraw_count = 0;
    uiGraphNodeType* types = nullptr;
    int32_t type_count = 0, type_hash_size = 53;
    uiGraphNodeType** type_hash = nullptr;
    uiGraphNode* selected_head = nullptr;
    uiGraphNode* selected_tail = nullptr;
    int32_t selected_count = 0;
    uiGraphLink* selected_links = nullptr;
    int32_t selected_link_count = 0;
    int32_t selection_policy = 3;
    uiGraphNode* anchor = nullptr;
    uiGraphNode* current = nullptr;
    uiGraphNode *drag_node = nullptr, *drop_node = nullptr, *last_entered = nullptr, *pointer_node = nullptr;
    void* pointer_column = nullptr;
    void* tree_data = nullptr;
    int32_t min_node_width = 20, row_height = 16;
    int32_t extent_width = 0, extent_height = 0;
    // The extents of the shown nodes where the last layout placed them, known when that layout
    // walked every node: the relayout then takes them instead of walking all the nodes again.
    int32_t layout_extent_width = 0, layout_extent_height = 0;
    bool layout_extent_known = false;
    int32_t window_width = 0, window_height = 0, visible_width = 0, visible_height = 0;
    int32_t vbar_width = 0, hbar_height = 0, attr_vbar_width = 0, attr_hbar_height = 0;
    int32_t x_offset = 0, max_x_offset = 0, y_offset = 0, max_y_offset = 0;
    int32_t char_width = 8, line_height = 16, header_height = 0, node_area_top = 0;
    int32_t max_image_height = 0, max_image_width = 0;
    uiGraphInsertFn insert = nullptr;
    uiGraphNodeRedrawFn node_redraw_fn = nullptr;
    uiGraphLinkRedrawFn link_redraw_fn = nullptr;
    uiGraphLayoutFn layout = nullptr;
    uiGraphNodeAtFn node_at = nullptr;
    uiGraphExpanderFn expander_at = nullptr;
    uiGraphLinkLocFn link_loc = nullptr;
    uiGraphLinkInAreaFn link_in_area = nullptr;
    uiGraphNodeChangedFn node_changed = nullptr;
    uiGraphAreaRedrawFn area_redraw = nullptr;
    uiGraphVisibleNodeFn first_visible = nullptr, last_visible = nullptr;
    uiGraphTreeDataFreeFn tree_data_free = nullptr;
    uiGraphTextMeasureFn measure_text = nullptr;
    // The label being measured: measuring a layout's rows reuses one buffer instead of a string a row.
    std::u16string measure_label;
    int32_t link_style = 2, default_style = 0;
    int32_t check_boxes = 0, check_width = 0, check_height = 0;
    uiImage check_unchecked = kNoImage, check_checked = kNoImage, check_third = kNoImage;
    void* native_window = nullptr;
    int32_t hold_count = 0;
    int32_t flags = 0;
    std::u16string children_mark = u"...";
    std::vector<uiGraphNode*> visible_nodes;
    uiGraphLoneNode header;
    // The Tree settings the graph reads (held here until the Tree class supplies them).
    uiGraphSettings settings;
    int32_t area_repaint = 0; // an area repaint runs: draws go straight to the window
    int32_t in_update_scrolling = 0;
    void* select_timer = nullptr;
    int32_t closing = 0;
    int32_t mixed_value = 0;
    uiGraphNode* hovered = nullptr;  // the node under the pointer
    void* autoscroll_timer = nullptr; // repeats the drag's scroll step
    int32_t autoscroll_code = 0;      // 1000 up, 1001 down
    std::vector<std::string> selected_names; // the names last published
    // The nodes last found or entered by name, asked before the table: an entry leaves when its node
    // leaves the table, and answers only for the name its record holds.
    uiGraphNodeDetail* recent[4] = {};
    int32_t recent_slot = 0;
    uint32_t recent_length[4] = {}; // the length of each recent entry's name, taken when it came
    // The extents the nodes a layout walk committed at once would have grown them to: taken in where
    // the node redraw queue would have grown them, after the moves are committed.
    int32_t walk_extent_width = 0, walk_extent_height = 0;
    uiGraphTexts* texts = nullptr; // the nodes' and links' own texts, made on the first copy
    // What the default layout's walk leaves for the flush, the links it took off their old places in
    // the order it took them, and the nodes it keeps waiting (kept here so that their room is reused).
    std::vector<uiGraphWalkLinkDraw> walk_link_draws;
    std::vector<uiGraphNode*> walk_waiting;
    std::vector<uiGraphNode*> walk_order; // the nodes in the order the last default layout walked them
    // The nodes' extras records: those released (chained through their user_data) and what is left
    // of the chunk last cut, the first few the graph's own, the later ones cut from the pages.
    static constexpr int kFirstExtras = 8;
    uiGraphNodeExtras first_extras[kFirstExtras];
    uiGraphNodeExtras* free_extras = nullptr;
    uiGraphNodeExtras* extras_at = first_extras;
    uiGraphNodeExtras* extras_end = first_extras + kFirstExtras;
    int32_t extras_chunk = 16; // records in the next chunk
};

extern "C++" {
// Records, hashes, nodes, links and node types.
uiGraphTop* _ui_graph_alloc_top(int initial_node_count);
uiGraphNode* _ui_graph_add_node(uiGraphTop*, const uiGraphNodeRequest*, int* added);
uiGraphNode* _ui_graph_alloc_node(uiGraphTop*, const char* name, const char* type_name, uiGraphTypeResolver);
void _ui_graph_hash_node(uiGraphTop*, uiGraphNode*);
uiGraphNode* _ui_graph_find_node(uiGraphTop*, const char* name);
uiGraphLink* _ui_graph_add_link(uiGraphTop*, const char* name, const char16_t* help, uiGraphNode* parent,
                                uiGraphNode* child, uiGraphNode* before, int check_duplicates);
uiGraphLink* _ui_graph_alloc_link(uiGraphTop*, const char* name);
uiGraphLink* _ui_graph_find_link(uiGraphTop*, uiGraphNode* parent, uiGraphNode* child, const char* name);
uiGraphNodeType* _ui_graph_add_node_type(uiGraphTop*, const ui_tree_ntype_t*);
uiGraphNodeType* _ui_graph_alloc_node_type(uiGraphTop*, const char* name);
void _ui_graph_hash_node_type(uiGraphTop*, uiGraphNodeType*);
uiGraphNodeType* _ui_graph_find_node_type(uiGraphTop*, const char* name);
int _ui_graph_delete_node_type(uiGraphNodeType*, int force);
int _ui_graph_delete_node(uiGraphTop*, uiGraphNode*);
int _ui_graph_delete_graph(uiGraphTop*);
void _ui_graph_free_top(uiGraphTop**);
void _ui_graph_add_node_select(uiGraphTop*, uiGraphNode*);
void _ui_graph_add_link_select(uiGraphTop*, uiGraphLink*);
std::u16string _ui_graph_get_node_label(uiGraphTop*, uiGraphNode*);
// The same label written over *text, keeping its storage.
void _ui_graph_get_node_label(uiGraphTop*, uiGraphNode*, std::u16string* text);
const char16_t* _ui_graph_get_node_helptext(uiGraphNode*);
bool _ui_graph_shows_children_mark(uiGraphTop*, uiGraphNode*);
int _ui_graph_compare_names(const char*, const char*, uiGraphTop*);
int _ui_graph_node_hash_size(uiGraphTop*);
void _ui_graph_rehash_nodes(uiGraphTop*);
void _ui_graph_rehash_node_types(uiGraphTop*);
uint32_t _ui_graph_name_hash(const char* name);

// Child order and unlinking.
void _ui_graph_set_childorder(uiGraphTop*, int order);
int _ui_graph_link_link_end(uiGraphLink*, uiGraphNode*, uiGraphNode*, uiGraphNode* before, int before_flag);
int _ui_graph_link_link_start(uiGraphLink*, uiGraphNode*, uiGraphNode*, uiGraphNode*, int);
int _ui_graph_link_link_alpha(uiGraphLink*, uiGraphNode*, uiGraphNode*, uiGraphNode*, int);
int _ui_graph_link_link_alpha_exact(uiGraphLink*, uiGraphNode*, uiGraphNode*, uiGraphNode*, int);
void _ui_graph_unlink_link(uiGraphLink*);

// Creation from the Tree's settings, realizing, measuring, drawing, holds and layout.
uiGraphTop* _ui_graph_create(void* component, const uiGraphSettings&);
void* _uiGraphRealize(void* parent, void* component, uiGraphTop*);
int _uiGraphUnrealize(uiGraphTop*);
void _ui_graph_measure_node(uiGraphTop*, uiGraphNode*, int* width, int* height);
int _ui_graph_node_height(uiGraphTop*, uiGraphNode*);
void _ui_graph_draw_node(uiGraphTop*, uiGraphNode*);
void _ui_graph_draw_link(uiGraphTop*, uiGraphLink*);
void _ui_graph_erase_link(uiGraphTop*, uiGraphLink*);
void _ui_graph_erase_node(uiGraphTop*, uiGraphNode*);
void _ui_graph_erase_node_and_links(uiGraphTop*, uiGraphNode*);
void _ui_graph_end_hold(uiGraphTop*);
int _ui_graph_relayout(uiGraphTop*);
int _ui_graph_expand_node(uiGraphNode*);
int _ui_graph_collapse_node(uiGraphNode*);
int _ui_graph_set_current_node(uiGraphTop*, uiGraphNode*, int notify, int mode);
void _ui_graph_update_extent(uiGraphTop*, uiGraphNode*, int grow);
int _ui_graph_update_scrolling(uiGraphTop*, int recompute);
// Takes the scroll-bar sizes again; when one changed the bars and panes are placed again: 1, else 0.
int _ui_graph_refresh_bar_sizes(uiGraphTop*);
void _ui_graph_publish_selected_names(uiGraphTop*, int code);
int _ui_graph_default_layout(uiGraphTop*);
int _ui_graph_default_node_redraw(uiGraphTop*, uiGraphNode*);
int _ui_graph_default_link_redraw(uiGraphTop*, uiGraphLink*, int draw);
int _ui_graph_default_link_in_area(uiGraphTop*, uiGraphLink*, int x1, int y1, int x2, int y2);
uiGraphNode* _ui_graph_default_node_at(uiGraphTop*, int x, int y);
int _ui_graph_default_area_redraw(uiGraphTop*, int x1, int y1, int x2, int y2);
int _ui_graph_default_node_changed(uiGraphNode*);
uiGraphLink* _ui_graph_default_link_loc(uiGraphTop*, int x, int y);
void graph_flush_link_queue(uiGraphTop*);
void graph_flush_node_queue(uiGraphTop*);
int graph_commit_moves(uiGraphTop*);
// A moved node whose old and new places both lie outside the window and the row band makes no drawing
// call from the queues: a layout walk may commit it at once, while its lines are in the cache.
bool graph_may_commit_in_walk(uiGraphTop*, uiGraphNode*);
void graph_commit_in_walk(uiGraphTop*, uiGraphNode*);
// Takes a link off the link redraw queue, clearing its queued flag.
void graph_leave_link_redraw_queue(uiGraphTop*, uiGraphLink*);
// Takes a link off the redraw queue, leaving its queued flag to the caller.
void graph_unqueue_link(uiGraphTop*, uiGraphLink*);
// For tests: every moved node and link goes through the redraw queues.
extern bool graph_walks_queue_everything;
void graph_remeasure_type(uiGraphNodeType*);
int unlink_node_type(uiGraphNodeType*);

// Navigation and inquiry.
uiGraphLink* _ui_graph_parent_link(uiGraphNode*);
uiGraphLink* _ui_graph_first_child_link(uiGraphNode*);
uiGraphNode* _ui_graph_first_child(uiGraphNode*);
uiGraphNode* _ui_graph_last_child(uiGraphNode*);
uiGraphNode* _ui_graph_next_sibling(uiGraphNode*);
uiGraphNode* _ui_graph_prev_sibling(uiGraphNode*);
uiGraphNode* _ui_graph_next_node(uiGraphNode*);
uiGraphNode* _ui_graph_prev_node(uiGraphNode*);
// Appends a node to a growable array of nodes; a null one is left out.
void _ui_graph_append_pointer(std::vector<uiGraphNode*>* array, uiGraphNode* pointer);
int _ui_graph_get_visible_nodes(uiGraphTop*, uiGraphNode*** out);
// The names of the selected nodes in selection order; the caller owns the array.
int _ui_graph_get_selected_nodes(uiGraphTop*, std::vector<std::string>* names, int* count);
int _ui_graph_get_node_info(uiGraphNode*, uiGraphNodeRequest*);
// The largest width and height of the component's symbol images, held until the next call.
const int32_t* _ui_graph_symbol_image_size(uiGraphTop*);

// Modifying a node.
int _ui_graph_modify_node(uiGraphTop*, uiGraphNode*, const uiGraphNodeRequest*);
int _ui_graph_set_node_type(uiGraphNode*, uiGraphNodeType*);
int _ui_graph_set_node_shown(uiGraphNode*, int shown);
int _ui_graph_set_node_expanded(uiGraphNode*, int expanded);
int _ui_graph_image_changed(uiGraphTop*, uiGraphNode*);
void _ui_graph_watch_node_image(uiGraphTop*, uiGraphNode*);

// Visibility, scrolling, extents, enumeration and release.
int _ui_graph_node_in_rect(uiGraphTop*, uiGraphNode*, int x0, int y0, int x1, int y1);
int _ui_graph_node_is_visible(uiGraphTop*, uiGraphNode*);
int _ui_graph_hit_node(uiGraphTop*, uiGraphNode*, int x, int y);
void _ui_graph_scroll_h(uiGraphTop*, int amount);
int _ui_graph_process_v_scroll(uiGraphTop*, int kind, int amount);
void _ui_graph_scroll_node_to(uiGraphTop*, uiGraphNode*, int horizontally, int vertically, int position);
void _ui_graph_make_node_visible(uiGraphTop*, uiGraphNode*, int horizontally, int vertically);
void _ui_graph_compute_extents(uiGraphTop*, uiGraphNode* excluded);
int _ui_graph_hold_layout(uiGraphTop*, int hold);
void _ui_graph_set_default_link_redraw(uiGraphTop*);
// Whether the graph's links draw nothing (link style 1).
bool graph_draws_no_links(const uiGraphTop*);
void _ui_graph_queue_link_redraw(uiGraphLink*);
void _ui_graph_area_redraw(uiGraphTop*, int x, int y, int width, int height);
using uiGraphEnumFn = int (*)(void* a, void* b, const char* name, void* c, void* user);
int _ui_graph_enum_nodes(void* a, void* b, uiGraphTop*, uiGraphEnumFn, void* c, void* user);
int _ui_graph_enum_offspring(void* a, void* b, uiGraphTop*, uiGraphNode*, uiGraphEnumFn, void* c, void* user);
int _ui_graph_release_link(uiGraphTop*, uiGraphLink*);
int _ui_graph_release_node(uiGraphTop*, uiGraphNode*);
int _ui_graph_release_node_type(uiGraphNodeType*, int quiet);
void _ui_graph_remove_node_hash(uiGraphTop*, uiGraphNode*);
void _ui_graph_remove_type_hash(uiGraphTop*, uiGraphNodeType*);

// Selection.
void _ui_graph_set_selpol(uiGraphTop*, int policy);
int _ui_graph_select_node(uiGraphTop*, uiGraphNode*, int select, int clear_others);
void _ui_graph_remove_node_select(uiGraphTop*, uiGraphNode*);
void _ui_graph_remove_link_select(uiGraphTop*, uiGraphLink*);
void _ui_graph_clear_node_selection(uiGraphTop*);
void _ui_graph_clear_link_selection(uiGraphTop*);
void _ui_graph_publish_selection(uiGraphTop*);
int _ui_graph_process_select_action(uiGraphTop*, uiGraphNode*, uiGraphLink*, int x, int y, int flags,
                                    int kind, int* result);
int _ui_graph_process_activate_action(uiGraphTop*, uiGraphNode*, uiGraphLink*, int x, int y, int flags);
int _ui_tree_dispatch_select(uiGraphTop*, int code);
}

// Scaled pixels (the display factor is 1 without a display).
inline int graph_scaled(int pixels) {
    return pixels;
}
inline bool graph_held(const uiGraphTop* g) {
    return g->hold_count > 0 || (g->flags & kGraphFrozen) != 0;
}
// A node's ring header as the ring walks see it: as the link it stands for.
inline uiGraphLink* graph_ring(uiGraphNode* n) {
    return reinterpret_cast<uiGraphLink*>(&n->ring);
}
inline const uiGraphLink* graph_ring(const uiGraphNode* n) {
    return reinterpret_cast<const uiGraphLink*>(&n->ring);
}
// Asks early for the hot line of the record `ahead` places past `r` (negative: before it). Nodes and
// links lie in their blocks in the order they were taken, which is the order the walks follow, so the
// memory waits of several records overlap instead of following one another. A prefetch never faults,
// whatever the address.
constexpr long kGraphPrefetchAhead = 8;
inline void graph_prefetch_at(const void* r, long offset) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(r) + static_cast<uintptr_t>(offset)));
}
inline void graph_prefetch(const uiGraphLink* l, long ahead) {
    graph_prefetch_at(l, ahead * long(sizeof(uiGraphLink)));
}
// A node's hot line and, with `links`, the line of its ring header and counts.
inline void graph_prefetch(const uiGraphNode* n, long ahead, bool links = false) {
    const long at = ahead * long(sizeof(uiGraphNode));
    graph_prefetch_at(n, at);
    if (links) {
        graph_prefetch_at(n, at + long(offsetof(uiGraphNode, ring)));
    }
}
// The children of `n` in its ring, asked for before a walk visits them one after another.
inline void graph_prefetch_children(const uiGraphNode* n) {
    for (const uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
         l = l->parent == n ? l->parent_next : l->child_next) {
        if (l->parent == n && l->child != n) {
            graph_prefetch(l->child, 0, true);
        }
    }
}

// At 100,000 nodes a release waits on memory for every record it reaches unless each is asked for
// some releases before. What releasing a node reads, in stages from the farthest to the nearest:
// each stage reads only lines that an earlier stage asked for, so no stage waits.
enum uiGraphReleaseStage : int {
    kReleaseRecord = 0,  // the node's two lines
    kReleaseDetail = 1,  // its detail record and its first link
    kReleaseOwned = 2,   // its name, label, Tree record, the first link's far end and detail
};
// How many releases before its own each stage is asked for.
constexpr size_t kReleaseStageAhead[] = {15, 11, 7};
// Asks for what releasing `n` reads in that stage. `n` is any record of the graph's blocks, in use
// or free: records are never given back while the graph lives.
void graph_prefetch_release(const uiGraphNode* n, int stage);

inline bool graph_real_colour(int c) {
    return c != -1 && c != 255;
}
