#include "ui/kernel/api/tests/api_world.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/detail/msg_settings.h"
#include "ui/kernel/ui_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace apitest {
namespace {

std::atomic<int> modify_thread{-1};

int RecordingModify(DBHandle component, int attribute, intptr_t value, int count) {
    modify_thread = btk_thread_id();
    return _ui_attr_modify(component, attribute, value, count);
}

int DialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    if (_ui_dialog_get_methods(key, c, m, i) != 0) {
        return -1;
    }
    i->modify = RecordingModify;
    static const int32_t kApplication[] = {uiattr::kDialogStyle, uiattr::kLabel};
    return _ui_krn_add_appl_attrs(key, kApplication, 2) != 0 ||
                   _ui_attr_modify(key, uiattr::kDialogStyle, UI_MODELESS, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0) != 0
               ? -1
               : 0;
}

int ButtonSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    static const int32_t kApplication[] = {uiattr::kLabel};
    return _ui_krn_add_appl_attrs(key, kApplication, 1) != 0
               ? -1
               : _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0);
}

bool Start() {
    setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
    ui_msg_forget_settings();
    _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
    _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, ButtonSetup);
    char program[] = "api_test";
    char nographics[] = "-nographics";
    char* argv[] = {program, nographics, nullptr};
    int argc = 2;
    return ui_initialize(&argc, argv, "ApiTest", "apitest") == 0;
}

} // namespace

bool Started() {
    static const bool started = Start();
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
