/*
 * Turns translatable texts into ids that say where they come from, and shows such ids to the user.
 * The mode is settled once, in a static record that also holds whether the id dialog is open.
 * Opening the dialog creates it, adds a TextArea and activates it; from then on a shown id goes
 * into that TextArea, looked up by name at each call. Without the TextArea the id goes to standard
 * output. The help-text prefixing at the end stands apart and uses none of this state.
 */
#include "ui/resources/manager/display_ids.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/run_mode.h"
#include "ui/events/desktop_services.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/translations.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNumericRunMode = 43;
constexpr int kKeptIds = 20;
// Room for one line read back from the list, a little more than the 1024 that the TextArea gets as
// its MaxLen.
constexpr int kLineBuffer = 1040;
constexpr const char* kDialogName = "id_dialog";
constexpr const char* kListName = "idlist";

// TextArea operations that the id list is driven by.
enum {
    kSetCaretPosition = 2090,
    kReplaceText = 2096,
    kLineCount = 2097,
    kLineStart = 2098,
    kLineLength = 2099,
    kLineText = 2102,
};

// numeric and textual are never both true; with both false, display ids are off.
struct DisplayIdState {
    bool computed = false;
    bool numeric = false;
    bool textual = false;
    bool open = false;
};

// The first call reads the run mode and the switch, and later calls return the stored answer, so
// changing either afterwards has no effect. A non-empty switch overrides the run mode: mode 43
// with the switch set to "text" gives the textual form.
DisplayIdState& State() {
    static DisplayIdState state;
    if (!state.computed) {
        state.computed = true;
        state.numeric = run_mode_get() == kNumericRunMode;
        const char* value = _ui_getenv_hidden(ui_hide("UI_DISPLAY_IDS"));
        if (value && *value) {
            state.numeric = std::strcmp(value, "numeric") == 0;
            state.textual = !state.numeric;
        }
    }
    return state;
}

// The text without tags, mnemonic markers and a trailing ellipsis.
std::string Cleaned(const std::string& text) {
    // Tags are cut only when both brackets occur, so "a < b" keeps its "<".
    const bool tags = text.find('<') != std::string::npos && text.find('>') != std::string::npos;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (tags && c == '<') {
            const size_t end = text.find('>', i);
            // A "<" with no ">" after it ends the text there: "a>b<c" gives "a>b".
            if (end == std::string::npos) {
                break;
            }
            i = end;
            continue;
        }
        // An "&" before a blank or at the very end is no marker and stays. "Save && &Exit..."
        // comes out as "Save & Exit".
        if (c == '&' && i + 1 < text.size() && text[i + 1] != ' ') {
            // The marked character is taken as it stands, so "&&" gives one "&".
            out += text[++i];
            continue;
        }
        out += c;
    }
    // The size must exceed 3, so a text that is nothing but "..." is kept and does not become
    // empty.
    if (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) {
        out.resize(out.size() - 3);
    }
    return out;
}

std::string Narrow(const char16_t* text) {
    char* narrow = ct_wcs_to_mbs_dup(text ? text : u"");
    std::string out = narrow ? narrow : "";
    freemem(narrow);
    return out;
}

// Packs the arguments into the va_list that the kernel call takes. Nothing checks them here, so
// their types and order must be what the operation reads.
int Operation(DBHandle component, int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_do_operation(component, operation, &list);
    va_end(list);
    return result;
}

// The clipboard call wants a va_list, which only a variadic function can make; the lambda serves
// as that function.
int PutOnClipboard(const char16_t* text) {
    return [](int kind, ...) {
        va_list list;
        va_start(list, kind);
        const int result = _ui_clipboard_set(kind, &list);
        va_end(list);
        return result;
    }(UI_CLIPBOARD_TEXT, text);
}

DBHandle IdList() {
    return _ui_mgr_find_component(kDialogName, kListName);
}

// The toolkit's device calls, which its interface layer hands the kernel at start-up; a toolkit run
// without that layer manages and destroys through the manager itself.
using device_call_fn = int (*)(const char* device);
int DeviceCall(device_call_fn call, device_call_fn fallback, const char* device) {
    return call != nullptr ? call(device) : fallback(device);
}

// Has the shape of device_call_fn so that it can be the fallback of DeviceCall; the manager
// destroys by key, so the name is resolved first. An unknown name gives -1.
int DestroyByName(const char* device) {
    const DBHandle key = _ui_krn_global_device_hash_find(device);
    return key != DB_NULL_HANDLE ? _ui_mgr_destroy(key) : -1;
}

} // namespace

int _ui_trans_display_ids() {
    const DisplayIdState& state = State();
    return state.numeric || state.textual ? 1 : 0;
}

int _ui_trans_display_ids_numeric() {
    return State().numeric ? 1 : 0;
}

// Under the key "open", a text "&Open..." becomes "[Open #12:3f]" for file number 0x12 and entry
// number 0x3f, or "[dialogs::open = 'Open']" for a file named "dialogs". The numbers are in
// hexadecimal.
void _ui_trans_create_display_text(std::string* out, const char* key, const char* text) {
    if (!text || !*text) {
        *out = "[empty string passed]";
        return;
    }
    const std::string cleaned = Cleaned(text);
    if (State().numeric) {
        const int32_t entry = _ui_trans_entry_count() > 0 ? _ui_trans_entry_by_resid(key) : -1;
        // Without an entry the numeric form cannot be made: a message is written and the textual
        // form below is used instead.
        if (entry >= 0) {
            const int32_t file = _ui_trans_file_of_entry(entry);
            // Two numbers of up to 8 digits with " #", ":", "]" and the ending zero need 21
            // characters.
            char numbers[32];
            std::snprintf(numbers, sizeof numbers, " #%x:%x]", file >= 0 ? _ui_trans_file_number(file) : 0,
                          _ui_trans_entry_number(entry));
            *out = "[" + cleaned + numbers;
            return;
        }
        // Tells a key missing from the loaded translation files apart from no file being loaded.
        if (_ui_trans_file_count() > 0) {
            _ui_msg_error(4, "%s: Resid not found in trans_table: %s. %s", "_ui_trans_create_display_text",
                          key ? key : "", "Can not create numeric resource ids");
        } else {
            _ui_msg_error(4, "%s: trans_table == NULL.  %s", "_ui_trans_create_display_text",
                          "Can not create numeric resource ids");
        }
    }
    const ui_trans_file_t* file = _ui_trans_file_record(key);
    const std::string file_name = file && !file->name.empty() ? file->name : "[unknown file]";
    *out = "[" + file_name + "::" + (key ? key : "") + " = '" + cleaned + "']";
}

// The order matters: the dialog must exist before the TextArea can be added to it, and both are in
// place before the device is activated. The attribute and value pairs of both calls end with a 0.
int _ui_trans_open_id_dialog() {
    if (_ui_krn_global_do_operation(UI_create_dialog_component_Op, kDialogName, uiattr::kLabel,
                                    u"Display String ID", uiattr::kDialogStyle, 1, uiattr::kMinimizeButton, 1,
                                    uiattr::kStartLocation, 9, 0) != 0) {
        return -1;
    }
    const DBHandle dialog = _ui_krn_global_device_hash_find(kDialogName);
    if (dialog == DB_NULL_HANDLE ||
        _ui_krn_do_operation_v(dialog, UI_ADD_COMPONENT_OP, kListName, "TextArea", uiattr::k_GridRow, 0,
                               uiattr::k_GridCol, 0, uiattr::kColumns, 20, uiattr::kMaxLen, 1024, 0) != 0) {
        return -1;
    }
    // Without its close action the dialog still lists ids; it then stays until the toolkit ends.
    (void)_ui_krn_set_action(dialog, UI_CLOSE_ACTION, reinterpret_cast<void*>(_ui_trans_id_dialog_close),
                             nullptr, nullptr);
    const int result = DeviceCall(_ui_krn_device_calls().activate_device, _ui_mgr_manage, kDialogName);
    State().open = true;
    return result;
}

int _ui_trans_id_dialog_open() {
    return State().open ? 1 : 0;
}

int _ui_trans_show_display_id(const char16_t* text) {
    const char16_t* shown = text ? text : u"";
    const DBHandle list = State().open ? IdList() : DB_NULL_HANDLE;
    if (list != DB_NULL_HANDLE) {
        int lines = 0;
        if (Operation(list, kLineCount, &lines) != 0) {
            lines = 0;
        }
        // The count may include a last line without text. If an empty area reports one line, it
        // drops to 0 here, and the first id is written at position 0 without a line break before
        // it.
        if (lines > 0) {
            char16_t last[kLineBuffer] = {};
            // A last line that holds only its line end, or nothing, is no id.
            if (Operation(list, kLineText, lines - 1, last, kLineBuffer) != 0 || last[0] == 0 ||
                last[0] == u'\n' || last[0] == u'\r') {
                --lines;
            }
        }
        if (lines >= kKeptIds) {
            int length = 0;
            if (Operation(list, kLineLength, 0, &length) == 0) {
                (void)Operation(list, kReplaceText, 0, length + 1, u"");
                --lines;
            }
        }
        // Worked out after the removal above, which shifts the text. If the last line starts at 40
        // and is 12 long, the new text goes in at 52 as a line break and the id, and the caret at
        // 53, the id's first character.
        int position = 0;
        if (lines > 0) {
            int start = 0;
            int length = 0;
            Operation(list, kLineStart, lines - 1, &start);
            Operation(list, kLineLength, lines - 1, &length);
            position = start + length;
        }
        const std::u16string line = (lines > 0 ? std::u16string(u"\n") : std::u16string()) + shown;
        (void)Operation(list, kReplaceText, position, 0, line.c_str());
        (void)Operation(list, kSetCaretPosition, position + (lines > 0 ? 1 : 0));
    } else {
        std::printf("%s\n", Narrow(shown).c_str());
        // Flushed at once, so that the id appears while the program goes on running.
        std::fflush(stdout);
    }
    (void)PutOnClipboard(shown);
    return 0;
}

int _ui_trans_id_dialog_close(void*, void*) {
    const int result = DeviceCall(_ui_krn_device_calls().destroy_device, DestroyByName, kDialogName);
    // When the dialog could not be destroyed the flag stays set, and later ids still look for its
    // list.
    if (result == 0) {
        State().open = false;
    }
    return result;
}

int _ui_trans_prefix_help_text_wide(DBHandle key, const char16_t* label) {
    const DBHandle value = db_value_by_name(key, uiattr::kHelpText);
    const bool had = value != DB_NULL_HANDLE;
    // A text value's place holds the address of its text.
    void* place = had ? db_retrieve_value(value, nullptr) : nullptr;
    const char16_t* old = place ? *static_cast<const char16_t* const*>(place) : nullptr;
    // The new text is put together in full before the store is written, because old points at the
    // stored text that the write replaces.
    const std::u16string text = u"<" + std::u16string(label ? label : u"") + u">" + (had && old ? old : u"");
    // A key without HelpText gets the value added, since there is nothing to modify; its help text
    // is then the bracketed label alone.
    if (!had) {
        return db_add_value(key, uiattr::kHelpText, DB_Wchar, text.c_str(), 0) != DB_NULL_HANDLE ? 0 : -1;
    }
    return db_modify_value_by_name(key, uiattr::kHelpText, text.c_str(), 0) ? 0 : -1;
}

// The converted label belongs to this function and is freed after the wide form has built its own
// text from it.
int _ui_trans_prefix_help_text(DBHandle key, const char* label) {
    char16_t* wide = ct_mbs_to_wcs_dup(label ? label : "");
    const int result = _ui_trans_prefix_help_text_wide(key, wide);
    freemem(wide);
    return result;
}
