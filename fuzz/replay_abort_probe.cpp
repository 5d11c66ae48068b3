// A harness whose check fails on every input, for the test that a replay shows where it stopped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    std::abort();
}
