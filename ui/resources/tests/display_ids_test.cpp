// Display ids: the textual and the numeric form of a text's id, and the id dialog's list that keeps the
// last 20 ids. The mode is decided once per process, so each case runs in a child of its own; the
// dialog's list is a TextArea stand-in that keeps its lines.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop_services.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The TextArea stand-in: its text as lines, driven by the operations the id list uses.
std::u16string g_text;

std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines(1);
    for (char16_t c : g_text) {
        if (c == u'\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

int LineStart(int line) {
    int start = 0;
    const std::vector<std::u16string> lines = Lines();
    for (int i = 0; i < line && i < int(lines.size()); ++i) {
        start += int(lines[size_t(i)].size()) + 1;
    }
    return start;
}

int TextAreaOperation(DBHandle, int operation, ui_krn_args* a) {
    const std::vector<std::u16string> lines = Lines();
    switch (operation) {
    case 2097: // line count
        *static_cast<int*>(a->next_pointer()) = g_text.empty() ? 0 : int(lines.size());
        return 0;
    case 2098: { // line start
        const int line = a->next_int();
        *static_cast<int*>(a->next_pointer()) = LineStart(line);
        return 0;
    }
    case 2099: { // line length
        const int line = a->next_int();
        *static_cast<int*>(a->next_pointer()) = int(lines.at(size_t(line)).size());
        return 0;
    }
    case 2102: { // line text
        const int line = a->next_int();
        auto* out = static_cast<char16_t*>(a->next_pointer());
        const int size = a->next_int();
        const std::u16string text = lines.at(size_t(line)).substr(0, size_t(size - 1));
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return 0;
    }
    case 2096: { // replace text
        const int at = a->next_int();
        const int length = a->next_int();
        const auto* with = static_cast<const char16_t*>(a->next_pointer());
        g_text.replace(size_t(at), size_t(length), with);
        return 0;
    }
    case 2090: // caret
        return 0;
    default:
        return -1;
    }
}

int TextAreaSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    if (methods) {
        methods->do_operation = TextAreaOperation;
    }
    return _ui_attr_modify(key, uiattr::kColumns, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMaxLen, 0, 0) != 0
               ? -1
               : 0;
}

// The dialog stand-in's AddComponent: a child of that name and class with the pairs that follow.
int (*g_dialog_operation)(DBHandle, int, ui_krn_args*) = nullptr;

int IdDialogOperation(DBHandle dialog, int operation, ui_krn_args* a) {
    if (operation != 2053) {
        return g_dialog_operation != nullptr ? g_dialog_operation(dialog, operation, a) : -1;
    }
    const auto* name = static_cast<const char*>(a->next_pointer());
    const uintptr_t class_arg = uintptr_t(a->next_word());
    va_list pairs;
    (void)a->fork(&pairs);
    const DBHandle child = _ui_krn_vcreate_child(dialog, name, class_arg, pairs);
    va_end(pairs);
    return child != DB_NULL_HANDLE ? 0 : -1;
}

// The id dialog sets a style, a minimize button and a start location, and adds its list.
int IdDialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    const int set_up = restest::DialogClassSetup(key, c, m, i);
    if (i != nullptr) {
        g_dialog_operation = i->do_operation;
        i->do_operation = IdDialogOperation;
    }
    return set_up != 0 ||
                   _ui_attr_modify(key, uiattr::kDialogStyle, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMinimizeButton, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kStartLocation, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0
               ? -1
               : 0;
}

// Runs the body in a child whose display-id switch has that value; exit code 0 when the body held.
void InChild(const char* mode, const std::function<bool()>& body, const char* output = "") {
    EXPECT_EXIT(
        {
            setenv("UI_DISPLAY_IDS", mode, 1);
            restest::OverrideClassSetup(UI_CLASS_TEXT_AREA, TextAreaSetup);
            restest::OverrideClassSetup(UI_CLASS_DIALOG, IdDialogSetup);
            restest::UseKernelStartUp();
            restest::World();
            std::exit(body() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), output);
}

std::string Display(const char* key, const char* text) {
    std::string out;
    _ui_trans_create_display_text(&out, key, text);
    return out;
}

bool Same(const std::string& got, const std::string& expected) {
    if (got != expected) {
        std::fprintf(stderr, "got %s, expected %s\n", got.c_str(), expected.c_str());
    }
    return got == expected;
}

TEST(DisplayIds, TextualFormNamesTheFileAndTheKeyOfTheCleanedText) {
    InChild("textual", [] {
        _ui_trans_start("lookups");
        struct Case {
            const char* key;
            const char* text;
            const char* expected;
        };
        const Case cases[] = {
            {"l1.Label", "&Open...", "[lookups::l1.Label = 'Open']"},
            {"l1.Label", "<b>Bold</b> text", "[lookups::l1.Label = 'Bold text']"},
            {"l1.Label", "A && B", "[lookups::l1.Label = 'A & B']"},
            {"l1.Label", "Save & exit", "[lookups::l1.Label = 'Save & exit']"},
            {"l1.Label", "...", "[lookups::l1.Label = '...']"},
            {"l1.Label", "", "[empty string passed]"},
        };
        bool ok = _ui_trans_display_ids() == 1 && _ui_trans_display_ids_numeric() == 0;
        for (const Case& c : cases) {
            ok = Same(Display(c.key, c.text), c.expected) && ok;
        }
        // A text as long as a translation line keeps all of it.
        const std::string long_text(8191, 'x');
        ok = Same(Display("l1.Label", long_text.c_str()), "[lookups::l1.Label = '" + long_text + "']") && ok;
        _ui_trans_close();
        return ok && Same(Display("l1.Label", "Name:"), "[[unknown file]::l1.Label = 'Name:']");
    });
}

TEST(DisplayIds, NumericFormGivesTheFileAndEntryNumbers) {
    InChild(
        "numeric",
        [] {
            _ui_trans_start("lookups");
            const bool ok = _ui_trans_display_ids_numeric() == 1 &&
                            Same(Display("l1.Label", "&Name:"), "[Name: #5:c]") &&
                            Same(Display("absent.Label", "Name:"), "[lookups::absent.Label = 'Name:']");
            _ui_trans_close();
            return ok;
        },
        "Resid not found in trans_table: absent.Label. Can not create numeric resource ids");
}

// The desktop's side: what the id dialog put on the clipboard last; the cursor calls do nothing.
std::u16string g_clipboard;

const ui_desktop_hooks* Desktop() {
    static const ui_desktop_hooks hooks = {
        [](int, void*) { return -1; },
        [](int kind, const void* data) {
            g_clipboard = kind == UI_CLIPBOARD_TEXT && data ? static_cast<const char16_t*>(data) : u"";
            return 0;
        },
        [](const char*, int) { return 0; },
        []() -> const char* { return nullptr; },
        [](plat::win::Point*) { return -1; },
        [](int, int) { return -1; },
        [](int*, int*, int*, int*) { return -1; },
    };
    return &hooks;
}

bool Holds(DBHandle key, int attribute, int32_t expected) {
    const int32_t got = _ui_attr_retrieve_int(key, attribute);
    if (got != expected) {
        std::fprintf(stderr, "attribute %d is %d, expected %d\n", attribute, got, expected);
    }
    return got == expected;
}

TEST(DisplayIds, IdDialogKeepsTheLastTwentyIds) {
    InChild("textual", [] {
        _ui_set_desktop_hooks(Desktop());
        _ui_trans_show_display_id(u"[before]");
        if (_ui_trans_open_id_dialog() != 0 || _ui_trans_id_dialog_open() != 1) {
            return false;
        }
        // The dialog and its list have the look the translator is shown.
        const DBHandle dialog = _ui_krn_global_device_hash_find("id_dialog");
        const DBHandle list = _ui_mgr_find_component("id_dialog", "idlist");
        void* label = nullptr;
        bool shape = dialog != DB_NULL_HANDLE && list != DB_NULL_HANDLE &&
                     _ui_attr_retrieve(dialog, uiattr::kLabel, &label) >= 0 && label != nullptr &&
                     std::u16string(static_cast<const char16_t*>(label)) == u"Display String ID";
        shape = shape && Holds(dialog, uiattr::kDialogStyle, 1) && Holds(dialog, uiattr::kMinimizeButton, 1) &&
                Holds(dialog, uiattr::kStartLocation, 9) && Holds(list, uiattr::kColumns, 20) &&
                Holds(list, uiattr::kMaxLen, 1024) && Holds(list, uiattr::k_GridRow, 0) &&
                Holds(list, uiattr::k_GridCol, 0);
        if (!shape) {
            return false;
        }
        for (int i = 1; i <= 25; ++i) {
            const std::u16string id = u"[id " + std::u16string(1, char16_t(u'a' + i - 1)) + u"]";
            _ui_trans_show_display_id(id.c_str());
            if (g_clipboard != id) {
                std::fprintf(stderr, "id %d is not on the clipboard\n", i);
                return false;
            }
        }
        const std::vector<std::u16string> lines = Lines();
        bool ok = lines.size() == 20 && lines.front() == u"[id f]" && lines.back() == u"[id y]";
        if (!ok) {
            std::fprintf(stderr, "%d lines\n", int(lines.size()));
        }
        ok = _ui_trans_id_dialog_close(nullptr, nullptr) == 0 && _ui_trans_id_dialog_open() == 0 && ok;
        return ok;
    });
}

// With the toolkit's interface layer the id dialog is shown and closed through its device calls,
// which the layer hands the kernel; these stand-ins note each call and do what the layer does.
std::vector<std::string> g_device_calls;

int ActivateCall(const char* device) {
    g_device_calls.push_back(std::string("activate ") + device);
    return _ui_mgr_manage(device);
}

int DestroyCall(const char* device) {
    g_device_calls.push_back(std::string("destroy ") + device);
    const DBHandle key = _ui_krn_global_device_hash_find(device);
    return key != DB_NULL_HANDLE && _ui_mgr_unmanage(device) == 0 ? _ui_mgr_destroy(key) : -1;
}

TEST(DisplayIds, TheIdDialogIsActivatedAndDestroyedThroughTheDeviceCalls) {
    InChild("textual", [] {
        _ui_set_desktop_hooks(Desktop());
        const ui_krn_device_calls calls{ActivateCall, DestroyCall};
        _ui_krn_set_device_calls(&calls);
        if (_ui_trans_open_id_dialog() != 0 || _ui_trans_id_dialog_open() != 1 ||
            _ui_trans_id_dialog_close(nullptr, nullptr) != 0) {
            return false;
        }
        const std::vector<std::string> expected = {"activate id_dialog", "destroy id_dialog"};
        bool ok = g_device_calls == expected;
        for (const std::string& call : g_device_calls) {
            std::fprintf(stderr, "call: %s\n", call.c_str());
        }
        ok = ok && _ui_trans_id_dialog_open() == 0 && _ui_krn_global_device_hash_find("id_dialog") == DB_NULL_HANDLE;
        return ok;
    });
}

TEST(DisplayIds, ClosedDialogWritesTheIdToStandardOutput) {
    EXPECT_EXIT(
        {
            setenv("UI_DISPLAY_IDS", "textual", 1);
            restest::World();
            // Standard output joins standard error, which the check reads.
            dup2(2, 1);
            _ui_trans_show_display_id(u"[lookups::l1.Label = 'Name:']");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[lookups::l1.Label = 'Name:'\\]\n");
}

// Built in display-id mode, a component's help text is the display text of its last translated text;
// the resource's own help text is dropped.
TEST(DisplayIds, BuiltComponentsShowTheIdsOfTheirTexts) {
    InChild("textual", [] {
        const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo", 0);
        const DBHandle label = db_key_by_name("/UI/UI_COMPONENT_DB/_UI_RESOURCE_DB/demo/l1");
        const DBHandle value = db_value_by_name(label, uiattr::kHelpText);
        void* place = value != DB_NULL_HANDLE ? db_retrieve_value(value, nullptr) : nullptr;
        const char16_t* help = place ? *static_cast<const char16_t* const*>(place) : nullptr;
        if (d1 == DB_NULL_HANDLE || !help) {
            return false;
        }
        const std::u16string wide = help;
        return Same(std::string(wide.begin(), wide.end()), "[demo::l1.Label = 'Name:']");
    });
}

} // namespace
