// The message channel: which lines each audience and level setting lets through, their form, and the
// text that names a component.
#include "ui/kernel/msg/msg.h"

#include "coretools/run_mode.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

// The tests set the audience and level variables, make the channel forget what it has read, send
// messages and compare the captured error output with the exact lines expected. Send and Switch
// let a table row describe a whole case, with the kind picking the function that sends. Later
// tests cover the error listener, the return value of _ui_msg_error, the names of audiences and
// types, and component paths, which need a small key tree. The settings are kept between messages,
// so every change of the variables must be followed by ui_msg_forget_settings.
enum Kind { kError, kInfo, kDebug };

struct Message {
    Kind kind;
    int level;
    const char* text;
};

void Send(const Message& m) {
    switch (m.kind) {
    case kError:
        // The text goes through "%s", so a percent sign in a case would be printed and not read as
        // a format.
        _ui_msg_error(m.level, "%s", m.text);
        break;
    case kInfo:
        _ui_msg_info(m.level, "%s", m.text);
        break;
    case kDebug:
        _ui_msg_debug(m.level, "%s", m.text);
        break;
    }
}

// Null removes the variable, which is not the same as setting it to an empty text.
void Switch(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

TEST(MessageChannel, AudienceAndLevelWordsChooseTheLines) {
    // A null audience or levels field stands for an unset variable. An empty output means that the
    // message must be withheld completely.
    struct Case {
        const char* audience;
        const char* levels;
        Message message;
        const char* output;
    };
    // In the level words a leading ~ switches a type off, case does not matter and the last
    // mention wins: "INFO, ~INFO" silences information, "~INFO, info" brings it back. Errors are
    // written even where the list does not name them. In the level, 32 leaves the prefix as it is,
    // so 16 and 16 | 32 both print COMMAND, while 3 fits no single audience and leaves its place
    // in the prefix empty.
    const Case cases[] = {
        // Nothing at all in a normal run without switches, errors included.
        {nullptr, nullptr, {kError, 2, "bad argument"}, ""},
        {nullptr, nullptr, {kInfo, 1, "note"}, ""},
        {"APPLICATION", nullptr, {kInfo, 4, "internal note"}, ""},
        {"application", nullptr, {kInfo, 2, "note"}, "%UIMSG-APPLICATION-INFO, note\n"},
        {"APPLICATION", nullptr, {kError, 4, "broken"}, "%UIMSG-UI-INTERNAL-ERROR, broken\n"},
        {"COMMAND", nullptr, {kInfo, 16, "command note"}, "%UIMSG-COMMAND-INFO, command note\n"},
        {"COMMAND", nullptr, {kInfo, 16 | 32, "more"}, "%UIMSG-COMMAND-INFO, more\n"},
        {"COMMAND", nullptr, {kInfo, 1, "user note"}, ""},
        {"QUORVANT", nullptr, {kError, 3, "odd level"}, "%UIMSG--ERROR, odd level\n"},
        {"QUORVANT", nullptr, {kError, 12, "at the API"}, "%UIMSG-UI-INTERNAL-ERROR, at the API\n"},
        {"QUORVANT", nullptr, {kInfo, 4, "ends itself\n"}, "%UIMSG-UI-INTERNAL-INFO, ends itself\n"},
        {"QUORVANT", "INFO, ~INFO, DEBUG", {kInfo, 4, "quiet"}, ""},
        {"QUORVANT", "INFO, ~INFO, DEBUG", {kDebug, 0x40000, "trace"}, "%UIMSG-UI-INTERNAL-DEBUG, trace\n"},
        {"QUORVANT", "INFO, ~INFO, DEBUG", {kError, 4, "still"}, "%UIMSG-UI-INTERNAL-ERROR, still\n"},
        {"QUORVANT", "(~info, ~info   )", {kInfo, 4, "quiet"}, ""},
        {"QUORVANT", "~INFO, info  )", {kInfo, 4, "back"}, "%UIMSG-UI-INTERNAL-INFO, back\n"},
        {"QUORVANT", nullptr, {kDebug, 0x40000, "trace"}, ""},
    };
    for (const Case& c : cases) {
        Switch("UI_MSG_AUDIENCE", c.audience);
        Switch("UI_MSG_LEVELS", c.levels);
        // Without this the channel would go on using the settings read for the previous case.
        ui_msg_forget_settings();
        EXPECT_EQ(Errors([&] { Send(c.message); }), c.output)
            << (c.audience ? c.audience : "-") << " / " << (c.levels ? c.levels : "-") << " / "
            << c.message.text;
        if (c.message.kind == kInfo) {
            // Callers skip building a report that would not be written: the answer must match the output.
            EXPECT_EQ(_ui_msg_info_shown(c.message.level), *c.output != '\0' ? 1 : 0)
                << (c.audience ? c.audience : "-") << " / " << (c.levels ? c.levels : "-") << " / "
                << c.message.text;
        }
    }
    Switch("UI_MSG_AUDIENCE", nullptr);
    Switch("UI_MSG_LEVELS", nullptr);
}

TEST(MessageChannel, OutsideNormalRunsUsersSeeErrorsAndBadLevelItems) {
    // The level words are read before the audience, so their reports go to the user audience.
    const int32_t previous = run_mode_set(1111);
    ASSERT_EQ(run_mode_get(), 1111);
    Switch("UI_MSG_AUDIENCE", nullptr);
    Switch("UI_MSG_LEVELS", "ERROR, LOUD, a-word-that-is-far-too-long-to-be-any-level-name");
    ui_msg_forget_settings();
    // Only the errors at 1 | 32 and 9 come through, both as USER. The information line and the
    // error at level 4 leave no trace. The two reports on the level words come first, since the
    // first message sent makes the channel read its settings.
    const std::string output = Errors([] {
        _ui_msg_info(1, "not for users");
        _ui_msg_error(4, "internal");
        _ui_msg_error(1 | 32, "first part, ");
        _ui_msg_error(9, "at the API");
    });
    run_mode_set(previous);
    EXPECT_EQ(output,
              "%UIMSG-USER-ERROR, Unknown option <LOUD> in environment variable\n"
              "%UIMSG-USER-ERROR, Environment item <a-word-that-is-far-too-long-to-be-any-level-name> "
              "too long (max=40)\n"
              "%UIMSG-USER-ERROR, first part, \n"
              "%UIMSG-USER-ERROR, at the API\n");
    Switch("UI_MSG_LEVELS", nullptr);
}

// The listener is a plain function without a context argument, so what it hears is gathered in a
// global that the test clears first.
std::vector<std::pair<int, std::string>> heard_errors;

void HearError(int level, const char* text) {
    heard_errors.emplace_back(level, text);
}

// A normal run writes no error, but a listener hears each one, formatted, with its level; no
// information line reaches it, and it hears nothing once it is taken off.
TEST(MessageChannel, AListenerHearsTheErrorsTheSwitchesWithhold) {
    Switch("UI_MSG_AUDIENCE", nullptr);
    Switch("UI_MSG_LEVELS", nullptr);
    ui_msg_forget_settings();
    heard_errors.clear();
    _ui_msg_set_error_listener(HearError);
    const std::string output = Errors([] {
        _ui_msg_error(1, "%s Line %d: No such component (%s).", "demo.res", 4, "ok");
        _ui_msg_info(1, "a note");
        // The listener gets the level exactly as it was passed, with the 32 still in it.
        _ui_msg_error(4 | 32, "internal");
    });
    // Null takes the listener off. The error sent next must not lengthen heard_errors, which is
    // compared only afterwards.
    _ui_msg_set_error_listener(nullptr);
    _ui_msg_error(2, "after");
    EXPECT_EQ(output, "");
    EXPECT_EQ(heard_errors, (std::vector<std::pair<int, std::string>>{
                                {1, "demo.res Line 4: No such component (ok)."}, {4 | 32, "internal"}}));
}

// The return value tells whether an application error has occurred since the last reset: level 4
// answers 0, level 10 answers 1, and the next level 4 still answers 1 until _ui_msg_reset sets it
// back to 0.
TEST(MessageChannel, ApplicationErrorsStickUntilTheNextCall) {
    ui_msg_forget_settings();
    EXPECT_EQ(_ui_msg_error(4, "internal"), 0);
    EXPECT_EQ(_ui_msg_error(10, "misuse"), 1);
    EXPECT_EQ(_ui_msg_error(4, "internal again"), 1);
    _ui_msg_reset();
    EXPECT_EQ(_ui_msg_error(4, "next call"), 0);
}

// The audience is found without regard to 8 and 32: 9 is 1 + 8 and reads as USER, 10 | 32 reads
// like 2 as APPLICATION. 14 is 2 + 4 + 8, which names no single audience and gives an empty text.
TEST(MessageChannel, NamesOfAudiencesAndTypes) {
    EXPECT_STREQ(_ui_msg_audience_name(9), "USER");
    EXPECT_STREQ(_ui_msg_audience_name(10 | 32), "APPLICATION");
    EXPECT_STREQ(_ui_msg_audience_name(14), "");
    EXPECT_STREQ(_ui_msg_level_name(15), "MESSAGE");
    EXPECT_STREQ(_ui_msg_level_name(11), "UNKNOWN");
}

using ComponentPath = KernelTest;

TEST_F(ComponentPath, NamesTheRealComponentItsDeviceAndAVirtualPart) {
    const DBHandle dialog = db_add_key_by_handle(root_, "dlg", DB_DIRECT_KEY);
    const DBHandle frame = db_add_key_by_handle(dialog, "frame", DB_DIRECT_KEY);
    const DBHandle part = db_add_key_by_handle(frame, "v", DB_DIRECT_KEY);
    const DBHandle loose = db_add_key_by_handle(root_, "loose", DB_DIRECT_KEY);
    // The key loose is left out on purpose: without a device its path falls back to the bare name
    // and an error is reported.
    for (DBHandle key : {frame, part}) {
        ASSERT_EQ(_ui_attr_modify(key, uiattr::k_DeviceValue, intptr_t(dialog), 0), 0);
    }
    ASSERT_EQ(_ui_attr_modify(frame, uiattr::k_ClassId, UI_CLASS_LAYOUT, 0), 0);
    // The virtual flag makes the path name the real component above, frame, and put the part's own
    // name in parentheses behind the device.
    ASSERT_EQ(_ui_attr_modify(part, uiattr::k_ClassId, UI_CLASS_LABEL | UI_CLASS_VIRTUAL, 0), 0);
    EXPECT_STREQ(_ui_msg_component_path(frame), "frame@dlg");
    EXPECT_STREQ(_ui_msg_component_path(part), "frame@dlg (v)");
    EXPECT_STREQ(_ui_msg_component_path(DB_NULL_HANDLE), "<DB_HANDLE_ERROR>");
    std::string path;
    const std::string errors = Errors([&] { path = _ui_msg_component_path(loose); });
    EXPECT_EQ(path, "loose");
    EXPECT_NE(errors.find("_ui_msg_component_path - could not get device of component: loose"),
              std::string::npos);
    // The variable keeps its old handle value after the key is deleted. Such a handle gives
    // "<invalid>", while the null handle gives "<DB_HANDLE_ERROR>".
    db_del_key(loose);
    EXPECT_STREQ(_ui_msg_component_path(loose), "<invalid>");
}

} // namespace
