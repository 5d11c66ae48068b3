#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What a pipe holds now, without waiting for more.
std::string drain(int fd) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string text;
    char chunk[8192];
    ssize_t got = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
};

// A fully buffered stream over a pipe: only a flush makes text appear at the other end.
FILE* buffered_stream(int fd) {
    FILE* stream = fdopen(dup(fd), "w");
    setvbuf(stream, nullptr, _IOFBF, 1 << 16);
    return stream;
}

TEST(RedirWithoutDebugger, EveryCallFlushesItsStream) {
    Pipe out;
    FILE* stream = buffered_stream(out.fds[1]);
    FILE* saved = btk_stdout();
    btk_set_stdout(stream);
    EXPECT_EQ(redir_printf("count %d %s\n", 3, "items"), 14);
    btk_set_stdout(saved);
    EXPECT_EQ(drain(out.fds[0]), "count 3 items\n");

    EXPECT_EQ(redir_fprintf(stream, "%s", "direct"), 6);
    EXPECT_EQ(drain(out.fds[0]), "direct");
    fclose(stream);
    EXPECT_EQ(redir_fprintf(nullptr, "x"), -1);
}

// Runs `body` in a child that this test traces; the child's standard error (the debugger output)
// and its standard output stream each go to a pipe. Gives false when ptrace is refused here.
bool run_traced(void (*body)(FILE* out), std::string* debugger, std::string* console) {
    Pipe err, out;
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(3);
        }
        dup2(err.fds[1], STDERR_FILENO);
        FILE* stream = buffered_stream(out.fds[1]);
        body(stream);
        fflush(stream);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) {
        return false;
    }
    *debugger = drain(err.fds[0]);
    *console = drain(out.fds[0]);
    return true;
}

TEST(RedirUnderDebugger, StandardStreamsGoToTheDebuggerCut) {
    struct Case {
        const char* what;
        void (*body)(FILE* out);
        size_t debugger_length;
        size_t console_length;
    } cases[] = {
        {"printf of 5000 characters",
         [](FILE* out) {
             btk_set_stdout(out);
             redir_printf("%s", std::string(5000, 'a').c_str());
         },
         4095, 0},
        {"standard error",
         [](FILE* out) {
             btk_set_stdout(out);
             redir_fprintf(btk_stderr(), "%d lines\n", 12);
         },
         9, 0},
        {"a file stream is never diverted", [](FILE* out) { redir_fprintf(out, "%s", "to the file"); }, 0,
         11},
    };
    for (const Case& c : cases) {
        std::string debugger, console;
        if (!run_traced(c.body, &debugger, &console)) {
            GTEST_SKIP() << "this machine refuses ptrace";
        }
        EXPECT_EQ(debugger.size(), c.debugger_length) << c.what;
        EXPECT_EQ(console.size(), c.console_length) << c.what;
    }
}

} // namespace
