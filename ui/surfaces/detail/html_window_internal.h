// What the HTMLWindow's files share: its class attributes, the document record, the window-level
// parts and the routines of each file that the others call.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/native/html/html_doc.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

struct uiGC;
struct uiView;

namespace htmlwin {

enum : int32_t {
    k_HTMLSelecting = 600,
    k_HTMLSelectingWords = 601,
    k_HTMLReplay = 602,
    k_HTMLMaxWidth = 616,
    k_HTMLMaxHeight = 617,
    k_HTMLX = 618,
    k_HTMLY = 619,
    k_HTMLWidth = 620,
    k_HTMLHeight = 621,
    k_HTMLHScrollPos = 622,
    k_HTMLHScrollMax = 623,
    k_HTMLHScrollHeight = 624,
    k_HTMLVScrollPos = 625,
    k_HTMLVScrollMax = 626,
    k_HTMLVScrollWidth = 627,
    k_HTMLEncoding = 628,
    k_HTMLCaretPos = 629,
    k_HTMLSelAnchorPos = 630,
    k_ListInnerShadow = 631,
    k_HTMLCursor = 648,
    k_HTMLDisplayTree = 680,
    k_HTMLObject = 681,
    k_HTMLScrollTimer = 682,
    k_HTMLDisplayList = 760,
};

// Refresh flags.
enum : int { kRefreshContent = 1, kRefreshHBar = 2, kRefreshVBar = 4, kRefreshLayout = 8, kRefreshAll = -1 };

// The document of `_HTMLDisplayTree`: the renderer's boxes in document order (the display items), the
// plain text with the start of each text run in it, and the folder that links and images resolve in.
struct Document {
    uiHtmlDoc doc = nullptr;
    std::vector<uiHtmlBox*> items;
    std::u16string text;
    std::vector<int64_t> run_start; // offset in `text` of each run
    std::vector<int32_t> run_item;  // item index of each run
    std::string base_dir;           // empty: nothing resolves
};

// The window level: {frame view, content view, frame view}.
struct Parts {
    uiView* frame = nullptr;
    uiView* content = nullptr;
    uiView* frame_again = nullptr;
};

int Int(DBHandle w, int attribute);
void Set(DBHandle w, int attribute, intptr_t value);
bool Managed(DBHandle w);
Parts* PartsOf(DBHandle w);

// Document life (class file).
Document* htmlwin_document(DBHandle w); // built on demand; null when the text gives none
Document* CurrentDocument(DBHandle w);
void htmlwin_release_document(DBHandle w, bool reset);
uiHtmlBox* Item(DBHandle w, int32_t index);
int32_t ItemCount(DBHandle w);
// The link of an item that resolves (a fragment, or a file below the document's folder), else null.
const char* LiveLink(DBHandle w, const uiHtmlBox* item);
int htmlwin_activate_link(DBHandle w, bool with_action);
// The selected text, plain or as markup; empty without a selection.
std::u16string SelectionText(DBHandle w, bool rich);
int ModifyItemVisible(DBHandle w, const char* name);

// Input (input file).
int htmlwin_event(DBHandle w, int code, uint32_t time, uint32_t keys, int32_t x, int32_t y);
int htmlwin_key(DBHandle w, uint32_t key, bool redraw);
int htmlwin_move_focus(DBHandle w, DBHandle from, int key);
int htmlwin_focus_next_link(DBHandle w, bool forward, bool show);
int htmlwin_create_views(DBHandle w);
void htmlwin_view_modify(DBHandle w, int attribute);
void htmlwin_destroy_views(DBHandle w);
void htmlwin_invalidate(DBHandle w);
void InvalidateFrame(DBHandle w);
void KillScrollTimer(DBHandle w);

// Scrolling, layout and drawing (draw file).
int htmlwin_scroll_h(DBHandle w, int code, int count, int position, bool redraw);
int htmlwin_scroll_v(DBHandle w, int code, int count, int position, bool redraw);
void htmlwin_show_item(DBHandle w, int32_t index, int percent, bool redraw);
void htmlwin_refresh(DBHandle w, int flags);
// The state the frame part is drawn in: 4 insensitive, 1 highlighted, else the focus component's state.
int htmlwin_frame_state(DBHandle w, int part);
void htmlwin_create_scrollbars(DBHandle w, bool create);
void htmlwin_layout(DBHandle w);
// The content and bar rectangles of a component of the given size, relative to it; the answer has 1
// for a horizontal bar shown, 2 for a vertical one (an empty rectangle for a bar not shown).
int htmlwin_compute_rects(DBHandle w, const ui_krn_rect& component, ui_krn_rect* content, ui_krn_rect* hbar,
                          ui_krn_rect* vbar, bool layout);
void SetDecorations(DBHandle w);
// The frame and the content's background; without a frame part in the look the parent's background
// is drawn when a paint record is given (a background draw), else the face colour (the view's paint).
void htmlwin_draw_frame(DBHandle w, uiGC* gc, int origin_x, int origin_y, void* paint = nullptr);
void htmlwin_draw_content(DBHandle w, uiGC* gc, int x, int y, int width, int height);
void FillSlots(ui_inst_methods* methods);

} // namespace htmlwin
