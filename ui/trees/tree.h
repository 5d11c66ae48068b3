// The Tree: a hierarchical list over the graph layer. Each item is a graph node with a small record of
// its cells, each item class a node type; columns shown beside the tree pane form the attribute window.
// The tree data below is what the Tree's `_Tree` attribute holds from creation on; it owns the graph.
#pragma once

#include "ui/resources/db/db.h"
#include "ui/trees/graph.h"
#include "ui/trees/graph_sysdep.h"

#include <string>
#include <unordered_map>

#include <cstdint>
#include <vector>

struct uiGC;
struct uiRect;
struct TreeData;

// Class-specific attribute ids of the Tree.
enum : int32_t {
    k_TreeDragging = 600,
    k_FocusColumn = 616,
    k_Tree = 680,
    k_TreeSelectTimer = 681,
    k_DependentData = 682,
    k_InitSelectedColumns = 696,
};

// Column flags.
enum : int32_t {
    kColumnHeader = 0x1,
    kColumnDefault = 0x2,
    kColumnVisible = 0x4,
    kColumnResizable = 0x8,
    kColumnPressed = 0x10,
    kColumnMenuPosted = 0x20,
};

struct TreeColumn {
    TreeColumn* next = nullptr;
    TreeColumn* prev = nullptr;
    char* name = nullptr;
    char16_t* title = nullptr;
    int32_t width_chars = 10; // -1: fit to the title
    int32_t width_pixels = 0;
    int32_t justification = 2; // 1 left, 2 centre, 3 right
    int32_t sort_arrow = 0;
    int32_t foreground = -1, background = -1;
    DBHandle popup_menu = DB_NULL_HANDLE;
    char* child_menu = nullptr;
    int32_t flags = kColumnVisible | kColumnResizable;
};

// Spec mask bits.
enum : uint32_t {
    kColTitle = 0x1,
    kColWidthChars = 0x2,
    kColVisible = 0x4,
    kColJustification = 0x8,
    kColWidthPixels = 0x10,
    kColWidthFactor = 0x20,
    kColPopupMenu = 0x40,
    kColChildMenu = 0x80,
    kColRelative = 0x100,
    kColSortArrow = 0x200,
    kColResizable = 0x400,
    kColBackground = 0x800,
    kColForeground = 0x1000,
    kColBefore = 0x2000,
};

struct TreeColumnSpec {
    const char* name = nullptr;
    const char* relative_to = nullptr;
    const char16_t* title = nullptr;
    int32_t width_chars = 0;
    int32_t visible = 0;
    int32_t resizable = 0;
    int32_t justification = 0;
    int32_t sort_arrow = 0;
    int32_t foreground = -1, background = -1;
    DBHandle popup_menu = DB_NULL_HANDLE;
    const char* child_menu = nullptr;
    int32_t width_pixels = 0;
    double width_factor = 0.0;
    int32_t operation = 1; // 1 create, 2 modify, 3 obsolete inquire
    uint32_t mask = 0;
    // Inquiry results (owned by the caller).
    std::u16string title_out;
    // The text of a title given as a message id; `title` points into it.
    std::u16string title_text;
};

struct TreeCell {
    TreeColumn* column = nullptr;
    char16_t* label = nullptr;
    char* link = nullptr;
    char16_t* help_text = nullptr;
    int32_t sensitive = 1;
    int32_t foreground = -1, background = -1;
    int32_t font_style = 0;
};

enum : int32_t { kTreeNodeRedraw = 0x1 };

struct uiTreeNode {
    uiGraphNode* node = nullptr;
    uiTreeNode* next = nullptr; // free list or row redraw queue
    std::vector<TreeCell> cells;
    int32_t flags = 0;
};

constexpr int32_t kTreeNodeBlockType = 1234;

struct uiTreeNodeBlock {
    uiTreeNodeBlock* next = nullptr;
    int32_t type = kTreeNodeBlockType;
    int32_t sequence = 0;
    int32_t node_count = 0;
    int32_t node_size = static_cast<int32_t>(sizeof(uiTreeNode));
    uiTreeNode* nodes = nullptr;
};

// Layout flags of the tree data.
enum : int32_t {
    kTreeAttrWindow = 0x2,
    kTreeRedrawAllRows = 0x4,
    kTreeColumnLayout = 0x8,
    kTreeMultiCellHighlight = 0x10,
    kTreeAlternateColours = 0x20,
};

struct TreeCellComponent {
    DBHandle component = DB_NULL_HANDLE;
    uiGraphNode* node = nullptr;
    TreeColumn* column = nullptr;
};

constexpr int32_t kSashUnplaced = -32768;
constexpr int32_t kSashFit = -65536;

// The sizes of texts measured in one row layout: an open table (a power of two long, at most half
// full) whose entries from an earlier layout count as free, so that ending a layout clears nothing.
struct TreeTextSizes {
    struct Entry {
        uint32_t layout = 0; // the layout that kept it; 0 for none
        uint32_t hash = 0;
        uint32_t offset = 0, length = 0; // its text in `texts`
        int32_t width = 0, height = 0;
    };
    std::vector<Entry> entries;
    std::u16string texts;
    uint32_t layout = 1;
    uint32_t count = 0;
};

struct TreeData {
    // Type-ahead: the characters typed so far and when the last came.
    std::u16string typed_keys;
    uint32_t typed_time = 0;
    int32_t block_count = 0;
    int32_t node_capacity = 0;
    int32_t nodes_in_use = 0;
    uiTreeNodeBlock* block_list = nullptr; // oldest first
    uiTreeNodeBlock* block_last = nullptr; // where the next block joins the list
    uiTreeNode* free_nodes = nullptr;
    uiTreeNode* redraw_queue = nullptr;
    int32_t redraw_count = 0;
    uiGraphTop* graph = nullptr;
    uiGraphNode* root = nullptr;
    TreeColumn columns; // the list header
    int32_t column_count = 0;
    uiGraphNode* last_entered_node = nullptr;
    TreeColumn* last_entered_column = nullptr;
    std::vector<TreeCellComponent>* cell_components = nullptr;
    int32_t h_offset = 0, h_max = 0, h_prev_width = 0;
    int32_t pane_width = 0;
    int32_t columns_width = 0;
    int32_t v_scroll_side = 1;
    int32_t h_scroll_mode = 4;
    int32_t sash_percent = 50;
    int32_t expander_width = 0;
    int32_t layout_flags = 0;
    int32_t sash_position = kSashUnplaced;
    // What the layout reads beside the graph.
    DBHandle component = DB_NULL_HANDLE;
    int32_t child_indent = 3;
    // Within one layout walk: the parent whose children's widest measure was found, and that width.
    const uiGraphNode* auto_indent_parent = nullptr;
    int32_t auto_indent = 0;
    int32_t attr_layout_running = 0;
    // The font of a row layout, read once for all its rows; outside a layout each measure reads it.
    DBHandle layout_font = DB_NULL_HANDLE;
    bool layout_font_read = false;
    // The sizes of the texts that layout has measured in that font (rows often repeat a label).
    TreeTextSizes layout_sizes;
    int32_t scrollbar_cb_running = 0;
    int32_t tree_width = 0; // the tree area's width
    int32_t creation_hold = 0; // the hold taken at creation is still on
    int32_t unrealize_hold = 0; // unrealized: changes queue until the next resize realizes it
    int32_t header_row_height = 0; // measured when managed; 0 before
    // A header border being dragged: the column's position (-1 the sash, -2 none), where the press
    // was and where the pointer is.
    int32_t header_resize = -2, header_resize_x = 0, header_resize_to = 0;
    TreeColumn* header_pressed = nullptr; // the header a press holds down
    // The column selection saved when a range selection of headers began.
    // Set while a collapse of the root that walked every node of the graph ends its hold: only the
    // root is shown then, so the row layout knows the extents without a walk over every node.
    bool only_root_shown = false;
    uiGraphPages node_pages; // where the node blocks lie, freed with the tree data
    // What the last whole walk of the row layout placed the rows by. While a realize that changes none
    // of it runs over a layout nothing has asked to redo, the rows stand as they are (`rows_stand`).
    struct PlacedRows {
        bool known = false;
        uiGraphNode* root = nullptr;
        int32_t x = 0, child_indent = 0, expander_width = 0;
        int32_t row_height = 0, min_node_width = 0, char_width = 0, line_height = 0;
        bool expanders = false;
        uiGraphTextMeasureFn measure = nullptr;
        bool operator==(const PlacedRows&) const = default;
    } placed_rows;
    bool rows_stand = false;
    // What the last walk of the row layout placed: the shown rows it reached, and whether each of them
    // hangs from one parent link (the root from none) with only the root's row hidden. When it reached
    // every shown node so, the rows lie in display order top to bottom, each once.
    int32_t rows_placed = 0;
    bool rows_one_tree = false;
    uint64_t rows_walks = 0; // counts the walks that placed rows
    // Those rows in display order, made by the first paint after the walk that placed them: for each
    // its parent's place, its next shown sibling's and that of the nearest row at or above it (itself
    // or an ancestor) with a next shown sibling, or -1.
    struct RowIndex {
        uint64_t walk = 0; // rows_walks when made; 0: none
        bool usable = false;
        std::vector<uiGraphNode*> rows;
        std::vector<uiGraphLink*> links; // from each row's parent
        std::vector<int32_t> parent, next, up;
    } row_index;
    // Set while an expansion of every level under the root ends its hold: the row layout then expands
    // as it places the rows.
    bool expand_in_layout = false;
};

// Tree data, nodes (the records behind every graph node) and the row redraw queue.
TreeData* _ui_tree_alloc_tree_data();
void _ui_tree_free_tree_data(TreeData** data);
uiTreeNode* _ui_tree_node_tree_alloc(TreeData* data, uiGraphNode* node);
void _ui_tree_node_tree_free(uiGraphTop* graph, uiGraphNode* node);
// The tree data of a Tree (null for none), kept from the last read until the store's epoch for it
// moves; the same read from the store every time; and the tree data of a graph.
TreeData* tree_data_of(DBHandle component);
TreeData* tree_data_of_stored(DBHandle component);
TreeData* tree_data_of_graph(const uiGraphTop* graph);
// The component a graph was created for as a handle; DB_NULL_HANDLE for a bare graph.
inline DBHandle graph_component(const uiGraphTop* g) {
    return g->component != nullptr ? DBHandle(uintptr_t(g->component)) : DB_NULL_HANDLE;
}
// The record behind a graph node, made when the node has none yet.
uiTreeNode* tree_node_of(TreeData* data, uiGraphNode* node);

// The class.
int _ui_tree_get_methods(DBHandle class_key, struct ui_class_methods*, struct ui_creation_methods*,
                         struct ui_inst_methods*);

// Creation, realization and destruction.
int _uiGraphCreate(DBHandle component, TreeData* data);
int _uiGraphDestroy(DBHandle component, TreeData* data);
int _uiTreeCreate(DBHandle component);
void* _uiTreeRealize(void* parent, DBHandle component);
int _uiTreeDestroy(DBHandle component);
int tree_scrollbar_cb(DBHandle component, int bar);
int _ui_graph_collect_names(uiGraphNode* node, std::vector<std::string>* names);

// The column list.
int _ui_tree_col_create(TreeData*, const TreeColumnSpec*);
int _ui_tree_col_delete(TreeData*, const char* name);
int _ui_tree_col_order(TreeData*, const char* anchor, const char* const* names, int count);
int _ui_tree_col_modify(TreeData*, const TreeColumnSpec*);
int _ui_tree_col_inquire(TreeData*, TreeColumnSpec*);
int ui_tree_col_insert_start(TreeData*, TreeColumn*);
int ui_tree_col_insert_end(TreeData*, TreeColumn*);
int _ui_tree_col_insert_after(TreeData*, TreeColumn*, TreeColumn* anchor);
int _ui_tree_col_insert_before(TreeData*, TreeColumn*, TreeColumn* anchor);
int ui_tree_col_unlink(TreeData*, TreeColumn*);
int _ui_tree_col_delete_all(TreeData*);
TreeColumn* _ui_tree_col_find(TreeData*, const char* name);
TreeColumn* _ui_tree_col_default(TreeData*);
// Each column's pixel width from its width in characters; the visible columns' total.
void tree_measure_columns(TreeData* data);
int _ui_tree_col_offset(TreeData*, const TreeColumn*);
int _ui_tree_col_shown_width(TreeData*, const TreeColumn*);
int _ui_tree_col_relayout(TreeData*);
int modify_tree_col(TreeData*, TreeColumn*, const TreeColumnSpec*);
// The names of the columns in list order, the default column included.
std::vector<std::string> tree_column_names(TreeData*);

// Cells.
TreeCell* _ui_tree_find_cell(std::vector<TreeCell>* cells, const TreeColumn* column);
int _ui_tree_get_cell_attr(TreeData*, uiGraphNode*, TreeColumn*, int attribute, void* out);
int _ui_tree_set_cell_attr(TreeData*, uiGraphNode*, TreeColumn*, int attribute, intptr_t value);
int _ui_tree_has_visible_columns(TreeData*);
int _ui_tree_cell_selected(TreeData*, const char* node, const char* column);
int _ui_tree_cell_is_highlighted(TreeData*, uiGraphNode*, TreeColumn*);
DBHandle _ui_tree_cell_component(DBHandle component, const char* node, const char* column);
int _ui_tree_set_cell_selected(TreeData*, const char* node, const char* column);
// {attribute, value} pairs; inquiry values are written through the pointers the pairs carry.
struct TreeCellPair {
    int32_t attribute;
    intptr_t value;
};
int tree_cell_inquire(DBHandle component, const char* node, const char* column, const TreeCellPair* pairs,
                      int count);
int tree_cell_modify(DBHandle component, const char* node, const char* column, const TreeCellPair* pairs,
                     int count);

// Node types.
struct ui_tree_ntype_op_t {
    const char* name = nullptr;
    const char16_t* help_text = nullptr;
    const char16_t* prefix = nullptr;
    const char16_t* append = nullptr;
    const char* expanded_image = nullptr;
    const char* collapsed_image = nullptr;
    uint32_t mask = 0; // 1 help text, 2 prefix, 4 append, 8 expanded image, 16 collapsed image
};
int _ui_tree_add_nodetype_op(DBHandle component, const ui_tree_ntype_op_t*);
int _ui_tree_modify_nodetype_op(DBHandle component, const ui_tree_ntype_op_t*);
// Inquiry results are new copies the caller frees (delete[]).
int _ui_tree_inquire_nodetype_op(DBHandle component, ui_tree_ntype_op_t*);
int _ui_tree_delete_nodetype_op(DBHandle component, const char* const* name);

// Pane geometry, the sash and the scroll bars.
int _ui_tree_has_header(TreeData*);
void _ui_tree_pane_rects(DBHandle component, const uiRect* size, uiRect* tree, uiRect* header, uiRect* attr,
                         uiRect* attr_header, TreeData*);
int _ui_tree_layout_sash(TreeData*, int left, int width);
int _ui_tree_layout_attr_window(TreeData*, int recompute);
void _ui_tree_expander_rect(uiGraphTop*, uiGraphNode*, int* x, int* y, int* width, int* height);
int _ui_tree_layout_rows(uiGraphTop*);
int _ui_tree_request_resize(DBHandle component);
int tree_place_node(TreeData*, uiGraphNode*, int x, int* y);
// Around a realize of a Tree already laid out: whether its rows stand as placed (nothing held, no
// relayout asked for, no redraw queued, a whole walk placed them), and, after the realize, letting the
// relayout it asks for keep them when it changed nothing they were placed by.
bool tree_rows_placed_and_settled(TreeData*);
void tree_rows_stand_through_realize(TreeData*, bool stand);
// Whether expanding every level under `n` may be left to the row layout the expansion's hold ends
// with: `n` is the shown, collapsed root of a Tree held by nothing else.
bool tree_expands_in_layout(TreeData*, uiGraphNode* n);
uiGraphNode* tree_first_visible_node(uiGraphTop*);
int tree_area_redraw(uiGraphTop*, int x1, int y1, int x2, int y2);
// Queues the node's row and those below it that the area {x1, y1, x2, y2} shows, with the links up to
// them; 0 once a row below the area was reached.
int tree_area_redraw_node(uiGraphTop*, uiGraphNode*, const int area[4]);
// The deepest node reached from the node by following, level by level, the last shown child whose row
// starts above the view's top.
uiGraphNode* tree_top_node_from(uiGraphTop*, uiGraphNode*);
// The widest measure among the node and its siblings under its first parent (the node's own for the
// root): the indent of their children when TreeChildIndent is negative.
int tree_auto_indent(uiGraphTop*, uiGraphNode*);
const uiGraphNode* tree_previous_placed_sibling(const uiGraphLink*);
TreeColumn* tree_column_at_width(TreeData*, int width);
// The Tree's layout after a size change: scroll bars, sash, panes.
// _ListItemHeight: the top decoration and the header row.
void tree_set_item_height(DBHandle component);
int tree_relayout(DBHandle component, int recompute);

// Expanding, collapsing and row redraws.
using TreeWalkFn = int (*)(TreeData*, uiGraphTop*, uiGraphNode*, intptr_t value);
int _ui_tree_walk_subtree(TreeData*, uiGraphTop*, uiGraphNode*, TreeWalkFn, intptr_t value);
int _ui_tree_expand_one(TreeData*, uiGraphTop*, uiGraphNode*, int expand);
// A node a walk reached and the link it reached it by, from its parent's ring (null: the walk's first
// node, or any node under the tests' switch).
struct TreeWalkStep {
    uiGraphNode* node;
    uiGraphLink* via;
};
// The nodes from a walk's first node down to the one it stands on, each marked while it is there, so
// that a link leading back to one of them (a node linked under itself or under a descendant) is not
// followed round the loop. A walk of this kind does not run inside another one.
class TreeWalkPath {
public:
    TreeWalkPath() = default;
    TreeWalkPath(const TreeWalkPath&) = delete;
    TreeWalkPath& operator=(const TreeWalkPath&) = delete;
    ~TreeWalkPath() { Leave(0); }
    // The node stands at the depth (0 for the walk's first node); the nodes below that depth leave.
    void Enter(uiGraphNode* n, size_t depth) {
        Leave(depth);
        n->flags |= kNodeOnWalkPath;
        nodes_.push_back(n);
    }
    // The depth of the children of the node the walk stands on.
    size_t below() const { return nodes_.size(); }
    static bool On(const uiGraphNode* n) { return (n->flags & kNodeOnWalkPath) != 0; }

private:
    void Leave(size_t depth) {
        while (nodes_.size() > depth) {
            nodes_.back()->flags &= ~kNodeOnWalkPath;
            nodes_.pop_back();
        }
    }
    std::vector<uiGraphNode*> nodes_;
};
// _ui_tree_expand_one for a node a walk reached by `via`; with `children`, each child shown or hidden
// joins it in child order.
int tree_expand_one_via(uiGraphNode*, int expand, uiGraphLink* via, std::vector<TreeWalkStep>* children);
int _ui_tree_expand_node(TreeData*, uiGraphNode*, int all_levels);
int _ui_tree_collapse_node(TreeData*, uiGraphNode*);
void _ui_tree_begin_hold(TreeData*);
void _ui_tree_end_hold(TreeData*);
int _ui_tree_redraw_row(TreeData*, uiTreeNode*);
void _ui_tree_redraw_all_rows(TreeData*);
int _ui_tree_refresh_alternate_colours(TreeData*);
int _ui_tree_queue_rows_in_range(TreeData*, int y0, int y1);
int tree_get_viewable_nodes(DBHandle component, const char* first, const char* last,
                            std::vector<std::string>* names);
int _ui_tree_ancestors_expanded(uiGraphNode*);
int _ui_tree_is_ancestor(uiGraphNode* candidate, uiGraphNode* node);
uiGraphNode* _ui_tree_first_parent(uiGraphNode*);
// Puts a tree node on the row redraw queue (marked), unless it is marked already.
// Queues the row for the attribute window: the former queue head; null when it was queued already, the
// graph when there is no attribute window or the row is hidden.
void* tree_queue_row(TreeData*, uiTreeNode*);
// The check images from `Unselected_image`, `Selected_image` and `Dont_care_image` (the check
// button's own for an empty name), kept in the graph with the box size: the unchecked image's, or with
// `largest` the largest of the three.
void tree_find_check_images(DBHandle tree, uiGraphTop* g, bool largest);
// Measures the node again: its cached width cleared, the node-changed callback run, a shown node queued.
int tree_remeasure_node(uiGraphTop* g, uiGraphNode* n);
// Takes a tree node off the row redraw queue; the consistency of its mark is reported.
void tree_unqueue_row(TreeData*, uiTreeNode*);

// Link styles, the expander hit test and lookups by position.
int _ui_tree_link_redraw(uiGraphTop*, uiGraphLink*, int draw);
int _ui_tree_boxlink_redraw(uiGraphTop*, uiGraphLink*, int draw);
int _ui_tree_link_arrow_redraw(uiGraphTop*, uiGraphLink*, int draw);
int _ui_tree_95link_redraw(uiGraphTop*, uiGraphLink*, int draw);
uiGraphNode* _ui_tree_expander_at(uiGraphTop*, int x, int y);
uiGraphNode* _ui_tree_node_at(uiGraphTop*, int x, int y);
uiGraphNode* _ui_tree_last_visible_node(uiGraphTop*);
bool tree_shows_expander(const uiGraphNode*);

// Drawing.
struct TreeDrawContext;
int _ui_tree_draw_node(TreeDrawContext*, uiGC*, int draw_focus, uiGraphNode*);
int _ui_tree_draw_attr_row(TreeDrawContext*, uiGC*, int draw_focus, uiTreeNode*);
int _ui_tree_draw_attr_background(TreeDrawContext*, int with_columns, uiGC*, const uiRect*);
int _ui_tree_draw_link_points(uiGraphLink*, uiGC*, const uiGraphPoint* points, int count);
// The draw state of a row (0 normal, 1 hot, 2 selected, 3 focused, 4 disabled, 5 hot selected,
// 6 focused selected).
int tree_row_state(DBHandle component, uiGraphNode*, int has_focus, int draw_focus);
// The image a row shows without a Bitmap of its own: its type's expanded or collapsed image.
const char* tree_node_image_name(const uiGraphNode*);
// The colour of a row's text in the draw state.
int32_t tree_node_text_colour(DBHandle component, const uiGraphNode*, int state, int32_t tree_foreground);
// The layout flags of the Tree's texts by its RichText: 0 plain, rich text or HTML.
uint32_t tree_text_flags(const uiGraphTop*);
// The font changed by the node's font style, its two link bits 0xC000 left out; the font itself
// without a node or a style.
DBHandle tree_node_font(DBHandle font, const uiGraphNode*);
// The font changed by a node's or a cell's font style bits, 0xC000 left out.
DBHandle tree_styled_font(DBHandle font, int32_t font_style);
