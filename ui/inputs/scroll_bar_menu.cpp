// The ScrollBar's context menu: which keys open it, its entries and their effects, and the seam to the
// popup menu pane that posts it.
#include "ui/inputs/scroll_bar_menu.h"

#include "msgcat/msg.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/inputs/detail/scroll_bar.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"

namespace scroll_bar {
namespace {

// The entry that moves the thumb to the menu's position rather than stepping by a key.
constexpr uint32_t kHere = 0;

struct Entry {
    const char* name;
    int32_t vertical_id;
    const char* vertical_label;
    int32_t horizontal_id;
    const char* horizontal_label;
    uint32_t vertical_key;
    uint32_t horizontal_key;
};

// Message ids are consecutive in the toolkit's message file: Scroll Here, Left Edge, Right Edge, Top,
// Bottom, Page Left, Page Right, Page Up, Page Down, Scroll Left, Scroll Right, Scroll Up, Scroll Down.
constexpr int32_t kFirstId = 0x1044083;
constexpr Entry kEntries[UI_SCROLLBAR_MENU_ENTRIES] = {
    {".ScrollBarHere", kFirstId, "Scroll Here", kFirstId, "Scroll Here", kHere, kHere},
    {".ScrollBarSep1", 0, nullptr, 0, nullptr, 0, 0},
    {".ScrollBarEnd1", kFirstId + 3, "Top", kFirstId + 1, "Left Edge", kEnd, kHome},
    {".ScrollBarEnd2", kFirstId + 4, "Bottom", kFirstId + 2, "Right Edge", kHome, kEnd},
    {".ScrollBarSep2", 0, nullptr, 0, nullptr, 0, 0},
    {".ScrollBarPage1", kFirstId + 7, "Page Up", kFirstId + 5, "Page Left", kPageUp, kPageDown},
    {".ScrollBarPage2", kFirstId + 8, "Page Down", kFirstId + 6, "Page Right", kPageDown, kPageUp},
    {".ScrollBarSep3", 0, nullptr, 0, nullptr, 0, 0},
    {".ScrollBarScroll1", kFirstId + 11, "Scroll Up", kFirstId + 9, "Scroll Left", kUp, kDown},
    {".ScrollBarScroll2", kFirstId + 12, "Scroll Down", kFirstId + 10, "Scroll Right", kDown, kUp},
};

ui_scrollbar_menu_poster poster = _ui_scrollbar_menu_pane_poster();

std::u16string Translated(int32_t id, const char* fallback) {
    char16_t* text = nullptr;
    if (msg_translate(id, &text) == 1 && text != nullptr && text[0] != 0) {
        return text;
    }
    std::u16string wide;
    for (const char* c = fallback; *c != '\0'; ++c) {
        wide.push_back(char16_t(uint8_t(*c)));
    }
    return wide;
}

// "Scroll Here": the thumb's middle comes to the menu's position, as a drag with the anchor at half
// the thumb would put it, and snaps to the grid.
void ScrollHere(DBHandle bar) {
    const int32_t at = Int(bar, uiattr::k_SelAnchorPos);
    const int32_t length = Int(bar, uiattr::k_MaxWidth) - Int(bar, uiattr::k_LeftPos) - Int(bar, uiattr::k_RightPos);
    const int32_t before = Int(bar, uiattr::kInteger);
    _ui_attr_modify(bar, uiattr::k_SelAnchorPos, length / 2, 0);
    DragThumbTo(bar, at, at);
    _ui_attr_modify(bar, uiattr::k_SelAnchorPos, at, 0);
    ValueNotify(bar);
    if (Int(bar, uiattr::kInteger) != before) {
        DropPendingUpdate(bar);
        Fire(bar, UI_UPDATE_ACTION);
    }
}

} // namespace

void OpenContextMenu(DBHandle bar, uint32_t key) {
    if (key == 0) {
        if (TrackView* track = TrackOf(bar); track != nullptr) {
            _ui_attr_modify(bar, uiattr::k_SelAnchorPos, Vertical(bar) ? track->last_y : track->last_x, 0);
        }
    }
    if (poster == nullptr) {
        return;
    }
    ui_scrollbar_menu_entry entries[UI_SCROLLBAR_MENU_ENTRIES];
    _ui_scrollbar_menu_entries(bar, key != 0, entries);
    poster(bar, entries, UI_SCROLLBAR_MENU_ENTRIES, key);
}

} // namespace scroll_bar

void _ui_scrollbar_menu_entries(DBHandle bar, bool opened_by_key, ui_scrollbar_menu_entry* entries) {
    const bool vertical = scroll_bar::Vertical(bar);
    for (int i = 0; i < UI_SCROLLBAR_MENU_ENTRIES; ++i) {
        const scroll_bar::Entry& e = scroll_bar::kEntries[i];
        entries[i].name = e.name;
        entries[i].separator = e.vertical_label == nullptr;
        entries[i].label = entries[i].separator ? std::u16string()
                           : vertical           ? scroll_bar::Translated(e.vertical_id, e.vertical_label)
                                                : scroll_bar::Translated(e.horizontal_id, e.horizontal_label);
        entries[i].sensitive = !(i == 0 && opened_by_key);
    }
}

int _ui_scrollbar_menu_activate(DBHandle bar, int index) {
    if (index < 0 || index >= UI_SCROLLBAR_MENU_ENTRIES || scroll_bar::kEntries[index].vertical_label == nullptr) {
        return -1;
    }
    const scroll_bar::Entry& e = scroll_bar::kEntries[index];
    const uint32_t kind = scroll_bar::Vertical(bar) ? e.vertical_key : e.horizontal_key;
    if (kind == scroll_bar::kHere) {
        scroll_bar::ScrollHere(bar);
        return 0;
    }
    // A key's step and its release: ARM, then UPDATE and DISARM as a pressed and released key gives.
    const uint32_t key = kind << UI_KEY_VALUE_SHIFT;
    scroll_bar::KeyStep(bar, key);
    scroll_bar::ReleaseKey(bar, key);
    return 0;
}

ui_scrollbar_menu_poster _ui_scrollbar_set_menu_poster(ui_scrollbar_menu_poster next) {
    const ui_scrollbar_menu_poster previous = scroll_bar::poster;
    scroll_bar::poster = next;
    return previous;
}
