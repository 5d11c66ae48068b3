// Toolkit start-up: options, levels, the order of its steps, shut-down and extension folders.
#include "ui/events/startup_services.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/kernel/native.h"
#include "ui/kernel/superclass.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include "coretools/run_mode.h"
#include "platform/registry/registry.h"
#include "platform/win/dragdrop.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kernel_test::Errors;

// Keeps the run mode, the requested level and the thread-safe switch of the process as they were.
class StartUp : public ::testing::Test {
protected:
    // The tests start an application named "T", whose directory variable is T_DIRECTORY. It is
    // given here so that start-up has no missing directory to report.
    void SetUp() override {
        kernel_test::ShowAllMessages();
        _ui_krn_set_class_setup(UI_CLASS_DESKTOP, kernel_test::DesktopDeviceSetup);
        run_mode_ = run_mode_get();
        setenv("T_DIRECTORY", ".", 1);
        unsetenv("UI_THREAD_SAFE");
    }
    // The shut-down comes first because it still calls the resource hooks and the desktop class is
    // still in use; they are taken away afterwards. A test that has already shut down is no
    // problem, since a second shut-down answers 0.
    void TearDown() override {
        _ui_shutdown();
        _ui_set_sysdep_level(-1);
        _ui_krn_set_resource_hooks(nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DESKTOP, nullptr);
        run_mode_set(run_mode_);
    }

    int run_mode_ = 0;
};

// Gives a test a writable argc and argv like those of main. The pointers lead into the strings of
// words_, so an object must not be copied: the copy's pointers would still lead into the first
// object's strings.
struct Argv {
    explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& w : words_) {
            pointers_.push_back(w.data());
        }
        // The closing null pointer is not counted in argc, so argv()[argc] is null from the start,
        // and the option parser has to keep it so.
        pointers_.push_back(nullptr);
        argc = int(words_.size());
    }
    // Reads the words through the pointers rather than from words_, because the parser rearranges
    // the pointers and lowers argc while words_ keeps the full command line.
    std::vector<std::string> Left() const {
        return std::vector<std::string>(pointers_.begin(), pointers_.begin() + argc);
    }
    char** argv() { return pointers_.data(); }

    int argc = 0;

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

TEST_F(StartUp, OptionsLeaveTheOtherArgumentsInOrder) {
    // The failure messages print in[1], so a case needs at least two words. A level of -1 means
    // that no option asked for one, which is the value set before the parse.
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
        int level;
        int run_mode; // -1: unchanged
        int playback;
        int parsed = 0; // without the trail library behind the kernel no trail opens
    };
    // In the first case -nographics gives level 0, WAY becomes 929 and the last -uitrail is
    // dropped although no value follows it. The upper-case -UITRAIL is left alone, so option names
    // must match in case. The first word is not skipped either: a leading -nographics is removed
    // like the second one, which leaves just "a".
    const Case cases[] = {
        {{"t", "-nographics", "-uirunmode", "WAY", "-uitrail"}, {"t"}, 0, 929, 0},
        {{"prog", "-uitrail"}, {"prog"}, -1, -1, 0},
        {{"prog", "-uitrailout", "out.trl", "more"}, {"prog", "more"}, -1, -1, 0},
        {{"prog", "-UITRAIL", "x", "-uinolog"}, {"prog", "-UITRAIL", "x"}, -1, -1, 0},
        {{"-nographics", "-nographics", "a", "-uirunmode"}, {"a"}, 0, -1, 0},
        {{"prog", "-uirunmode", "12Q4", "b"}, {"prog", "b"}, -1, 12, 0},
        {{"prog", "-uitrail", "session.trl"}, {"prog"}, -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        // The level and the run mode belong to the process and would carry over from the case
        // before, so both are reset before the parse.
        _ui_set_sysdep_level(-1);
        run_mode_set(0);
        Argv args(c.in);
        EXPECT_EQ(_ui_parse_options(&args.argc, args.argv()), c.parsed) << c.in[1];
        EXPECT_EQ(args.Left(), c.out) << c.in[1];
        // The end marker has to move down with the shortened list; code that walks argv up to the
        // null pointer would otherwise see removed words again.
        EXPECT_EQ(args.argv()[args.argc], nullptr);
        EXPECT_EQ(_ui_sysdep_level(), c.level) << c.in[1];
        EXPECT_EQ(run_mode_get(), c.run_mode == -1 ? 0 : c.run_mode) << c.in[1];
        EXPECT_EQ(_ui_trail_playback_active(), c.playback) << c.in[1];
    }
}

TEST(KeypadNumbers, DigitsAndTelephoneLetters) {
    struct Case {
        const char* text;
        int value;
    };
    // Letters count as their telephone digits in either case: W, A, Y give 9, 2, 9 and so 929, and
    // "-12ab" gives -1222. Q, Z and the space have no digit and end the number, so "12Q4" is 12
    // and "7z1" is 7. Text without any digit gives 0.
    const Case cases[] = {{"9029", 9029}, {"WAY", 929}, {"way", 929}, {"-12ab", -1222}, {"12Q4", 12},
                          {"", 0},        {"7z1", 7},   {"pRs", 777}, {"1 2", 1},       {"-", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_keypad_number(c.text), c.value) << c.text;
    }
}

TEST_F(StartUp, WithoutGraphicsTheToolkitStartsOpensOnceAndShutsDown) {
    Argv args({"t", "-nographics"});
    ASSERT_EQ(_ui_parse_options(&args.argc, args.argv()), 0);
    ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
    EXPECT_EQ(_ui_sysdep_level(), 0);
    EXPECT_EQ(_ui_sysdep_class_level(), 0);
    // The classes exist once _ui_initialize returns, before the application is opened. The count
    // falls to 0 after the shut-down below.
    EXPECT_EQ(_ui_krn_class_count(), 39);
    const DBHandle root = db_key_by_name("/UI");
    for (const char* key : {"UI_CLASS", "UI_KERNEL", "UI_COMPONENT_DB"}) {
        EXPECT_NE(db_subkey_by_name(root, key), DB_NULL_HANDLE) << key;
    }
    EXPECT_NE(db_key_by_name("/UI/UI_KERNEL/UI_KRN_ATTR_DB"), DB_NULL_HANDLE);
    ASSERT_EQ(_ui_open_application("T", "t"), 0);
    // A second open of the same application is answered with 0 like the first, and so is the
    // second shut-down at the end.
    EXPECT_EQ(_ui_open_application("T", "t"), 0);
    EXPECT_EQ(_ui_shutdown(), 0);
    EXPECT_EQ(_ui_krn_class_count(), 0);
    EXPECT_EQ(_ui_shutdown(), 0);
}

// The version report names this processor's edition and, the system being Windows 10, its release
// rather than the installed service pack.
TEST_F(StartUp, VersionReportNamesEditionAndRelease) {
    namespace reg = plat::reg;
    reg::Key key = nullptr;
    // The service pack value is planted in the registry so that the test can show that the report
    // passes over it. It is deleted again below, and the report is then made once more without it.
    ASSERT_EQ(reg::create_key_ex_a(reg::kLocalMachine, "System\\CurrentControlSet\\Control\\Windows", 0,
                                   nullptr, 0, reg::kAllAccess, nullptr, &key, nullptr),
              reg::kSuccess);
    const uint32_t service_pack_3 = 0x0300;
    ASSERT_EQ(reg::set_value_ex_a(key, "CSDVersion", 0, reg::kDword, &service_pack_3, sizeof service_pack_3),
              reg::kSuccess);
    std::string errors = Errors([] { EXPECT_EQ(_uint_get_os_version(), 0xA00); });
    EXPECT_NE(errors.find("Using Windows 10 x64 Edition (Version 1507)\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Service Pack"), std::string::npos) << errors;
    ASSERT_EQ(reg::delete_value_a(key, "CSDVersion"), reg::kSuccess);
    reg::close_key(key);
    errors = Errors([] { _uint_get_os_version(); });
    EXPECT_EQ(errors.find("Service Pack"), std::string::npos) << errors;
}

// Without an audience for the report the code is still computed and kept.
TEST_F(StartUp, AWithheldVersionReportStillGivesTheCode) {
    setenv("UI_MSG_AUDIENCE", "APPLICATION", 1);
    // The message settings have to be forgotten after the variable changes; SetUp has already
    // chosen to show all messages, and the new audience would not count.
    ui_msg_forget_settings();
    const std::string errors = Errors([] { EXPECT_EQ(_uint_get_os_version(), 0xA00); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(_uint_os_version(), 0xA00);
}

// The buffer starts zeroed, so an atom that does not exist gives an empty string. Atom names have
// at most 255 characters, which leaves room for the closing zero.
std::u16string AtomName(plat::win::Atom atom) {
    char16_t name[256] = {};
    plat::win::GetAtomNameW(atom, name, 256);
    return name;
}

TEST_F(StartUp, TheNativeLevelOpensOnTheHeadlessWindowSystem) {
    Argv args({"t"});
    // The result is kept outside the lambda so that it can be checked together with the collected
    // messages. An ASSERT inside the lambda leaves just the lambda, not the test.
    int result = -1;
    const std::string errors = Errors([&] {
        result = _ui_initialize(&args.argc, args.argv(), "T", "t");
        ASSERT_EQ(_ui_open_application("T", "t"), 0);
    });
    ASSERT_EQ(result, 0) << errors;
    EXPECT_EQ(_ui_sysdep_level(), 2);
    EXPECT_EQ(_ui_sysdep_class_level(), 4);
    EXPECT_NE(errors.find("%UIMSG-UI-INTERNAL-INFO, Using "), std::string::npos) << errors;
    EXPECT_EQ(_uint_os_version(), 0xA00);
    ASSERT_NE(_uint_app_window(), nullptr);
    EXPECT_TRUE(plat::win::IsWindow(_uint_app_window()));
    // OleInitialize answers S_FALSE when the thread has OLE running already. That call counts too,
    // so it is paired with an OleUninitialize; without the pair the check after the shut-down
    // could not see S_OK.
    EXPECT_EQ(plat::win::OleInitialize(nullptr), plat::win::S_FALSE) << "the open initialised OLE";
    plat::win::OleUninitialize();

    const std::u16string names[] = {u"x", u"x:1", u"x:2"};
    // Adding a name that is taken gives a numbered one: three requests for "x" give "x", "x:1" and
    // "x:2". The shut-down has to delete them, which the search for "x:1" checks later.
    for (const std::u16string& name : names) {
        EXPECT_EQ(AtomName(_uint_add_atom(u"x")), name);
    }

    const plat::win::Hdc first = _uint_get_compatible_dc(nullptr);
    const plat::win::Hdc second = _uint_get_compatible_dc(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(_uint_release_compatible_dc(first), 1);
    // A released context goes back to a pool and is handed out again. The second one is still held
    // at this point, so the first is the one that must return.
    EXPECT_EQ(_uint_get_compatible_dc(nullptr), first);
    EXPECT_EQ(_uint_release_compatible_dc(first), 1);
    EXPECT_EQ(_uint_release_compatible_dc(second), 1);

    // The handle is taken before the shut-down, so that IsWindow can be asked afterwards about the
    // window that was closed.
    const plat::win::Hwnd window = _uint_app_window();
    EXPECT_EQ(_ui_shutdown(), 0);
    EXPECT_FALSE(plat::win::IsWindow(window));
    EXPECT_EQ(plat::win::FindAtomW(u"x:1"), 0);
    EXPECT_EQ(plat::win::OleInitialize(nullptr), plat::win::S_OK) << "the close undid it";
    plat::win::OleUninitialize();
}

// With a display the classes' parts are views, so the superclass's resize, refresh, focus and
// reposition go to the view layer and never hand a view to the native window calls.
TEST_F(StartUp, WithADisplayTheSuperclassDefaultsAnswerThroughTheViewLayer) {
    // The list is static because lambdas without captures, as used in the hook table, can reach a
    // static local but not an automatic one. It therefore outlives a run of the test and is
    // cleared first.
    static std::vector<std::string> calls;
    calls.clear();
    const ui_superclass_view_hooks recording{
        [](DBHandle, int x, int y, int width, int height) {
            calls.push_back("resize " + std::to_string(x) + "," + std::to_string(y) + " " +
                            std::to_string(width) + "x" + std::to_string(height));
            return 0;
        },
        [](DBHandle) {
            calls.push_back("refresh");
            return 0;
        },
        [](DBHandle) {
            calls.push_back("focus");
            return 0;
        },
        [](void* view, int x, int y) {
            calls.push_back(std::string(view != nullptr ? "view" : "none") + " to " + std::to_string(x) +
                            "," + std::to_string(y));
            return 0;
        },
    };
    Argv args({"t"});
    ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
    ASSERT_EQ(_ui_open_application("T", "t"), 0);
    ASSERT_EQ(_ui_sysdep_level(), 2);
    ui_class_methods classes{};
    ui_creation_methods creation{};
    ui_inst_methods methods{};
    ASSERT_EQ(
        _ui_superclass_get_methods(_ui_krn_get_class_by_id(UI_CLASS_LABEL), &classes, &creation, &methods),
        0);
    // A component whose parts are a view, as a class keeps them with a display.
    const DBHandle label = db_add_key("/", "t_viewed", DB_DIRECT_KEY);
    ASSERT_NE(label, DB_NULL_HANDLE);
    // The hooks below do not look inside the view, so the address of a plain int is enough to
    // stand for one. The recorded "view to 5,6" shows that reposition hands over the view from the
    // parts.
    int view = 0;
    void* parts[3] = {&view, &view, nullptr};
    ASSERT_EQ(_ui_attr_modify(label, uiattr::k_ClassParts, intptr_t(parts), 0), 0);
    _ui_superclass_set_view_hooks(&recording);
    EXPECT_EQ(methods.resize(label, 1, 2, 30, 40), 0);
    EXPECT_EQ(methods.refresh_colors(label, 0), 0);
    EXPECT_EQ(methods.set_focus(label), 0);
    EXPECT_EQ(methods.reposition(label, 5, 6), 0);
    _ui_superclass_set_view_hooks(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"resize 1,2 30x40", "refresh", "focus", "view to 5,6"}));
    // Before the view layer is there the kernel is told the move was not made, and makes it itself.
    EXPECT_EQ(methods.reposition(label, 5, 6), -1);
    db_del_key(label);
}

TEST_F(StartUp, InUnicodeModeTheApplicationWindowLetsEveryKeyboardThrough) {
    const plat::win::Hkl us = reinterpret_cast<plat::win::Hkl>(uintptr_t(0x04090409));
    const plat::win::Hkl russian = reinterpret_cast<plat::win::Hkl>(uintptr_t(0x04190419));
    plat::win::test::set_keyboard_layouts({us, russian});
    setenv("OZM_LANG", "german", 1);
    Argv args({"t"});
    const std::string errors = Errors([&] {
        ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
        ASSERT_EQ(_ui_open_application("T", "t"), 0);
    });
    unsetenv("OZM_LANG");
    ASSERT_NE(_uint_app_window(), nullptr) << errors;
    // The default window procedure answers this message by switching to the requested layout. A
    // window procedure that kept the message to itself would refuse the switch, and the layout
    // would stay as it was.
    plat::win::SendMessageW(_uint_app_window(), plat::win::WM_INPUTLANGCHANGEREQUEST, 0,
                            plat::win::Lparam(russian));
    EXPECT_EQ(plat::win::GetKeyboardLayout(0), russian);
    // The layout list is shared by the process, so the Russian layout is removed again for later
    // tests.
    plat::win::test::set_keyboard_layouts({us});
}

TEST_F(StartUp, ThreadSafeSwitchTurnsOffOnlyForFalse) {
    struct Case {
        const char* value;
        int thread_safe;
    };
    // Only "false" and "F" turn the switch off here. "0" and "no" leave it on, just like an unset
    // variable, which the null pointer stands for.
    const Case cases[] = {{"false", 0}, {nullptr, 1}, {"0", 1}, {"no", 1}, {"F", 0}};
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            unsetenv("UI_THREAD_SAFE");
        } else {
            setenv("UI_THREAD_SAFE", c.value, 1);
        }
        _ui_set_sysdep_level(0);
        Argv args({"t"});
        ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
        ASSERT_EQ(_ui_open_application("T", "t"), 0);
        EXPECT_EQ(_ui_thread_safe_enabled(), c.thread_safe) << (c.value ? c.value : "unset");
        EXPECT_EQ(_ui_in_main_thread(), 1);
        // Each round is a full start and shut-down, so that the next value of the variable is met
        // by a new start.
        EXPECT_EQ(_ui_shutdown(), 0);
    }
}

// Records the resource layer's steps in the order start-up and shut-down take them.
std::vector<std::string> steps;
// Set by the "manager" step and handed out by the hook after it. The desktop is later expected
// directly below this key.
DBHandle instance_db = DB_NULL_HANDLE;
std::vector<std::string> search_dirs;

// The entries are matched to the hooks by position, so their order must stay. The directory hook
// fills search_dirs and adds nothing to steps, which is why it is absent from the expected order
// of steps.
const ui_krn_resource_hooks kRecordingHooks = {
    [](DBHandle component_db) {
        steps.push_back("manager");
        instance_db = db_add_key_by_handle(component_db, "_UI_INSTANCE_DB", DB_DIRECT_KEY);
        return instance_db != DB_NULL_HANDLE ? 0 : -1;
    },
    [] { return instance_db; },
    [] {
        steps.push_back("search paths");
        return 0;
    },
    [] { steps.push_back("release search paths"); },
    [](int count, const char** directories) {
        for (int i = 0; i < count; ++i) {
            search_dirs.push_back(directories[i]);
        }
        return 0;
    },
    [] { steps.push_back("destroy devices"); },
    nullptr,
};

TEST_F(StartUp, ResourceLayerStepsRunThroughItsHooks) {
    steps.clear();
    _ui_krn_set_resource_hooks(&kRecordingHooks);
    _ui_set_sysdep_level(0);
    Argv args({"t"});
    ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
    const DBHandle desktop = _ui_krn_get_desktop();
    ASSERT_NE(desktop, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(desktop), "UI Desktop");
    EXPECT_EQ(db_parent_key(desktop), instance_db);
    EXPECT_EQ(_ui_krn_get_class_id(desktop), UI_CLASS_DESKTOP);
    // The global hash of the devices is made in the instance database before the desktop enters it.
    EXPECT_EQ(_ui_krn_global_device_hash_find("UI Desktop"), desktop);
    EXPECT_EQ(_ui_krn_find_instance(desktop, "UI Desktop"), desktop);
    ASSERT_EQ(_ui_open_application("T", "t"), 0);
    EXPECT_EQ(_ui_shutdown(), 0);
    EXPECT_EQ(_ui_krn_get_desktop(), DB_NULL_HANDLE);
    // The shut-down destroys the devices before it releases the search paths.
    EXPECT_EQ(steps, (std::vector<std::string>{"manager", "search paths", "destroy devices",
                                               "release search paths"}));
}

TEST_F(StartUp, ExtensionFoldersWithCompiledResourcesJoinTheSearchPath) {
    namespace fs = std::filesystem;
    const fs::path extensions = fs::current_path() / "extensions";
    fs::create_directories(extensions / "gauges" / "text" / "compiled_resource");
    // This folder has text but no compiled_resource below it, so it must be left out. For the
    // other one the extension folder itself is handed over, not the compiled_resource folder
    // inside it.
    fs::create_directories(extensions / "plain" / "text");
    setenv("UI_EXTENSIONS_DIR", extensions.c_str(), 1);
    search_dirs.clear();
    _ui_krn_set_resource_hooks(&kRecordingHooks);
    _ui_set_sysdep_level(0);
    Argv args({"t"});
    ASSERT_EQ(_ui_initialize(&args.argc, args.argv(), "T", "t"), 0);
    // The folders are read during _ui_initialize, so the variable can go at once and does not
    // reach later tests.
    unsetenv("UI_EXTENSIONS_DIR");
    EXPECT_EQ(search_dirs, (std::vector<std::string>{(extensions / "gauges").string()}));
}

} // namespace
