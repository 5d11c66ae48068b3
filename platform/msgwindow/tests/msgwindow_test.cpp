#include "platform/msgwindow/msgwindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace msgwin = plat::msgwin;

struct Call {
    unsigned message;
    long lparam;
    bool operator==(const Call&) const = default;
};

// Windows of a runtime folder of the test's own.
class MsgWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            saved_runtime_ = old;
        }
        const std::string runtime = fs::absolute("msgwindow-run").string();
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Short, as the socket's whole path must fit its limit.
        owner_ = "mw";
        folder_ = runtime + "/" + owner_ + "-" + std::to_string(getuid());
        fs::remove_all(runtime);
        fs::create_directories(runtime);
    }
    void TearDown() override {
        if (saved_runtime_) {
            setenv("XDG_RUNTIME_DIR", saved_runtime_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // Runs `client` on a thread while the window serves, waiting for a child
    // that ends once the client is done.
    void serve_while(msgwin::Window& window, const std::function<void()>& client) {
        int pipe_fds[2];
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        plat::proc::SpawnRequest request;
        request.argv = {"cat"};
        request.std_in = pipe_fds[0];
        plat::proc::Process child;
        ASSERT_EQ(plat::proc::spawn(request, child), plat::proc::Result::kOk);
        close(pipe_fds[0]);
        std::thread peer([&] {
            client();
            close(pipe_fds[1]);
        });
        window.wait_serving(child);
        peer.join();
        EXPECT_FALSE(child.running());
    }

    std::optional<std::string> saved_runtime_;
    std::string owner_;
    std::string folder_;
};

TEST_F(MsgWindow, AnswersEachRequestThroughTheProcedure) {
    std::vector<Call> calls;
    msgwin::Window window;
    ASSERT_EQ(window.create(owner_, "Main",
                            [&](unsigned message, long wparam, long lparam) {
                                EXPECT_EQ(wparam, 0);
                                calls.push_back({message, lparam});
                                return static_cast<long>(message) + lparam;
                            }),
              msgwin::Created::kOk);
    EXPECT_EQ(window.path(), folder_ + "/Main-" + std::to_string(getpid()));
    struct stat st {};
    ASSERT_EQ(stat(folder_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    struct Case {
        const char* request;
        const char* answer; // "" when the request is refused
    };
    const Case cases[] = {
        {"WM_CLOSE 7", "23"},
        {"  WM_QUERYENDSESSION\t", "17"},
        {"WM_ENDSESSION 1 ignored", "23"},
        {"WM_DESTROY", "2"},
        {"0x11 -5", "12"},
        {"300", "300"},
        {"WM_BOGUS", ""},
        {"12x", ""},
        {"", ""},
    };
    std::vector<std::string> answers;
    serve_while(window, [&] {
        for (const Case& c : cases) {
            answers.push_back(msgwin::send_request(window.path(), c.request));
        }
    });
    ASSERT_EQ(answers.size(), std::size(cases));
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], cases[i].answer) << cases[i].request;
    }
    const std::vector<Call> expected = {
        {msgwin::kClose, 7},   {msgwin::kQueryEndSession, 0},  {msgwin::kEndSession, 1},
        {msgwin::kDestroy, 0}, {msgwin::kQueryEndSession, -5}, {300, 0}};
    EXPECT_EQ(calls, expected);
}

TEST_F(MsgWindow, AProcedureThatDestroysTheWindowEndsItsService) {
    msgwin::Window window;
    ASSERT_EQ(window.create(owner_, "Main",
                            [&](unsigned message, long, long) {
                                if (message == msgwin::kClose) {
                                    window.destroy();
                                }
                                return 0L;
                            }),
              msgwin::Created::kOk);
    const std::string path = window.path();
    std::vector<std::string> answers;
    serve_while(window, [&] {
        answers.push_back(msgwin::send_request(path, "WM_QUERYENDSESSION"));
        answers.push_back(msgwin::send_request(path, "WM_CLOSE"));
        answers.push_back(msgwin::send_request(path, "WM_QUERYENDSESSION"));
    });
    EXPECT_EQ(answers, (std::vector<std::string>{"0", "0", ""}));
    EXPECT_FALSE(window.valid());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(MsgWindow, RefusesAFolderItCannotTrustAndANameTooLong) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> prepare;
        std::string name;
    };
    const Case cases[] = {
        {"open to others", [](const std::string& f) { fs::create_directories(f), chmod(f.c_str(), 0755); },
         "Main"},
        {"a file", [](const std::string& f) { std::ofstream(f) << "x"; }, "Main"},
        {"a link to a private folder",
         [](const std::string& f) {
             fs::create_directories(f + ".real");
             chmod((f + ".real").c_str(), 0700);
             fs::create_symlink(f + ".real", f);
         },
         "Main"},
        {"a name past the socket's limit", [](const std::string&) {}, std::string(120, 'n')},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::remove_all(folder_ + ".real");
        c.prepare(folder_);
        msgwin::Window window;
        EXPECT_EQ(window.create(owner_, c.name, [](unsigned, long, long) { return 0L; }),
                  msgwin::Created::kNoClass)
            << c.what;
        EXPECT_FALSE(window.valid()) << c.what;
    }
}

TEST(MsgWindowClient, GetsNoAnswerWhereNoWindowIs) {
    const std::string missing = fs::absolute("no-window").string();
    EXPECT_EQ(msgwin::send_request(missing, "WM_QUERYENDSESSION"), "");
    EXPECT_EQ(msgwin::send_request("/" + std::string(200, 'p'), "WM_QUERYENDSESSION"), "");
}

} // namespace
