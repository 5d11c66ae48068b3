// kormo --show under a private Xvfb: the plug-in's dialog appears on the X display, pixel for pixel
// as the dialog toolkit drew it, while it waits for a person, and the person's click on OK goes on
// to the next dialog; a message box waits for the person the same way. Skips without Xvfb.
#include "platform/process/process.h"
#include "platform/win/test.h"
#include "platform/win/testing/xvfb.h"
#include "testing/files.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using plat::win::testing::find_xvfb;
using plat::win::testing::Xvfb;

// The X display's root window as one picture (no window manager: the presenter's window lies on it).
plat::win::test::Image screenshot(Display* display) {
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    XImage* x = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(root.width),
                          static_cast<unsigned>(root.height), AllPlanes, ZPixmap);
    plat::win::test::Image image;
    if (!x) {
        return image;
    }
    image.width = root.width;
    image.height = root.height;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int px = 0; px < image.width; ++px) {
            const unsigned long pixel = XGetPixel(x, px, y);
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + px) * 4];
            p[0] = static_cast<uint8_t>(pixel >> 16);
            p[1] = static_cast<uint8_t>(pixel >> 8);
            p[2] = static_cast<uint8_t>(pixel);
            p[3] = 255;
        }
    }
    XDestroyImage(x);
    return image;
}

bool same_pixel(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int(a[i]) - int(b[i])) > 8) {
            return false;
        }
    }
    return true;
}

// Whether the picture stands somewhere in the screen, and where: every pixel within the golden
// tolerance but at most 0.1 % of them.
bool contains(const plat::win::test::Image& screen, const plat::win::test::Image& picture, int* left, int* top) {
    auto at = [](const plat::win::test::Image& i, int x, int y) {
        return &i.rgba[(static_cast<size_t>(y) * i.width + x) * 4];
    };
    const long allowed = std::max(4L, long(picture.width) * picture.height / 1000);
    for (int oy = 0; oy + picture.height <= screen.height; ++oy) {
        for (int ox = 0; ox + picture.width <= screen.width; ++ox) {
            if (!same_pixel(at(screen, ox, oy), at(picture, 0, 0)) ||
                !same_pixel(at(screen, ox + picture.width - 1, oy + picture.height - 1),
                            at(picture, picture.width - 1, picture.height - 1))) {
                continue;
            }
            long missed = 0;
            for (int y = 0; y < picture.height && missed <= allowed; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    missed += same_pixel(at(screen, ox + x, oy + y), at(picture, x, y)) ? 0 : 1;
                }
            }
            if (missed <= allowed) {
                *left = ox;
                *top = oy;
                return true;
            }
        }
    }
    return false;
}

// Waits for the picture to show on the display (a guard against a hang, not a timing check).
bool shows(Display* display, const plat::win::test::Image& picture, int* left, int* top) {
    return ulmar::test::wait_until([&] { return contains(screenshot(display), picture, left, top); });
}

// A person's left click at a point of the display, into the presenter's window (the only one there).
void click(Display* display, int x, int y) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    const ::Window window = count > 0 ? children[count - 1] : DefaultRootWindow(display);
    if (children) {
        XFree(children);
    }
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton = XButtonEvent{type, 0, True, display, window, root, 0, CurrentTime, x, y, x, y, 0, Button1, True};
        XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    // Both have reached the server, which hands them on in order.
    XSync(display, False);
}

fs::path installation() {
    const char* dir = std::getenv("ULMAR_BINARY_DIR");
    return fs::absolute(std::string(dir != nullptr ? dir : ".") + "/inst");
}

// kormo with --show on the display, playing the script in a folder of its own.
struct ShownKormo {
    fs::path folder;
    plat::proc::Process process;
};

bool start_kormo(const std::string& display, const std::string& name, const std::string& script, ShownKormo* k) {
    const fs::path inst = installation();
    k->folder = fs::absolute(name);
    fs::remove_all(k->folder);
    fs::create_directories(k->folder);
    fs::copy(inst / "config", k->folder / "config", fs::copy_options::recursive);
    std::ofstream(k->folder / "s.script") << script;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("TVQ_", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
            entry.rfind("ULMAR_CLOCK=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("TVQ_USER_CONFIG_PATH=" + (k->folder / "config").string());
    const int err = open((k->folder / "kormo.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {(inst / "bin/kormo").string(), "--register", (inst / "x86e_linux64/tvq100.reg").string(),
                    "--open", (inst / "models/sample_drawing.json").string(), "--script", "s.script", "--show",
                    "--dump", "session.dump"};
    request.environment = &env;
    request.working_dir = k->folder.string();
    request.std_err = err;
    const bool started = plat::proc::spawn(request, k->process) == plat::proc::Result::kOk;
    close(err);
    return started;
}

plat::win::test::Image golden(const char* picture) {
    return plat::win::test::load_png(std::string(E2E_GOLDEN) + "/dialogs/" + picture + ".png");
}

// A private Xvfb with a connection to it for each test.
class ShowDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string program = find_xvfb();
        if (program.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        }
        server_ = std::make_unique<Xvfb>(program);
        ASSERT_FALSE(server_->display().empty()) << "Xvfb gave no display within 10 s";
        display = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
            display = nullptr;
        }
    }
    const std::string& server_display() const { return server_->display(); }

    Display* display = nullptr;

private:
    std::unique_ptr<Xvfb> server_;
};

TEST_F(ShowDialogs, ADialogWaitingForAPersonShowsOnTheXDisplayAndTakesItsClick) {

    // The directions dialog as the sample session sets it, then no more steps: it waits for a person.
    ShownKormo kormo;
    ASSERT_TRUE(start_kormo(server_display(), "show_dialogs",
                            "command tvq100_MNU_create\npick csys 21 SAMPLE_BLOCK\n"
                            "set tvq_user_select check_minus_z 1\nset tvq_user_select check_plus_z 1\n"
                            "set tvq_user_select check_plus_x 1\n",
                            &kormo));

    // What the same dialogs look like headless, reviewed as the sample session's golden pictures.
    const plat::win::test::Image directions = golden("tvq_user_select-1");
    const plat::win::test::Image output = golden("tvq_config_output-1");
    ASSERT_GT(directions.width, 0);
    ASSERT_GT(output.width, 0);
    int left = 0;
    int top = 0;
    const bool directions_shown = shows(display, directions, &left, &top);
    // The person presses OK (its middle in the picture), and the output dialog comes up.
    bool output_shown = false;
    if (directions_shown) {
        click(display, left + 57, top + 121);
        output_shown = shows(display, output, &left, &top);
    }
    kill(kormo.process.pid(), SIGTERM);
    int status = 0;
    kormo.process.wait(-1, &status);
    const std::string said = ulmar::test::read_file(kormo.folder / "kormo.err");
    EXPECT_TRUE(directions_shown) << "the directions dialog is not on the X display; kormo said:\n" << said;
    EXPECT_TRUE(output_shown) << "after OK the output dialog is not on the X display; kormo said:\n" << said;
}

// A message box the script does not answer waits for the person on the display; the person's Yes
// is the plug-in's answer, and the session then runs to its end.
TEST_F(ShowDialogs, AMessageBoxWaitingForAPersonTakesItsClick) {
    ShownKormo kormo;
    ASSERT_TRUE(start_kormo(server_display(), "show_message_box",
                            "command tvq100_MNU_excludesel\npick feature 22 SAMPLE_BLOCK\n"
                            "command tvq100_MNU_excluderesall\n",
                            &kormo));
    const plat::win::test::Image question = golden("message_dialog-1");
    ASSERT_GT(question.width, 0);
    int left = 0;
    int top = 0;
    const bool shown = shows(display, question, &left, &top);
    int status = -1;
    if (shown) {
        // Yes, in the middle of its button in the picture.
        click(display, left + 240, top + 100);
        kormo.process.wait(static_cast<int>(ulmar::test::kWaitLimit.count()), &status);
    }
    if (status == -1) {
        kill(kormo.process.pid(), SIGTERM);
        kormo.process.wait(-1, &status);
    }
    const std::string said = ulmar::test::read_file(kormo.folder / "kormo.err");
    EXPECT_TRUE(shown) << "the question is not on the X display; kormo said:\n" << said;
    EXPECT_EQ(status, 0) << "after Yes the session did not end by itself; kormo said:\n" << said;
    EXPECT_NE(ulmar::test::read_file(kormo.folder / "session.dump").find("default=7 pressed=4"), std::string::npos)
        << "the person's Yes is not the plug-in's answer";
}

} // namespace
