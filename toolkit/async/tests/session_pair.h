// Two processes of a test, each with its own communication layer and stand-in message module: each
// sets itself up, learns the other's addresses, then runs its part and reports a record back.
#pragma once

#include "toolkit/async/message_module.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_manager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include "runtime_folder.h"

namespace session_pair {

struct Addresses {
    int32_t ok;
    PeerChannelAddress in;
    PeerChannelAddress mm;
};

template <typename Report> class Node {
public:
    using SetUp = std::function<int()>;
    using Part = std::function<Report(peer_handle other)>;
    // A part that also reads the control pipe (for go()).
    using ControlPart = std::function<Report(peer_handle other, int control)>;

    Node(SetUp set_up, Part part)
        : Node(std::move(set_up), [part](peer_handle other, int) { return part(other); }) {}
    Node(SetUp set_up, ControlPart part) {
        int up[2];
        int down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            run(set_up, part, down[0], up[1]);
        }
        close(up[1]);
        close(down[0]);
        from_ = up[0];
        to_ = down[1];
    }
    ~Node() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(from_);
        close(to_);
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Read on first use, so that the processes of a test set themselves up side by side.
    const Addresses& addresses() {
        if (!own_read_) {
            EXPECT_EQ(read(from_, &own_, sizeof own_), static_cast<ssize_t>(sizeof own_));
            own_read_ = true;
        }
        return own_;
    }
    pid_t pid() const { return pid_; }
    // Lets a part waiting in wait_for_go() go on.
    void go() { EXPECT_EQ(write(to_, "g", 1), 1); }
    // The program number the other process knows this one by.
    int32_t program() { return addresses().mm.program; }
    void introduce(const Addresses& other) {
        EXPECT_EQ(write(to_, &other, sizeof other), static_cast<ssize_t>(sizeof other));
    }
    Report report() {
        addresses();
        Report answer{};
        EXPECT_EQ(read(from_, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer)) << "no report";
        return answer;
    }

private:
    [[noreturn]] static void run(const SetUp& set_up, const ControlPart& part, int control, int out) {
        Addresses own = {};
        own.ok = set_up() == 1;
        get_in_channel_address(&own.in);
        get_mm_address(&own.mm);
        (void)!write(out, &own, sizeof own);
        Addresses other = {};
        if (!own.ok || read(control, &other, sizeof other) != static_cast<ssize_t>(sizeof other)) {
            _exit(1);
        }
        const peer_handle peer = sn_add_or_update_peer(&other.in, &other.mm, 1, 1, -1);
        const Report report = part(peer, control);
        (void)!write(out, &report, sizeof report);
        for (;;) {
            comm_engine_serve(30, 0);
        }
    }

    pid_t pid_ = -1;
    int from_ = -1;
    int to_ = -1;
    Addresses own_ = {};
    bool own_read_ = false;
};

template <typename A, typename B> void pair(A& a, B& b) {
    ASSERT_EQ(a.addresses().ok, 1);
    ASSERT_EQ(b.addresses().ok, 1);
    a.introduce(b.addresses());
    b.introduce(a.addresses());
}

// A runtime folder of the test program's own, and the stand-in message module every process starts.
inline std::string prepare_runtime(const char* message_module) {
    const std::string folder = make_runtime_folder("rpc-rt");
    if (folder.empty()) {
        return "";
    }
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("OZM_COMM_MSG_EXE", message_module, 1);
    unsetenv("OZMTK_CHECK_MSG_MODULE_ALIVE");
    unsetenv("OZMDEV_ULMAR_DEBUG");
    unsetenv("OZMTK_ULMAR_DEBUG");
    return folder;
}

inline void wait_for_go(int control) {
    char go = 0;
    if (read(control, &go, 1) != 1) {
        _exit(1);
    }
}

template <typename Report> Report serve_forever(peer_handle) {
    for (;;) {
        comm_engine_serve(30, 0);
    }
}

} // namespace session_pair
