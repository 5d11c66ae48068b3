#include "testing/wait.h"
#include "toolkit/async/port_registry.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include "runtime_folder.h"

extern char** environ;

namespace {

constexpr uint32_t kProgram = 0x40000123;

// The volatile map and the mutex files of these tests live in a runtime folder of their own.
class PortRegistry : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = make_runtime_folder("portmap-rt");
        ASSERT_FALSE(folder.empty());
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
};

// A child process that runs `body`, reports its answer through a pipe and then waits to be killed.
struct Child {
    pid_t pid = -1;
    long answer = -1;
    template <class Body> explicit Child(Body body) {
        int report[2];
        EXPECT_EQ(pipe(report), 0);
        pid = fork();
        if (pid == 0) {
            const long value = body();
            (void)!write(report[1], &value, sizeof value);
            pause();
            _exit(0);
        }
        EXPECT_EQ(read(report[0], &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
        close(report[0]);
        close(report[1]);
    }
    ~Child() { stop(); }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
};

TEST_F(PortRegistry, LookupFindsTheRegistrantAndADeadOnesEntryIsTakenOver) {
    Child p1([] { return static_cast<long>(nt_reg_pmap_set(kProgram, 2, IPPROTO_TCP, 5001)); });
    EXPECT_EQ(p1.answer, 1);
    Child p2([] { return static_cast<long>(nt_reg_pmap_get(kProgram, 2, IPPROTO_TCP)); });
    EXPECT_EQ(p2.answer, 5001);
    // A second registrant while the first lives is refused and changes nothing.
    Child rival([] { return static_cast<long>(nt_reg_pmap_set(kProgram, 2, IPPROTO_TCP, 5002)); });
    EXPECT_EQ(rival.answer, 0);
    EXPECT_EQ(nt_reg_pmap_get(kProgram, 2, IPPROTO_TCP), 5001u);

    p1.stop();
    // The dead registrant's entry takes the new port, and the registration still says no.
    Child p3([] { return static_cast<long>(nt_reg_pmap_set(kProgram, 2, IPPROTO_TCP, 5003)); });
    EXPECT_EQ(p3.answer, 0);
    EXPECT_EQ(nt_reg_pmap_get(kProgram, 2, IPPROTO_TCP), 5003u);
    EXPECT_EQ(nt_reg_pmap_get(kProgram, 3, IPPROTO_TCP), 0u);
}

TEST_F(PortRegistry, UnsetThenSetSucceedsOverAStaleValue) {
    {
        Child crashed([] { return static_cast<long>(nt_reg_pmap_set(kProgram + 1, 1, IPPROTO_TCP, 6001)); });
        EXPECT_EQ(crashed.answer, 1);
    }
    EXPECT_EQ(nt_reg_pmap_unset(kProgram + 1, 1), 1);
    EXPECT_EQ(nt_reg_pmap_get(kProgram + 1, 1, IPPROTO_TCP), 0u);
    EXPECT_EQ(nt_reg_pmap_set(kProgram + 1, 1, IPPROTO_TCP, 6002), 1);
    EXPECT_EQ(nt_reg_pmap_get(kProgram + 1, 1, IPPROTO_TCP), 6002u);
    EXPECT_EQ(nt_reg_pmap_release_owner(kProgram + 1), 1);
    EXPECT_EQ(nt_reg_pmap_release_owner(kProgram + 1), 0);
}

std::string run_output(const char* command) {
    std::string text;
    if (FILE* pipe = popen(command, "r")) {
        char chunk[512];
        while (fgets(chunk, sizeof chunk, pipe) != nullptr) {
            text += chunk;
        }
        pclose(pipe);
    }
    return text;
}

// rpcbind in a mount namespace of its own, so that its state files stay in a private folder.
class Rpcbind {
public:
    Rpcbind() {
        if (getuid() != 0) {
            skip_ = "rpcbind needs root for port 111";
            return;
        }
        if (access("/usr/sbin/rpcbind", X_OK) != 0 || access("/usr/bin/unshare", X_OK) != 0) {
            skip_ = "rpcbind or unshare is not installed (scripts/install-deps.sh)";
            return;
        }
        if (pm_is_portmapper_port_busy()) {
            skip_ = "port 111 is taken already";
            return;
        }
        std::string folder = std::filesystem::current_path().string() + "/rpcbind-state-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr || system("mkdir -p /run/rpcbind") != 0) {
            skip_ = "no state folder for rpcbind";
            return;
        }
        // The folder goes to the shell as an argument, never inside its text.
        const char* script = "mount --bind \"$1\" /run/rpcbind && exec rpcbind -f -i -w";
        const char* argv[] = {"unshare", "-m", "sh", "-c", script, "sh", folder.c_str(), nullptr};
        if (posix_spawn(&pid_, "/usr/bin/unshare", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            skip_ = "rpcbind could not be started";
            return;
        }
        ulmar::test::wait_until(
            [] { return run_output("rpcinfo -p 2>/dev/null").find("portmapper") != std::string::npos; },
            std::chrono::seconds(5));
    }
    ~Rpcbind() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& skip() const { return skip_; }

private:
    pid_t pid_ = -1;
    std::string skip_;
};

TEST_F(PortRegistry, RealPortmapperListsTheProgram) {
    constexpr uint32_t kServed = kProgram + 2;
    Rpcbind rpcbind;
    if (!rpcbind.skip().empty()) {
        GTEST_SKIP() << rpcbind.skip();
    }
    Child server([] {
        if (!pm_use_real_portmapper()) {
            return -2L;
        }
        return static_cast<long>(ulmar_rpc::pmap_set(kServed, 2, IPPROTO_TCP, 7123));
    });
    ASSERT_EQ(server.answer, 1) << "-2: the real portmapper was not chosen";
    const std::string listing = run_output("rpcinfo -p");
    EXPECT_NE(listing.find(std::to_string(kServed)), std::string::npos) << listing;
    EXPECT_NE(listing.find("7123"), std::string::npos) << listing;
    Child client([] {
        sockaddr_in address;
        ulmar_rpc::get_myaddress(&address);
        return static_cast<long>(ulmar_rpc::pmap_getport(&address, kServed, 2, IPPROTO_TCP));
    });
    EXPECT_EQ(client.answer, 7123);
    // The registry map was not used.
    EXPECT_EQ(nt_reg_pmap_get(kServed, 2, IPPROTO_TCP), 0u);
}

// A process probing port 111 holds it for a moment, and a silent socket there is no portmapper: the
// test finds that out from an unanswered null call instead of waiting out the registration calls'
// 60-second time-outs (which stalled every program starting beside a probing one).
TEST_F(PortRegistry, ASilentSocketOnPort111IsNoPortmapper) {
    if (getuid() != 0) {
        GTEST_SKIP() << "binding port 111 needs root";
    }
    if (pm_is_portmapper_port_busy()) {
        GTEST_SKIP() << "port 111 is taken already";
    }
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(111);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(pm_is_portmapper_port_busy(), 1);
    auto answer = std::async(std::launch::async, [] { return pm_is_portmapper_a_portmapper(); });
    // A guard against the hang, well below the registration call's time-out.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 0);
    close(silent);
}

} // namespace
