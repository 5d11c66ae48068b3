// Replays inputs through a fuzz target without libFuzzer: each argument is a file, or a folder whose
// files are fed one by one, so that the corpus and every input that once crashed run as a test.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A harness may set up once before the first input, as libFuzzer allows.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// A harness's own check ends the replay with abort(), which neither the C library nor the sanitizers
// (by default) report: name it and the calls that led there, then end as abort() would.
void on_abort(int) {
    static const char kText[] = "the harness stopped the replay with abort(), called from:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kText, sizeof kText - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

int feed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that a read past its end is seen by the sanitizers.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The first backtrace loads its unwinder; in the handler it must not allocate.
    void* frame = nullptr;
    backtrace(&frame, 1);
    std::signal(SIGABRT, on_abort);
    if (LLVMFuzzerInitialize != nullptr) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    int failed = 0, fed = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(arg);
        }
        for (const auto& file : files) {
            std::printf("replaying %s\n", file.c_str());
            std::fflush(stdout);
            failed += feed(file);
            ++fed;
        }
    }
    std::printf("%d inputs replayed\n", fed);
    return failed != 0 || fed == 0 ? 1 : 0;
}
