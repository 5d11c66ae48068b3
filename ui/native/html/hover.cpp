// Pointer tracking over the documents drawn in the current frame: the list of drawn documents, the
// one hover state of the toolkit, link ids, the tool tip and context menu of the hovered box, and the
// link actions fired for the component under the pointer.
#include "ui/native/html/document.h"

#include "ui/native/html/paint.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop/help.h"
#include "ui/events/help_bubble.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/focus.h"

#include <cstdio>
#include <string>
#include <vector>

void _ui_html_free_document(uiHtmlDoc doc, int free_images);

namespace {

constexpr int32_t kNowhere = -0x8000;

struct Drawn {
    uiHtmlDoc doc;
    uiRect clip;
    int32_t origin_x, origin_y;
    int32_t released;
    int32_t free_images;
};

// All of it is the main thread's: pointer events come one at a time.
struct Hover {
    bool recording = false;
    int32_t offset_x = 0, offset_y = 0;
    uiHtmlBox* box = nullptr;
    DBHandle component = DB_NULL_HANDLE;
    int32_t x = kNowhere, y = kNowhere;
    // The link entered last, with its ONMOUSEMOVE text: owned copies, so that its exit can be fired
    // after its box is gone (a frame frees the documents released while listed).
    std::string entered_id, entered_move;
    bool help_override = false;
    std::vector<Drawn> drawn;
};

Hover& hover() {
    static Hover* state = new Hover;
    return *state;
}

bool empty(const char* text) {
    return text == nullptr || text[0] == 0;
}

bool live(DBHandle component) {
    return component != DB_NULL_HANDLE && component != 0 && db_key_is_valid(component) == 1;
}

void set_help_override(const char16_t* text) {
    if (char16_t* previous = _ui_help_set_override_text(text)) {
        freemem(previous);
    }
}

// Shows the box's TITLE as the help text and names its ONCONTEXTMENU pane for the right button; a box
// without them (or no box) clears them, so a link's title does not outlive the pointer's stay on it.
void show_tip_and_menu(const uiHtmlBox* box) {
    Hover& h = hover();
    if (box != nullptr && box->title != nullptr && box->title[0] != 0) {
        set_help_override(box->title);
        h.help_override = true;
        if (live(h.component)) {
            _ui_help_bubble_event(h.component, UI_HELP_MOVE);
        }
    } else if (h.help_override) {
        set_help_override(nullptr);
        h.help_override = false;
        if (live(h.component)) {
            _ui_help_bubble_event(h.component, UI_HELP_LEAVE);
        }
    }
    _ui_set_popup_menu_name(box == nullptr || empty(box->on_context_menu) ? nullptr : box->on_context_menu);
}

// The hovered box at a point of the component.
void hit_test(DBHandle component, int32_t x, int32_t y) {
    Hover& h = hover();
    h.component = component;
    h.x = x;
    h.y = y;
    const int32_t px = x - h.offset_x, py = y - h.offset_y;
    uiHtmlBox* found = nullptr;
    for (size_t i = h.drawn.size(); i-- > 0;) {
        const Drawn& d = h.drawn[i];
        if (px >= d.clip.x && py >= d.clip.y && px < d.clip.x + d.clip.width && py < d.clip.y + d.clip.height) {
            found = _ui_html_box_at(d.doc, px - d.origin_x, py - d.origin_y);
            break;
        }
    }
    h.box = found;
}

// Fires one link action; the result says whether the component has a callback for it.
int fire(DBHandle component, int action, const char* id, const char* script, bool must_be_registered) {
    if (empty(script) || !live(component)) {
        return 0;
    }
    const int registered = _ui_krn_action_is_set(component, action) == 1 ? 1 : 0;
    if ((registered == 0 && must_be_registered) || _ui_comp_can_get_input(component) != 1) {
        return 0;
    }
    _ui_attr_modify(component, uiattr::k_HTMLID, intptr_t(id != nullptr ? id : ""), 0);
    if (_ui_krn_has_attr(component, uiattr::k_HTMLAction) == 1) {
        _ui_attr_modify(component, uiattr::k_HTMLAction, intptr_t(script), 0);
    }
    // At once, so each callback reads the link its own action was fired for.
    _ui_krn_callback_with_data(component, action, 1);
    return registered;
}

} // namespace

const char* _ui_html_link_id(const uiHtmlBox* box) {
    if (box == nullptr) {
        return nullptr;
    }
    if (!empty(box->id)) {
        return box->id;
    }
    const bool titled = box->title != nullptr && box->title[0] != 0;
    if (!titled && empty(box->on_context_menu)) {
        return nullptr;
    }
    static char buffers[3][16];
    static int next = 0;
    char* out = buffers[next];
    next = (next + 1) % 3;
    std::snprintf(out, sizeof buffers[0], "::%d", box->number);
    return out;
}

void _ui_html_list_drawn(uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin) {
    Hover& h = hover();
    if (!h.recording || doc == nullptr || clip == nullptr) {
        return;
    }
    h.drawn.push_back(Drawn{doc, *clip, origin != nullptr ? origin->x : 0, origin != nullptr ? origin->y : 0, 0, 0});
}

void _ui_html_release_document(uiHtmlDoc* doc, int free_images) {
    if (doc == nullptr || *doc == nullptr) {
        return;
    }
    bool listed = false;
    for (Drawn& d : hover().drawn) {
        if (d.doc == *doc && d.released == 0) {
            // The first entry frees it; any later entry of the same document only goes with the list.
            d.released = listed ? 2 : 1;
            d.free_images = free_images;
            listed = true;
        }
    }
    if (!listed) {
        _ui_html_free_document(*doc, free_images);
    }
    *doc = nullptr;
}

void _ui_html_clear_hover(int32_t x, int32_t y) {
    Hover& h = hover();
    if (h.box != nullptr) {
        show_tip_and_menu(nullptr);
        h.box = nullptr;
    } else {
        h.component = DB_NULL_HANDLE;
        h.x = h.y = kNowhere;
    }
    std::vector<Drawn> listed;
    listed.swap(h.drawn);
    for (const Drawn& d : listed) {
        if (d.released == 1) {
            _ui_html_free_document(d.doc, d.free_images);
        }
    }
    h.offset_x = x;
    h.offset_y = y;
    h.recording = true;
}

void _ui_html_refresh_hover() {
    Hover& h = hover();
    h.recording = false;
    if (!live(h.component)) {
        return;
    }
    hit_test(h.component, h.x, h.y);
    show_tip_and_menu(h.box);
}

int _ui_html_hover_event(DBHandle component, int action, int32_t x, int32_t y) {
    Hover& h = hover();
    switch (action) {
    case UI_MOVE_ACTION:
    case UI_LBUTTON_ARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
        hit_test(component, x, y);
        break;
    case UI_ENTER_ACTION:
        _ui_html_clear_hover(0, 0);
        _ui_html_refresh_hover();
        h.box = nullptr;
        break;
    case UI_EXIT_ACTION:
        hit_test(component, kNowhere, kNowhere);
        break;
    default:
        h.box = nullptr;
        break;
    }
    const char* link = action == UI_ENTER_ACTION ? nullptr : _ui_html_link_id(h.box);
    const std::string id = link != nullptr ? link : "";
    // Callbacks run at once and may start a frame that frees the box: its texts are copied first.
    auto copy = [](const char* text) { return std::string(text != nullptr ? text : ""); };
    const std::string move = h.box != nullptr ? copy(h.box->on_move) : "";
    const std::string click = h.box != nullptr ? copy(h.box->on_click) : "";
    const std::string menu = h.box != nullptr ? copy(h.box->on_context_menu) : "";
    int result = 0;
    if (id != h.entered_id) {
        if (!h.entered_id.empty()) {
            if (h.help_override && live(component)) {
                _ui_help_bubble_event(component, UI_HELP_LEAVE);
            }
            _ui_set_popup_menu_name(nullptr);
            const std::string previous_id = h.entered_id, previous_move = h.entered_move;
            h.entered_id.clear();
            h.entered_move.clear();
            fire(component, UI_HTML_EXIT_ACTION, previous_id.c_str(), previous_move.c_str(), true);
        }
        if (id.empty()) {
            show_tip_and_menu(h.box);
            return 0;
        }
        h.entered_id = id;
        h.entered_move = move;
        show_tip_and_menu(h.box);
        result = fire(component, UI_HTML_ENTER_ACTION, id.c_str(), move.c_str(), true);
    } else {
        show_tip_and_menu(h.box);
    }
    if (!id.empty()) {
        if (action == UI_LBUTTON_ARM_ACTION) {
            result = fire(component, UI_HTML_ACTIVATE_ACTION, id.c_str(), click.c_str(), true);
        } else if (action == UI_RBUTTON_ARM_ACTION) {
            result = fire(component, UI_HTML_RBUTTON_ARM_ACTION, id.c_str(), menu.c_str(), false);
        }
    }
    return result;
}
