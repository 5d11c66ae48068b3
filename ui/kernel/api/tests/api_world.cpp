#include "ui/kernel/api/tests/api_world.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/detail/msg_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace apitest {
namespace {

std::atomic<int> modify_thread{-1};

int RecordingModify(DBHandle component, int attribute, intptr_t value, int count) {
    modify_thread = btk_thread_id();
    return _ui_attr_modify(component, attribute, value, count);
}

int StoredInquire(DBHandle component, int attribute, void* value, int*);

int DialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    if (_ui_dialog_get_methods(key, c, m, i) != 0) {
        return -1;
    }
    i->modify = RecordingModify;
    i->inquire = StoredInquire;
    static const int32_t kApplication[] = {uiattr::kDialogStyle, uiattr::kLabel,       uiattr::kDefaultButton,
                                           uiattr::kFocus,       uiattr::kAlwaysOnTop, uiattr::kResizeable,
                                           uiattr::kTrailOutput};
    return _ui_krn_add_appl_attrs(key, kApplication, int(std::size(kApplication))) != 0 ||
                   _ui_attr_modify(key, uiattr::kDialogStyle, UI_MODELESS, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0) != 0
               ? -1
               : 0;
}

// Integer attributes as the key stores them.
int StoredInquire(DBHandle component, int attribute, void* value, int*) {
    return _ui_attr_retrieve(component, attribute, value) < 0 ? -1 : 0;
}

int StoredModify(DBHandle component, int attribute, intptr_t value, int count) {
    return _ui_attr_modify(component, attribute, value, count);
}

std::vector<std::string> dock_notices;
int dock_answer = 0;

int NotedDock(DBHandle component, intptr_t word, int docked) {
    dock_notices.push_back(std::string(db_key_name(component)) + " " + std::to_string(word) + " " +
                           std::to_string(docked));
    return dock_answer;
}

int ItemSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* i) {
    i->modify = StoredModify;
    i->inquire = StoredInquire;
    i->dock_notify = NotedDock;
    static const int32_t kApplication[] = {uiattr::kLabel, uiattr::kVisible, uiattr::k_SelectedName};
    static const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION};
    return _ui_krn_add_trail_actions(key, kTrailActions, 1) != 0 ||
                   _ui_krn_add_appl_attrs(key, kApplication, int(std::size(kApplication))) != 0 ||
                   _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_SelectedName, intptr_t(""), 0) != 0
               ? -1
               : 0;
}

bool Start(std::initializer_list<const char*> options) {
    setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
    ui_msg_forget_settings();
    _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
    for (int id : {UI_CLASS_PUSH_BUTTON, UI_CLASS_LABEL}) {
        _ui_krn_set_class_setup(id, ItemSetup);
    }
    std::vector<std::string> words{"api_test", "-nographics"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    if (ui_initialize(&argc, argv.data(), "ApiTest", "apitest") != 0) {
        return false;
    }
    // Without a display the end of a trail would end the program; the tests go on after theirs.
    return _ui_krn_global_add_action(
               UI_TRAIL_END_ACTION, [](void*, void*) { return 0; }, nullptr, nullptr) == 0;
}

} // namespace

std::vector<std::string> TakeDockNotices(int next_answer) {
    dock_answer = next_answer;
    return std::exchange(dock_notices, {});
}

bool Started(std::initializer_list<const char*> options) {
    static const bool started = Start(options);
    return started;
}

std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

int LastModifyThread() {
    return modify_thread.load();
}

int MakeDialog(const char* name, int style) {
    const std::string text =
        std::string("(Dialog ") + name + " (Components (PushButton go)) (Resources (go.Label \"Go\")))";
    if (ui_create_device_from_string(name, name, text.c_str()) != 0) {
        return -1;
    }
    return ui_modify(name, name, uiattr::kDialogStyle, style, 0);
}

} // namespace apitest
