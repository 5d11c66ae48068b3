// A private X server for tests that need a display: Xvfb on a display number it picks itself,
// stopped when the object goes.
#pragma once

#include <string>

#include <sys/types.h>

namespace plat::win::testing {

// The Xvfb program on PATH, empty when it is not installed.
std::string find_xvfb();

class Xvfb {
public:
    // Starts the program with one 1280 x 1024 x 24 screen and waits at most 10 s for it to be ready.
    explicit Xvfb(const std::string& program);
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb();
    // ":<number>", empty when the server did not come up.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace plat::win::testing
