// The frame with the base library's threading off: the dispatcher runs bodies on the calling thread,
// so the toolkit's main-thread check refuses a second thread. On the main thread: call checks, the
// variadic calls and their twins, start-up twice.
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_search.h"
#include "ui/events/button_switches.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/images.h"
#include "ui/kernel/notifiers.h"
#include "ui/resources/manager/resource_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using apitest::Errors;

// SetUp runs before each test body, and a failed ASSERT there keeps the body from running. The
// toolkit is started once per process, so dialogs, clipboard text and trail state left by one test
// are still there for the next, and each test makes its devices under names of its own.
class ApiFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(apitest::Started()); }
};

TEST_F(ApiFrame, SecondThreadIsRefusedWhenThreadingIsOff) {
    ASSERT_EQ(apitest::MakeDialog("lonely", 1), 0);
    // 99 is neither success nor the expected -1, so a call that never wrote its result would show
    // up.
    int result = 99;
    const std::string errors = Errors([&] {
        std::thread caller([&] { result = ui_modify("lonely", "lonely", uiattr::kLabel, u"x", 0); });
        // The join sits inside the captured block: the error text is complete before Errors
        // returns, and result can be read here without a race.
        caller.join();
    });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("Cannot call ui_modify from outside the main thread"), std::string::npos) << errors;

    // Starting from a non-null pointer makes the null checked below proof that the refused call
    // returned it.
    void* timer = reinterpret_cast<void*>(1);
    std::thread timer_caller([&] {
        timer = ui_set_timer(
            10, [](void*, void*) { return 0; }, nullptr, nullptr);
    });
    timer_caller.join();
    EXPECT_EQ(timer, nullptr);
}

// Preloading puts an image file found along the image search into the image table before its first
// use; a name that no file has is reported.
TEST_F(ApiFrame, PreloadingEntersAnImageFileOrSaysItCannot) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "preloaded_images";
    std::filesystem::create_directories(folder);
    // Four pixels of 4 bytes each, 16 bytes in all, which agrees with the width 2, height 2 and
    // depth 32 given in the frame.
    uint8_t pixels[2 * 2 * 4] = {};
    std::fill(std::begin(pixels), std::end(pixels), uint8_t(200));
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS | (7 << 24),
                       2,
                       2,
                       32,
                       0,
                       0,
                       pixels};
    void* bytes = nullptr;
    int32_t size = 0;
    // The encoded image comes back in a buffer that the caller owns and releases with freemem once
    // it is on disk.
    ASSERT_EQ(_ui_image_write_data("preload", &frame, &bytes, &size), 0);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the preload looks for it. Binary mode keeps newline bytes in the image data from being
    // translated.
    std::ofstream(folder / "preload.png", std::ios::binary).write(static_cast<const char*>(bytes), size);
    freemem(bytes);
    const std::string path = folder.string();
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", std::u16string(path.begin(), path.end()).c_str());

    // The image must be absent from the table first; otherwise finding it after the preload would
    // prove nothing.
    EXPECT_EQ(_ui_image_find("preload.png"), DB_NULL_HANDLE);
    std::string errors = Errors([] { EXPECT_EQ(ui_preload_image("preload.png"), 0); });
    EXPECT_EQ(errors.find("Failed to preload image"), std::string::npos) << errors;
    const DBHandle image = _ui_image_find("preload.png");
    // This has to be fatal, because the handle is passed on to the size query below.
    ASSERT_NE(image, DB_NULL_HANDLE);
    int32_t width = 0, height = 0, depth = 0;
    EXPECT_EQ(_ui_krn_image_get_info(image, &width, &height, &depth, nullptr, nullptr), 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);

    errors = Errors([] { EXPECT_EQ(ui_preload_image("no_such_image.png"), -1); });
    EXPECT_NE(errors.find("Failed to preload image no_such_image.png"), std::string::npos) << errors;
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", u"");
}

// Each row names a call, the value it returns and a piece of the text it reports. The rows share
// one process and the dialog "checked", so a row that changes global state has to put it back.
TEST_F(ApiFrame, CallsReportTheirFirstFailingCheck) {
    // With this device and its component "go" present, the rows that name them get past the lookup
    // and reach the later check they are about.
    ASSERT_EQ(apitest::MakeDialog("checked", 1), 0);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the rows cannot capture. Whatever a call
        // needs is written as a literal or declared inside it.
        int (*call)();
        int result;
        // Null means that the reported text is not looked at, only the result.
        const char* message;
    };
    const Case cases[] = {
        {"create with both names null", [] { return ui_create_device(nullptr, nullptr); }, -1,
         "No resource file specified for ui_create_device"},
        {"create from text without text", [] { return ui_create_device_from_string("d", "r", nullptr); }, -1,
         "No buffer given for ui_create_device_from_string"},
        {"manage an unknown device", [] { return ui_manage_device("nobody"); }, -1,
         "Could not find device: nobody, to manage"},
        {"exit a device that is not managed", [] { return ui_exit_device("checked", 3); }, 0, nullptr},
        {"preload an empty name", [] { return ui_preload_image(""); }, -1,
         "No image file specified for ui_preload_image"},
        {"inquire without names", [] { return ui_inquire(nullptr, nullptr, 0); }, -1,
         "No device name specified for ui_inquire"},
        {"inquire without component", [] { return ui_inquire("checked", nullptr, 0); }, -1,
         "No component name specified for ui_inquire"},
        {"modify an unknown component", [] { return ui_modify("checked", "none", 0); }, -1,
         "Could not find component: none, in device: checked, for modify"},
        {"modify with an empty list", [] { return ui_modify("checked", "go", 0); }, 0, nullptr},
        {"free without attributes", [] { return ui_free(0); }, -1, "No attributes passed to ui_free"},
        {"operation outside the codes", [] { return ui_do_operation("checked", "go", 2449, 0); }, -1,
         "Failed to do operation 2449 to component: go, in device: checked"},
        {"action without function",
         [] { return ui_set_action("checked", "go", 4, nullptr, nullptr, nullptr); }, -1,
         "No function specified for ui_set_action"},
        {"push an action that is not set", [] { return ui_push_action("checked", "go", 4); }, 0, nullptr},
        {"push onto an unknown component", [] { return ui_push_action("checked", "gone", 4); }, -1,
         "ui_push_action: Could not find component gone, device: checked"},
        {"kill a null timer", [] { return ui_kill_timer(nullptr); }, -1, "timer_id must not be NULL"},
        {"write a trail with output off",
         [] {
             // Output is off just for this one write. The result is held in a local so that output
             // can be turned on again before returning, and the later rows run with it on.
             _ui_trail_set_output_enabled(0);
             const int written = ui_write_trail(u"x");
             _ui_trail_set_output_enabled(1);
             return written;
         },
         -1, nullptr},
        {"beep", [] { return ui_beep(); }, 1, nullptr},
        {"update while nothing plays", [] { return ui_update(); }, 1, nullptr},
        {"create from a file that is not there",
         [] { return ui_create_device("from_file", "no_such_resource"); }, -1,
         "Failed to create device: from_file, from resource file: no_such_resource"},
        {"destroy an unknown device", [] { return ui_destroy_device("nobody"); }, -1,
         "Could not find device: nobody, to destroy"},
        {"exit without a name", [] { return ui_exit_device(nullptr, 1); }, -1,
         "No device name specified for ui_exit_device"},
        {"search path without a list", [] { return ui_create_search_path(1, nullptr); }, -1,
         "NULL directories list specified in ui_create_search_path"},
        {"read a trail that is not played",
         [] {
             char* line = nullptr;
             return ui_read_trail(&line);
         },
         -1, nullptr},
        {"clipboard of an unknown kind", [] { return ui_set_clipboard(7, u"x"); }, -1, nullptr},
        {"clipboard into a null variable", [] { return ui_get_clipboard(0, nullptr); }, -1, nullptr},
    };
    for (const Case& c : cases) {
        int result = 0;
        // Capturing around each call separately ties the text to one row, so a message left by an
        // earlier row cannot satisfy a later one.
        const std::string errors = Errors([&] { result = c.call(); });
        // A mismatch is not fatal: the loop goes on, and the label tells which row failed.
        EXPECT_EQ(result, c.result) << c.what << ": " << errors;
        if (c.message != nullptr) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
}

// Wraps its arguments in a va_list, as an application with a variadic function of its own would,
// and hands them to ui_vmodify. The list is attribute and value pairs closed by a 0; without the 0
// the reader would run past the last argument.
int VariadicTwin(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    const int result = ui_vmodify(device, component, pairs);
    // va_end must run in the function that called va_start, so the result is kept in a local until
    // after it.
    va_end(pairs);
    return result;
}

TEST_F(ApiFrame, VariadicCallAndTwinShareOneBody) {
    ASSERT_EQ(apitest::MakeDialog("twins", 1), 0);
    const DBHandle dialog = _ui_mgr_find_component("twins", "twins");
    ASSERT_EQ(ui_modify("twins", "twins", uiattr::kDialogStyle, 4, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kDialogStyle), 4);
    // The value differs from the 4 set just before, so reading 5 shows that the twin itself wrote
    // the attribute.
    ASSERT_EQ(VariadicTwin("twins", "twins", uiattr::kDialogStyle, 5, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kDialogStyle), 5);
    EXPECT_EQ(Errors([] {
                  // The twin fails with the wording of the variadic call, "for modify", and the
                  // same -1.
                  EXPECT_EQ(VariadicTwin("twins", "nothing", 0), -1);
              }).find("Could not find component: nothing, in device: twins, for modify") != std::string::npos,
              true);
}

// The application hears of each dialog the device calls create and destroy, by its name.
TEST_F(ApiFrame, CreatingAndDestroyingADeviceTellsTheDialogNotifiers) {
    // The notifiers are plain function pointers and cannot capture, so they reach the list through
    // static storage. It is cleared because a static outlives one run of the test when tests are
    // repeated in one process.
    static std::vector<std::string> heard;
    heard.clear();
    const ui_dialog_notify_fn created = [](const char* device, void*) {
        heard.push_back(std::string("+") + device);
        return 0;
    };
    const ui_dialog_notify_fn destroyed = [](const char* device, void*) {
        heard.push_back(std::string("-") + device);
        return 0;
    };
    // Both notifiers are registered before the dialog is made, so its creation is heard as well as
    // its destruction.
    ASSERT_EQ(ui_global_do_operation(6008, created, nullptr), 0);
    ASSERT_EQ(ui_global_do_operation(6009, destroyed, nullptr), 0);
    ASSERT_EQ(apitest::MakeDialog("told", 1), 0);
    ASSERT_EQ(ui_destroy_device("told"), 0);
    // A call that fails tells nobody.
    Errors([] { EXPECT_EQ(ui_destroy_device("told"), -1); });
    EXPECT_EQ(ui_global_do_operation(6038, created, nullptr), 0);
    EXPECT_EQ(ui_global_do_operation(6083, destroyed, nullptr), 0);
    // Comparing the whole list checks the order too, and that the second, failed destroy added no
    // third entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"+told", "-told"}));
}

// Counts by the step value each callback was given. The second add of the same function replaces
// the first one's value, so the first push adds 10 and not 11. Setting the function with 100 then
// leaves both entries in place, so the second push adds 10 + 100 and the total is 120.
TEST_F(ApiFrame, ActionsAddedTwiceMergeWhileCallbacksAccumulate) {
    ASSERT_EQ(apitest::MakeDialog("acts", 1), 0);
    static int fired = 0;
    ui_action_fn count = [](void* step, void*) {
        // The step number travels in the pointer argument itself; it is converted back and never
        // dereferenced.
        fired += int(reinterpret_cast<intptr_t>(step));
        return 0;
    };
    ASSERT_EQ(ui_add_action("acts", "go", 4, count, reinterpret_cast<void*>(1), nullptr), 0);
    ASSERT_EQ(ui_add_action("acts", "go", 4, count, reinterpret_cast<void*>(10), nullptr), 0);
    ASSERT_EQ(ui_push_action("acts", "go", 4), 0);
    // The push only queues the action. The callbacks run in this loop, so the total is read after
    // it.
    ui_sub_loop();
    EXPECT_EQ(fired, 10);
    ASSERT_EQ(ui_set_action("acts", "go", 4, count, reinterpret_cast<void*>(100), nullptr), 0);
    ASSERT_EQ(ui_push_action("acts", "go", 4), 0);
    ui_sub_loop();
    EXPECT_EQ(fired, 120);
    ASSERT_EQ(ui_remove_action("acts", "go", 4, nullptr), 0);
    // Removing with a null function succeeds again when repeated: having nothing left to remove is
    // no error.
    ASSERT_EQ(ui_remove_action("acts", "go", 4, nullptr), 0);
    EXPECT_EQ(ui_remove_action("acts", "go", 4, count), 0);
    // With nobody listening the push queues nothing and is no failure.
    const std::string errors = Errors([] { EXPECT_EQ(ui_push_action("acts", "go", 4), 0); });
    EXPECT_EQ(errors.find("Failed to push action"), std::string::npos) << errors;
    ui_sub_loop();
    // The total is unchanged from the second push, so none of the callbacks ran after the
    // removals.
    EXPECT_EQ(fired, 120);
}

TEST_F(ApiFrame, PointHelpChecksItsDialogFirst) {
    // This dialog already holds a component named tb_context_help_shadow, which is what makes the
    // last row below report help as in progress.
    ASSERT_EQ(ui_create_device_from_string("helped", "helped",
                                           "(Dialog helped (Components (PushButton tb_context_help_shadow)) "
                                           "(Resources (tb_context_help_shadow.Label \"x\")))"),
              0);
    ui_action_fn help = [](void*, void*) { return 0; };
    struct Case {
        const char* device;
        int result;
        const char* message;
    };
    // A null or empty device name returns 0, while a name that no device has is an error.
    const Case cases[] = {
        {nullptr, 0, nullptr},
        {"", 0, nullptr},
        {"nobody", -1, "Context help: error initiating - device 'nobody' does not exist"},
        {"helped", -1, "Context help: error initiating - help already in progress"},
    };
    for (const Case& c : cases) {
        int result = 99;
        const std::string errors =
            Errors([&] { result = ui_begin_point_help(c.device, help, nullptr, nullptr); });
        // Streaming a null char pointer is not allowed, so the null row is printed as a word.
        EXPECT_EQ(result, c.result) << (c.device ? c.device : "null") << ": " << errors;
        if (c.message != nullptr) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        }
    }
    // The dialog adds the shadow: the pick starts and the mouse conveniences are off while it runs.
    ASSERT_EQ(apitest::MakeDialog("pointed", 1), 0);
    Errors([&] { EXPECT_EQ(ui_begin_point_help("pointed", help, nullptr, nullptr), 0); });
    EXPECT_EQ(_ui_button2_enabled_get(), 0);
    EXPECT_EQ(_ui_button3_enabled_get(), 0);
    // The pick is not ended in this test, so the two switches, which are global, are turned on
    // again by hand for the tests that follow.
    _ui_button2_enabled_set(1);
    _ui_button3_enabled_set(1);
}

TEST_F(ApiFrame, ClipboardTextComesBackAsACopy) {
    char16_t* empty = nullptr;
    // Before any text is set the call still succeeds and hands out an allocated string of length
    // zero, not a null pointer. The caller frees it like any other result.
    ASSERT_EQ(ui_get_clipboard(0, &empty), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(std::u16string(empty), u"");
    freemem(empty);
    ASSERT_EQ(ui_set_clipboard(0, u"kept"), 0);
    char16_t* text = nullptr;
    ASSERT_EQ(ui_get_clipboard(0, &text), 0);
    EXPECT_EQ(std::u16string(text), u"kept");
    // Each get hands the caller a buffer of its own to release.
    freemem(text);
    // With text held, a null destination is still refused rather than read as a question.
    EXPECT_EQ(ui_get_clipboard(0, nullptr), -1);
}

// A program that drives the input reads the trail's lines itself, whether or not it is being played.
TEST_F(ApiFrame, ADrivingProgramReadsTheTrailWithoutPlayback) {
    // The temporary stream closes at the end of the statement, so the line is on disk before the
    // trail is opened.
    std::ofstream("driven.txt") << "~ Activate `driven` `go`\n";
    ASSERT_TRUE(tc_open_input("driven.txt"));
    char* line = nullptr;
    // An open trail is not enough: until the program is marked as driving, the read is refused.
    EXPECT_EQ(ui_read_trail(&line), -1);
    ASSERT_TRUE(tc_set_driven(true) || tc_is_driven());
    ASSERT_EQ(ui_read_trail(&line), 0);
    // The line comes back with its newline still attached.
    EXPECT_STREQ(line, "~ Activate `driven` `go`\n");
    // Driving and the open input are global state, so both are undone before the next test.
    tc_set_driven(false);
    tc_close_input();
}

// The program's comment keeps the first 498 bytes of its format after the comment character and blank.
TEST_F(ApiFrame, ALongCommentFormatIsCutBeforeItIsFilled) {
    // The format is 2 + 496 + 40 = 538 bytes, and its first 498 are "%d" and the x's. Filling in 7
    // then gives 497 characters. Were the text cut after filling, one y would still fit and the
    // comparison below would fail.
    const std::string format = "%d" + std::string(496, 'x') + std::string(40, 'y');
    ASSERT_EQ(ui_trail_printf_comment(format.c_str(), 7), 0);
    // Buffered lines must reach the file before it is read back.
    tc_flush_output();
    std::ifstream recorded(_ui_trail_file_name(1));
    std::string last, line;
    while (std::getline(recorded, line)) {
        // The comment was the latest thing recorded, so the last line is the one to compare.
        last = line;
    }
    EXPECT_EQ(last, "! 7" + std::string(496, 'x'));
}

// SetUp has already started the toolkit, so this call is at least the second. It returns success
// and leaves the option in place, with argc still 2.
TEST_F(ApiFrame, SecondInitializeLeavesArgumentsAlone) {
    char program[] = "again";
    char option[] = "-nographics";
    char* argv[] = {program, option, nullptr};
    int argc = 2;
    EXPECT_EQ(ui_initialize(&argc, argv, "ApiTest", "apitest"), 0);
    EXPECT_EQ(argc, 2);
}

} // namespace
