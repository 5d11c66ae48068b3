// The TextArea's trail data: INPUT and UPDATE carry Value, or in the key-definition mode at trail
// output level 2 the change list of the edits since the last line; MOVE, KEY and ACTIVATE use the
// kernel's readers and writers. A change list read back is replayed as edits.
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/text_area_change_list.h"

#include "coretools/bind.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

constexpr int kIntType = 1;
constexpr int kWideType = 4;

} // namespace

int textarea_read_change_list(const char16_t** cursor, std::vector<textarea_change_item>* items,
                              std::string* failure, int* failed_item) {
    ui_trail_value value;
    *failed_item = 0;
    if (_ui_trail_read_value_by_type(&value, cursor, kIntType) < 1 || value.ints.empty()) {
        *failure = "%s: Failed to read item count";
        return -1;
    }
    const int32_t count = value.ints[0];
    if (count < 1) {
        return 0;
    }
    // The count is not trusted for a reservation: items are only kept as they are read.
    for (int32_t i = 0; i < count; ++i) {
        textarea_change_item item;
        int32_t* const fields[3] = {&item.sel_start, &item.sel_end, &item.insertpt};
        const char* const names[3] = {"%s: Failed to read item %d sel_start", "%s: Failed to read item %d sel_end",
                                      "%s: Failed to read item %d insertpt"};
        for (int f = 0; f < 3; ++f) {
            value = {};
            if (_ui_trail_read_value_by_type(&value, cursor, kIntType) < 1 || value.ints.empty()) {
                *failure = names[f];
                *failed_item = int(i);
                return -1;
            }
            *fields[f] = value.ints[0];
        }
        value = {};
        if (_ui_trail_read_value_by_type(&value, cursor, kWideType) < 1 || value.wide_texts.empty()) {
            *failure = "%s: Failed to read item %d text";
            *failed_item = int(i);
            return -1;
        }
        item.text = value.wide_texts[0];
        items->push_back(std::move(item));
    }
    return count;
}

bool textarea_change_range(const textarea_change_item& item, int caret, int length, bool modal, int* start,
                           int* end) {
    const auto clamp = [&](int64_t p) { return int(std::clamp<int64_t>(p, 0, length)); };
    const int64_t sel_start = item.sel_start;
    const int64_t sel_end = item.sel_end;
    if (!modal) {
        *start = clamp(sel_start);
        *end = clamp(sel_end);
        if (*end < *start) {
            std::swap(*start, *end);
        }
        return true;
    }
    if (!item.text.empty()) {
        return false;
    }
    const int64_t at = caret;
    if (item.insertpt == 1) {
        *start = clamp(std::max<int64_t>(at + sel_start - sel_end, 0));
        *end = clamp(at);
    } else {
        *start = clamp(at);
        *end = clamp(at + sel_end - sel_start);
    }
    if (*end < *start) {
        std::swap(*start, *end);
    }
    return true;
}

void textarea_record_change(std::vector<textarea_change_item>* list, int start, int end, int insertpt,
                            const std::u16string& text) {
    if (!list->empty()) {
        textarea_change_item& last = list->back();
        if (start == end && int64_t(start) == int64_t(last.sel_end) + 1 && insertpt == last.insertpt) {
            last.text += text;
            last.sel_end += int32_t(text.size());
            return;
        }
    }
    list->push_back({text, start, end, insertpt});
}

namespace textarea {

namespace trail {

using namespace uiattr;

std::unordered_map<uint32_t, std::vector<textarea_change_item>>& Lists() {
    static auto* lists = new std::unordered_map<uint32_t, std::vector<textarea_change_item>>;
    return *lists;
}

// The application's key-definition mode, bound by name; looked up once.
bool KeyDefinitionMode() {
    using mode_fn = int (*)();
    static const mode_fn bound = ozm_is_bound("mapkey_definition_mode") != 0
                                     ? reinterpret_cast<mode_fn>(ozm_call("mapkey_definition_mode"))
                                     : nullptr;
    return bound != nullptr && bound() != 0;
}

int OutputLevel(DBHandle ta) {
    if (_ui_trail_recording_on() == 0) {
        return 0;
    }
    if (_ui_krn_has_attr(ta, kTrailOutput) == 1) {
        return Int(ta, kTrailOutput);
    }
    const DBHandle device = _ui_krn_get_real_device(ta);
    return device != DB_NULL_HANDLE ? _ui_attr_retrieve_int(device, kTrailOutput) : 0;
}

int WriteChangeList(DBHandle ta) {
    std::vector<textarea_change_item>& list = Lists()[uint32_t(ta)];
    ui_trail_value value;
    value.count = 1;
    value.ints = {int32_t(list.size())};
    int result = _ui_trail_write_value_by_type(value, kIntType, 1, list.empty() ? 1 : -1);
    for (size_t i = 0; i < list.size() && result == 0; ++i) {
        const textarea_change_item& item = list[i];
        for (const int32_t field : {item.sel_start, item.sel_end, item.insertpt}) {
            value = {};
            value.count = 1;
            value.ints = {field};
            result = result == 0 ? _ui_trail_write_value_by_type(value, kIntType, 0, -1) : result;
        }
        value = {};
        value.count = 1;
        value.wide_texts = {item.text};
        result = result == 0 ? _ui_trail_write_value_by_type(value, kWideType, 0, i + 1 == list.size() ? 1 : -1)
                             : result;
    }
    list.clear();
    return result;
}

int ReadChangeList(DBHandle ta, const char16_t* data) {
    static const char* const kCaller = "textarea_trl_get_change_list";
    std::vector<textarea_change_item> items;
    std::string failure;
    int failed_item = 0;
    const int count = textarea_read_change_list(&data, &items, &failure, &failed_item);
    const bool modal = _ui_modal_hook_active() != 0;
    for (const textarea_change_item& item : items) {
        int start = 0;
        int end = 0;
        if (textarea_change_range(item, Int(ta, k_CaretPos), text_length(ta), modal, &start, &end)) {
            set_selection(ta, start, end);
        }
        if (insert_text(ta, item.text, 1, 1, item.insertpt != 0 ? 1 : 0) != 0) {
            mark_changed(ta);
            redraw(ta, kRelayout);
        }
    }
    if (count < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, failure.c_str(), kCaller, failed_item);
        return -1;
    }
    return 0;
}

// A rich-text area's recorded value is its markup, given back through the class's modify.
int ReadRichValue(DBHandle ta, const char16_t* data) {
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, &data, kWideType) < 1 || value.wide_texts.empty()) {
        return -1;
    }
    const char16_t* current = Wide(ta, kRichValue);
    if (current == nullptr || value.wide_texts[0] != current) {
        _ui_krn_class_modify(ta, kRichValue, reinterpret_cast<intptr_t>(value.wide_texts[0].c_str()), 0);
    }
    Set(ta, k_TextChanged, 1);
    return 0;
}

} // namespace trail

using namespace trail;

bool records_changes(DBHandle ta) {
    return Int(ta, kPassword) == 0 && OutputLevel(ta) == 2 && KeyDefinitionMode();
}

void record_change(DBHandle ta, int start, int end, int insertpt, const std::u16string& text) {
    textarea_record_change(&Lists()[uint32_t(ta)], start, end, insertpt, text);
}

void forget_changes(DBHandle ta) {
    Lists().erase(uint32_t(ta));
}

int write_trail_data(DBHandle ta, int action, ui_inst_methods& super) {
    if (action == UI_UPDATE_ACTION || action == UI_INPUT_ACTION) {
        if (records_changes(ta)) {
            return WriteChangeList(ta);
        }
        // The text value, masked for a password by the writer; a rich-text area's value is its markup.
        rebuild_values(ta);
        const int attribute = Int(ta, kRichText) != 0 && Int(ta, kPassword) == 0 ? kRichValue : kValue;
        return _ui_trail_write_attr_value(ta, attribute, 1, 1) == 0 ? 0 : -1;
    }
    return super.write_trail_data != nullptr ? super.write_trail_data(ta, reinterpret_cast<void*>(intptr_t(action)))
                                             : -1;
}

int read_trail_data(DBHandle ta, int action, const char16_t* data, ui_inst_methods& super) {
    if (action == UI_UPDATE_ACTION || action == UI_INPUT_ACTION) {
        // Without data on the action's line the value (or change list) is the next line.
        const char16_t* at = data != nullptr ? data : u"";
        if (_ui_trail_line_source_read(&at) == nullptr) {
            return -1;
        }
        data = at;
        while (*at == u' ' || *at == u'\t') {
            ++at;
        }
        if (*at >= u'0' && *at <= u'9') {
            return ReadChangeList(ta, at);
        }
        // A masked value of a password field is never put back into it.
        if (Int(ta, kPassword) != 0) {
            return 0;
        }
        if (Int(ta, kRichText) != 0) {
            return ReadRichValue(ta, data);
        }
        // The kernel's reader stores Value as it is: the lines follow through the class's modify,
        // unless the text is already that value (the selection then stays where it was).
        const std::u16string before = joined_text(ta);
        if (_ui_trl_get_value(ta, action, data) != 0) {
            return -1;
        }
        if (_ui_trail_tutorial_mode() == 0) {
            const std::u16string value = Wide(ta, kValue);
            if (value != before) {
                _ui_krn_class_modify(ta, kValue, reinterpret_cast<intptr_t>(value.c_str()), 0);
            } else {
                Set(ta, k_ValueChanged, 0);
            }
        }
        return 0;
    }
    return super.read_trail_data != nullptr ? super.read_trail_data(ta, action, intptr_t(data)) : 0;
}

int pre_callback(DBHandle ta, int action, ui_inst_methods& super) {
    if (action == UI_ACTIVATE_ACTION) {
        _ui_krn_revert_focus(ta);
    }
    if (_ui_trail_playback_active() != 0) {
        if (action == UI_UPDATE_ACTION) {
            Set(ta, k_Changed, 0);
        } else if (action == UI_INPUT_ACTION) {
            Set(ta, k_Changed, 1);
        }
    }
    return super.pre_callback != nullptr ? super.pre_callback(ta, action) : 0;
}

} // namespace textarea
