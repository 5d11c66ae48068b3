/*
 * Decides for each menu action whether it is raised at once or held as a record in one
 * process-wide list. Opening or choosing enters through _ui_krn_menu_callback, which appends to
 * that list when only the trail has an interest in the action. Closing enters through
 * _ui_krn_menu_closed, which either cuts the list back to before the menu's opening or queues a
 * CLOSE action. Whatever remains is later written in order or discarded as a whole, and both empty
 * the list. The order of the records therefore matters: it mirrors the nesting of the open menus.
 */
#include "ui/kernel/menu_actions.h"

#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/msg/msg.h"

#include <string>
#include <vector>

namespace {
namespace kept_back {

// One waiting trail line. The texts are owned copies, so they outlive the caller's array;
// with_texts is set for SELECT even if no texts were given, which makes Write record an empty
// selection.
struct Deferred {
    DBHandle component;
    int action;
    bool with_texts;
    std::vector<std::string> texts;
};

// Main thread only, as all action handling is.
std::vector<Deferred>& Records() {
    // Allocated on first use and never deleted, so no destructor empties the list at program exit.
    static auto* records = new std::vector<Deferred>;
    return *records;
}

bool Live(DBHandle key) {
    // A record can outlast its component, so a stored handle is checked again before it is used.
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

int ClassOf(DBHandle component) {
    return _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
}

// The menu a component stands for: a CascadeButton's child menu, a MenuPane itself.
DBHandle MenuOf(DBHandle component) {
    switch (ClassOf(component)) {
    case UI_CLASS_CASCADE_BUTTON: {
        const char* name = _ui_krn_cascade_menu_name(component);
        return name != nullptr && *name != 0 ? _ui_krn_find_menu(component, name) : DB_NULL_HANDLE;
    }
    case UI_CLASS_MENU_PANE:
        return component;
    default:
        return DB_NULL_HANDLE;
    }
}

// Only a trail line hangs on the action, and the trail would record it.
bool KeptBack(DBHandle component, int action) {
    if (!Live(component) || _ui_krn_is_virtual(component) || _ui_trail_playback_active() != 0 ||
        _ui_trail_tutorial_mode() != 0 || _ui_krn_action_is_set(component, action) != 0) {
        return false;
    }
    const DBHandle menu = MenuOf(component);
    // A null menu, such as that of a cascade button without a menu name, skips this test and
    // leaves the decision to the trail flags below.
    if (Live(menu) && _ui_attr_int_or(menu, uiattr::k_Changed, 0) != 0) {
        return false;
    }
    return _ui_trail_command_output_on(uint32_t(component)) == 1 &&
           _ui_krn_get_trail_flag(component, action) == 1;
}

int Write(const Deferred& record) {
    const DBHandle component = record.component;
    if (record.action != UI_SELECT_ACTION || !record.with_texts ||
        _ui_krn_has_attr(component, uiattr::k_SelectedNames) != 1) {
        return _ui_trail_write_action(uint32_t(component), record.action);
    }
    // The line tells the selection made then, not the one the menu holds now.
    char** current = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_SelectedNames, &current);
    // Copied before the attribute is overwritten, so restoring it does not depend on the retrieved
    // pointers.
    std::vector<std::string> kept;
    for (int i = 0; current != nullptr && i < count; ++i) {
        kept.emplace_back(current[i] != nullptr ? current[i] : "");
    }
    const auto store = [component](const std::vector<std::string>& texts) {
        // These pointers borrow from texts and the array lives only for this call; an empty list
        // is passed with count 0.
        std::vector<const char*> words;
        for (const std::string& text : texts) {
            words.push_back(text.c_str());
        }
        return _ui_attr_modify(component, uiattr::k_SelectedNames, intptr_t(words.data()), int(words.size()));
    };
    store(record.texts);
    // The result is held back until the present selection is restored, so a failed write restores
    // it too.
    const int written = _ui_trail_write_action(uint32_t(component), record.action);
    store(kept);
    return written;
}

} // namespace kept_back
} // namespace

extern "C" int _ui_krn_menu_callback(DBHandle component, int action, const char* const* selected, int count) {
    if (!kept_back::KeptBack(component, action)) {
        return _ui_krn_callback(component, action);
    }
    // These two steps happen at the time of the action; only the trail line waits.
    _ui_krn_keyboard_macro_rule(component, action);
    _ui_krn_notify_focus_of_action(component);
    kept_back::Deferred record{component, action, action == UI_SELECT_ACTION, {}};
    // A null entry becomes an empty text so that positions survive: "a", null, "b" is kept as
    // three texts.
    for (int i = 0; record.with_texts && selected != nullptr && i < count; ++i) {
        record.texts.emplace_back(selected[i] != nullptr ? selected[i] : "");
    }
    kept_back::Records().push_back(std::move(record));
    return 0;
}

extern "C" int _ui_krn_menu_closed(DBHandle component) {
    // A cascade button's menu is opened by SELECT, other components by OPEN, so the record to look
    // for depends on the class.
    const int opened =
        kept_back::ClassOf(component) == UI_CLASS_CASCADE_BUTTON ? UI_SELECT_ACTION : UI_OPEN_ACTION;
    bool kept_opening = false;
    for (const kept_back::Deferred& record : kept_back::Records()) {
        kept_opening = kept_opening || (record.component == component && record.action == opened);
    }
    DBHandle head = DB_NULL_HANDLE;
    int head_action = 0;
    // CLOSE is queued if it could not itself be kept back, if a dialog action is queued, or if the
    // opening is no longer in the list. This path leaves the records untouched.
    if (!kept_back::KeptBack(component, UI_CLOSE_ACTION) ||
        _ui_krn_queued_dialog_action(&head, &head_action) == 1 || !kept_opening) {
        const int write =
            _ui_trail_output_on() != 0 && _ui_krn_get_trail_flag(component, UI_CLOSE_ACTION) == 1;
        return _ui_krn_insert_action(component, UI_CLOSE_ACTION, write ? 1 : 0);
    }
    // Opened and closed without a choice: the trail need not show it. Lines kept back before the
    // opening belong to the menus still open around this one and wait for their own choice.
    _ui_krn_keyboard_macro_rule(component, UI_CLOSE_ACTION);
    _ui_krn_notify_focus_of_action(component);
    std::vector<kept_back::Deferred>& records = kept_back::Records();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].component == component && records[i].action == opened) {
            // Erases from the first matching opening to the end. With A SELECT, B SELECT, C OPEN
            // in the list, closing B leaves only A SELECT.
            records.erase(records.begin() + long(i), records.end());
            break;
        }
    }
    return 0;
}

extern "C" int _ui_krn_deferred_menu_actions(void) {
    // Records whose component has been deleted since still count here.
    return int(kept_back::Records().size());
}

extern "C" void _ui_krn_output_deferred_menu_actions(void) {
    std::vector<kept_back::Deferred> taken;
    // Taking the list first leaves it empty during the writes, so a record added meanwhile cannot
    // disturb this loop.
    taken.swap(kept_back::Records());
    for (const kept_back::Deferred& record : taken) {
        // Records of deleted components are dropped silently. A failed write is reported and the
        // loop goes on; the record is not put back.
        if (kept_back::Live(record.component) && kept_back::Write(record) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error writing action: %d, to trail, for component: %s",
                          "output_defered_action", record.action, _ui_msg_component_path(record.component));
        }
    }
}

extern "C" void _ui_krn_discard_deferred_menu_actions(void) {
    kept_back::Records().clear();
}
