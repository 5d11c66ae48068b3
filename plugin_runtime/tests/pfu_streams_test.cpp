#include "plugin_runtime/pfu_streams.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "platform/process/process.h"
#include "plugin_runtime/pfu_process.h"
#include "plugin_runtime/string_arrays.h"
#include "plugin_runtime/tests/neutral_path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own; misuse reports are logged off and do not stop.
class PfuStreams : public testing::Test {
protected:
    void SetUp() override {
        fatal_error_crash_set(0);
        fatal_error_log_set(0, nullptr);
        home_ = fs::current_path();
        dir_ = home_ / "pfu_streams";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override { fs::current_path(home_); }

    static void write(const char* name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string bytes(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string read_all(PF_File_Ptr f) {
        std::string out;
        char chunk[64];
        int got = 0;
        while (pfu_fread(f, sizeof chunk, &got, chunk) == 1 || got > 0) {
            out.append(chunk, static_cast<size_t>(got));
            if (got == 0) {
                break;
            }
        }
        return out;
    }

    fs::path home_;
    fs::path dir_;
};

TEST_F(PfuStreams, StatusTextsAndSystemErrors) {
    EXPECT_STREQ(pfu_status_to_msg(1), "Success");
    EXPECT_STREQ(pfu_status_to_msg(35), "Trans-Bomb Exploded");
    EXPECT_STREQ(pfu_status_to_msg(36), "UNDEFINED STATUS");
    EXPECT_STREQ(pfu_status_to_msg(-1), "UNDEFINED STATUS");
    struct Case {
        int error;
        int status;
    };
    const Case cases[] = {{EPERM, 30},   {ENOENT, 5},  {ENOTDIR, 5},       {EACCES, 8},  {EEXIST, 7},
                          {ENOSPC, 12},  {ESPIPE, 28}, {ENAMETOOLONG, 11}, {ELOOP, 10},  {ETXTBSY, 31},
                          {EDEADLK, 24}, {ENOLCK, 26}, {EMFILE, 18},       {ENFILE, 19}, {ECONNRESET, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(pfu_errno_status(c.error), c.status) << c.error;
    }
    EXPECT_EQ(pfu_not_supported(), 16);
}

TEST_F(PfuStreams, TextKindDropsCarriageReturns) {
    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("text.txt", 6, PFU_TEXT, 512, &f), 1);
    EXPECT_EQ(pfu_fwrite(f, 4, "a\r\nb"), 1);
    EXPECT_EQ(pfu_fclose(&f), 1);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(bytes("text.txt"), "a\nb");
    write("dos.txt", "a\r\nb\r\n");
    for (int buffer : {512, 0}) {
        ASSERT_EQ(pfu_fopen("dos.txt", 1, PFU_TEXT, buffer, &f), 1);
        EXPECT_EQ(read_all(f), "a\nb\n") << buffer;
        pfu_fclose(&f);
    }
    ASSERT_EQ(pfu_fopen("dos.txt", 1, PFU_BINARY, 512, &f), 1);
    EXPECT_EQ(read_all(f), "a\r\nb\r\n");
    pfu_fclose(&f);
}

TEST_F(PfuStreams, SwitchingDirectionNeedsASeek) {
    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("both.bin", 7, PFU_BINARY, 512, &f), 1);
    ASSERT_EQ(pfu_fputs(f, "hello"), 1);
    char buffer[8] = {};
    int got = -1;
    EXPECT_EQ(pfu_fread(f, 5, &got, buffer), 4);
    EXPECT_EQ(f->count, 5); // still buffered
    EXPECT_EQ(pfu_fseek(f, 0, 0), 1);
    EXPECT_EQ(pfu_fread(f, 5, &got, buffer), 1);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(pfu_fputc(f, 'x'), 4);
    pfu_fclose(&f);
    EXPECT_EQ(pfu_fopen("both.bin", 1, PFU_BINARY, 512, &f), 1);
    EXPECT_EQ(pfu_fputs(f, "no"), 4); // no write access
    pfu_fclose(&f);
    EXPECT_EQ(pfu_fclose(&f), 2);
}

TEST_F(PfuStreams, OpeningChecksAccessAndKind) {
    PF_File_Ptr f = nullptr;
    // Read access opens always: the missing file is made empty and the first read is the end.
    ASSERT_EQ(pfu_fopen("missing.txt", 1, PFU_TEXT, 512, &f), 1);
    EXPECT_TRUE(fs::exists("missing.txt"));
    char none[4];
    int got = 7;
    EXPECT_EQ(pfu_fread(f, 4, &got, none), 3);
    EXPECT_EQ(got, 0);
    pfu_fclose(&f);
    EXPECT_EQ(pfu_fopen("x.txt", 5, PFU_TEXT, 512, &f), 4);
    EXPECT_EQ(pfu_fopen("x.txt", 1, 3, 512, &f), 4);
    EXPECT_EQ(pfu_fopen("made.txt", PFU_ACCESS_CREATE_ONLY, PFU_TEXT, 512, &f), 1);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(fs::exists("made.txt"));
    write("keep.txt", "abc");
    ASSERT_EQ(pfu_fopen("keep.txt", 10, PFU_BINARY, 512, &f), 1);
    EXPECT_EQ(f->path, plugin_runtime_test::neutral_path(dir_ / "keep.txt"));
    pfu_fputs(f, "def");
    pfu_fclose(&f);
    EXPECT_EQ(bytes("keep.txt"), "abcdef");
    ASSERT_EQ(pfu_fopen("keep.txt", 2, PFU_BINARY, 512, &f), 1);
    pfu_fputs(f, "X");
    pfu_fclose(&f);
    EXPECT_EQ(bytes("keep.txt"), "Xbcdef");
    EXPECT_EQ(pfu_fopen(std::string(300, 'n').c_str(), 2, PFU_BINARY, 512, &f), 5);
}

TEST_F(PfuStreams, LargeReadsSkipTheBufferAndPositionsCountTheReadAhead) {
    std::string data;
    for (int i = 0; i < 1000; ++i) {
        data += static_cast<char>('a' + i % 26);
    }
    write("data.bin", data);
    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("data.bin", 1, PFU_BINARY, 512, &f), 1);
    char buffer[400];
    int got = 0;
    EXPECT_EQ(pfu_fread(f, 300, &got, buffer), 1);
    EXPECT_EQ(got, 300);
    EXPECT_EQ(f->count, 0);
    EXPECT_EQ(pfu_fread(f, 200, &got, buffer), 1);
    EXPECT_EQ(std::string(buffer, 200), data.substr(300, 200));
    EXPECT_EQ(f->count, 312);
    EXPECT_EQ(pfu_ftell(f), 500);
    EXPECT_EQ(pfu_fseek(f, 5, 1), 1);
    EXPECT_EQ(pfu_ftell(f), 505);
    EXPECT_EQ(pfu_fread(f, 3, &got, buffer), 1);
    EXPECT_EQ(std::string(buffer, 3), data.substr(505, 3));
    EXPECT_EQ(pfu_fseek(f, 10, 0), 1);
    EXPECT_EQ(pfu_fread(f, 10, &got, buffer), 1);
    EXPECT_EQ(pfu_ftell(f), 20);
    EXPECT_EQ(pfu_fseek(f, -2, 2), 1);
    EXPECT_EQ(pfu_fread(f, 10, &got, buffer), 1);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(pfu_fread(f, 10, &got, buffer), 3);
    EXPECT_EQ(got, 0);
    pfu_fclose(&f);
}

TEST_F(PfuStreams, TruncationKeepsWhatWasWrittenBefore) {
    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("cut.bin", 6, PFU_BINARY, 512, &f), 1);
    pfu_fputs(f, "hello world");
    EXPECT_EQ(pfu_ftell(f), 11);
    EXPECT_EQ(pfu_ftruncate(f, 5), 1);
    pfu_fputs(f, "!");
    pfu_fclose(&f);
    EXPECT_EQ(bytes("cut.bin"), "hello!");
}

TEST_F(PfuStreams, LinesCharactersAndFormats) {
    PF_File_Ptr f = nullptr;
    ASSERT_EQ(pfu_fopen("lines.txt", 7, PFU_TEXT, 16, &f), 1);
    EXPECT_EQ(pfu_fprintf(f, "%s=%d\n", "one", 1), 1);
    EXPECT_EQ(pfu_fputs(f, "a longer second line\nend"), 1);
    EXPECT_EQ(pfu_fseek(f, 0, 0), 1);
    char line[64];
    EXPECT_EQ(pfu_fgets(f, line, sizeof line), 1);
    EXPECT_STREQ(line, "one=1\n");
    EXPECT_EQ(pfu_fgets(f, line, 5), 11);
    EXPECT_STREQ(line, "a lo");
    EXPECT_EQ(pfu_fgets(f, line, sizeof line), 1);
    EXPECT_STREQ(line, "nger second line\n");
    EXPECT_EQ(pfu_fgets(f, line, sizeof line), 3);
    EXPECT_STREQ(line, "end");
    int byte = 0;
    EXPECT_EQ(pfu_fgetc(f, &byte), 3);
    pfu_fclose(&f);
}

TEST_F(PfuStreams, CopiesAndChecksums) {
    write("abc.bin", "abc");
    uint32_t value = 0;
    EXPECT_EQ(pfu_file_checksum("abc.bin", &value), 1);
    EXPECT_EQ(value, 206432u);
    EXPECT_EQ(pfu_file_checksum("none.bin", &value), 1);
    EXPECT_EQ(value, 0u); // made empty
    EXPECT_EQ(pfu_file_checksum("no/such/folder.bin", &value), 5);

    write("big.bin", std::string(1300, 'z'));
    PF_File_Ptr from = nullptr;
    PF_File_Ptr to = nullptr;
    ASSERT_EQ(pfu_fopen("big.bin", 1, PFU_BINARY, 512, &from), 1);
    ASSERT_EQ(pfu_fopen("copy.bin", 6, PFU_BINARY, 512, &to), 1);
    int copied = 0;
    EXPECT_EQ(pfu_fcopy(from, to, 700, &copied), 1);
    EXPECT_EQ(copied, 700);
    EXPECT_EQ(pfu_fcopy(from, to, 1000, &copied), 3);
    EXPECT_EQ(copied, 600);
    EXPECT_EQ(pfu_fseek(from, 0, 0), 1);
    EXPECT_EQ(pfu_fcopy(from, to, -1, &copied), 1);
    EXPECT_EQ(copied, 1300);
    pfu_fclose(&from);
    pfu_fclose(&to);
    EXPECT_EQ(bytes("copy.bin"), std::string(2600, 'z'));
}

TEST_F(PfuStreams, FramedTransferThroughAPipe) {
    struct Case {
        std::string data;
        int status;
    };
    const Case cases[] = {{"two\nlines\n", 1}, {"", 1}, {"stop\x04here", 4}};
    for (const Case& c : cases) {
        write("send.txt", c.data);
        PF_File_Ptr writer = nullptr;
        PF_File_Ptr reader = nullptr;
        ASSERT_EQ(pfu_pipe(PFU_TEXT, PFU_BINARY, 512, 512, &writer, &reader), 1);
        EXPECT_EQ(pfu_fsend_file("send.txt", writer), c.status);
        pfu_fclose(&writer);
        const std::string wire = read_all(reader);
        pfu_fclose(&reader);
        if (c.status == 1) {
            EXPECT_EQ(wire, c.data + '\x04');
        } else {
            EXPECT_EQ(wire.find('\x04'), std::string::npos);
        }
    }
    PF_File_Ptr writer = nullptr;
    PF_File_Ptr reader = nullptr;
    ASSERT_EQ(pfu_pipe(PFU_BINARY, PFU_TEXT, 0, 64, &writer, &reader), 1);
    pfu_fputs(writer, "kept\x04 after");
    pfu_fclose(&writer);
    EXPECT_EQ(pfu_freceive_file(reader, "got.txt"), 1);
    EXPECT_EQ(bytes("got.txt"), "kept");
    EXPECT_EQ(pfu_fseek(reader, 0, 0), 4);
    EXPECT_EQ(pfu_ftell(reader), -1);
    pfu_fclose(&reader);
}

TEST_F(PfuStreams, TheDebugListNamesOpenStreams) {
    PF_File_Ptr a = nullptr;
    PF_File_Ptr b = nullptr;
    pfu_dbg_list_enable(1);
    ASSERT_EQ(pfu_fopen("a.txt", 6, PFU_TEXT, 0, &a), 1);
    ASSERT_EQ(pfu_fopen("b.txt", 6, PFU_TEXT, 0, &b), 1);
    pfu_fclose(&a);
    char** paths = pfu_dbg_open_files();
    ASSERT_EQ(xar_count(&paths), 1);
    EXPECT_EQ(std::string(paths[0]), plugin_runtime_test::neutral_path(dir_ / "b.txt"));
    str_xar_free(&paths);
    pfu_fclose(&b);
    pfu_dbg_list_enable(0);
    paths = pfu_dbg_open_files();
    EXPECT_EQ(xar_count(&paths), 0);
    str_xar_free(&paths);
}

// The far side of the two-process transfer: runs only when started by the test below.
TEST(PfuSockets, PeerSide) {
    const char* port = std::getenv("PFU_PEER_PORT");
    const char* file = std::getenv("PFU_PEER_FILE");
    if (port == nullptr || file == nullptr) {
        GTEST_SKIP() << "started by PfuSockets.FileTravelsToAnotherProcess";
    }
    PF_File_Ptr socket = nullptr;
    ASSERT_EQ(pfu_socket_connect("localhost", std::atoi(port), 3, PFU_TEXT, 512, &socket), 1);
    EXPECT_EQ(pfu_fsend_file(file, socket), 1);
    EXPECT_EQ(pfu_fclose(&socket), 1);
}

TEST_F(PfuStreams, FileTravelsToAnotherProcess) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "line " + std::to_string(i) + " of the result file\n";
    }
    write("source.txt", text);
    int port = 0;
    PFU_Listener* listener = nullptr;
    ASSERT_EQ(pfu_socket_listen(4, &port, &listener), 1);
    ASSERT_GT(port, 0);
    setenv("PFU_PEER_PORT", std::to_string(port).c_str(), 1);
    setenv("PFU_PEER_FILE", (dir_ / "source.txt").c_str(), 1);
    plat::proc::SpawnRequest request;
    request.argv = {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=PfuSockets.PeerSide"};
    plat::proc::Process peer;
    ASSERT_EQ(plat::proc::spawn(request, peer), plat::proc::Result::kOk);
    unsetenv("PFU_PEER_PORT");
    unsetenv("PFU_PEER_FILE");
    // A peer that ends without connecting must not leave the accept waiting: a connection of our
    // own then wakes it, and the transfer fails.
    std::atomic<bool> accepted{false};
    int exit_code = -1;
    std::thread guard([&] {
        peer.wait(-1, &exit_code);
        PF_File_Ptr wake = nullptr;
        if (!accepted && pfu_socket_connect("localhost", port, 3, PFU_BINARY, 0, &wake) == 1) {
            pfu_fclose(&wake);
        }
    });

    PF_File_Ptr socket = nullptr;
    const int accept_status = pfu_socket_accept(listener, 3, PFU_TEXT, 512, &socket);
    accepted = true;
    EXPECT_EQ(accept_status, 1);
    EXPECT_EQ(pfu_freceive_file(socket, "received.txt"), 1);
    char rest[8];
    int got = -1;
    EXPECT_EQ(pfu_fread(socket, sizeof rest, &got, rest), 3); // nothing after the one byte 4
    EXPECT_EQ(got, 0);
    pfu_fclose(&socket);
    guard.join();
    pfu_socket_listen_close(&listener);
    EXPECT_EQ(exit_code, 0);

    uint32_t sent = 0;
    uint32_t received = 0;
    EXPECT_EQ(pfu_file_checksum("source.txt", &sent), 1);
    EXPECT_EQ(pfu_file_checksum("received.txt", &received), 1);
    EXPECT_EQ(sent, received);
    EXPECT_EQ(bytes("received.txt"), text);
}

TEST_F(PfuStreams, ConnectingToAnUnknownHostGivesFive) {
    PF_File_Ptr socket = nullptr;
    EXPECT_EQ(pfu_socket_connect("no-such-host.invalid", 14500, 3, PFU_TEXT, 512, &socket), 5);
    EXPECT_EQ(socket, nullptr);
}

// The state letter of a process in /proc (R, S, Z ...), or 0 once it is gone.
char process_state(int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) {
        return 0;
    }
    return line[line.rfind(')') + 2];
}

TEST_F(PfuStreams, FreeingTheProcessRecordLeavesNoZombie) {
    char line[] = "sh -c 'exit 3'";
    PFU_Process* process = nullptr;
    ASSERT_EQ(pfu_spawn_simple(line, &process), 1);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->kind, 1);
    const int32_t pid = process->pid;
    // The ended child stays a zombie until someone collects it.
    while (process_state(pid) != 'Z') {
        std::this_thread::yield();
    }
    EXPECT_EQ(pfu_process_free(&process), 1);
    EXPECT_EQ(process, nullptr);
    EXPECT_EQ(process_state(pid), 0);
    EXPECT_EQ(pfu_process_free(&process), 2);
    EXPECT_EQ(pfu_process_wait(nullptr, nullptr), 4);
}

TEST_F(PfuStreams, SpawnedCommandLinesAreTrimmedWordsWithoutAShell) {
    struct Case {
        std::string line;
        int status;
        int exit_code;
    };
    const Case cases[] = {
        {"  \t sh -c 'exit 7'  \t", 1, 7},
        {"sh -c \"exit 5\"\nsh -c 'exit 9'", 1, 5}, // cut at the first line end
        {"sh -c 'exit $((1+1))'", 1, 2},            // the words reach sh untouched
        {"./no-such-program", 5, -1},
        {"   ", 5, -1},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        PFU_Process* process = nullptr;
        EXPECT_EQ(pfu_spawn(line.data(), PF_NULL_Handle, PF_NULL_Handle, PF_NULL_Handle, &process, 0),
                  c.status)
            << c.line;
        int code = -1;
        if (process != nullptr) {
            EXPECT_EQ(pfu_process_wait(process, &code), 1);
            EXPECT_EQ(pfu_process_wait(process, &code), 1) << "a second wait gives the same code";
        }
        EXPECT_EQ(code, c.exit_code) << c.line;
        pfu_process_free(&process);
    }
}

TEST_F(PfuStreams, PipedChildReadsOurInputAndAnswersOnOneStream) {
    char line[] = "sh -c 'cat; echo done >&2'";
    PF_File_Ptr to_child = nullptr;
    PF_File_Ptr from_child = nullptr;
    PFU_Process* process = nullptr;
    ASSERT_EQ(pfu_spawn_piped_default(line, 0, 512, 512, &to_child, &from_child, &process), 1);
    EXPECT_EQ(pfu_fputs(to_child, "first\r\nsecond\n"), 1);
    EXPECT_EQ(pfu_fclose(&to_child), 1); // the child's input ends here
    EXPECT_EQ(read_all(from_child), "first\nsecond\ndone\n");
    pfu_fclose(&from_child);
    int code = -1;
    EXPECT_EQ(pfu_process_wait(process, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pfu_process_free(&process), 1);
}

TEST_F(PfuStreams, SpawnWithFilesUsesTheStreamsHandles) {
    write("input.txt", "a b c\n");
    PF_File_Ptr input = nullptr;
    PF_File_Ptr output = nullptr;
    ASSERT_EQ(pfu_fopen("input.txt", 1, PFU_BINARY, 0, &input), 1);
    ASSERT_EQ(pfu_fopen("output.txt", 6, PFU_BINARY, 0, &output), 1);
    char line[] = "tr ' ' -";
    PFU_Process* process = nullptr;
    ASSERT_EQ(pfu_spawn_with_files(line, input, output, nullptr, &process), 1);
    EXPECT_EQ(pfu_process_free(&process), 1);
    pfu_fclose(&input);
    pfu_fclose(&output);
    EXPECT_EQ(bytes("output.txt"), "a-b-c\n");
}

} // namespace
