// Stand-in for a Windows message-only window that other processes send
// messages to (a registered class, CreateWindow, its window procedure, and
// the wait for a process that keeps dispatching the window's messages): a
// Unix-domain socket in a folder only this user may enter, one request line
// and one answer line per connection.
#pragma once

#include "platform/process/process.h"

#include <functional>
#include <string>

namespace plat::msgwin {

// The messages a request may name; any other is given by its number.
enum : unsigned {
    kDestroy = 0x02,
    kClose = 0x10,
    kQueryEndSession = 0x11,
    kEndSession = 0x16,
};

using Procedure = std::function<long(unsigned message, long wparam, long lparam)>;

enum class Created {
    kOk,
    kNoClass,  // the private folder cannot be made or trusted, or the name does not fit
    kNoWindow, // the socket cannot be made
};

// One window of this process. Requests are served only from the calls below,
// so the procedure runs on the caller's thread; it may destroy the window.
class Window {
public:
    Window() = default;
    ~Window() { destroy(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens `<name>-<pid>` in `<owner>-<uid>` under the runtime folder, a
    // folder made for this user only and refused when anyone else may enter it.
    Created create(const std::string& owner, const std::string& name, Procedure procedure);
    // Closes the socket and removes its name; a later request finds no window.
    void destroy();
    bool valid() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Serves every request that is waiting, without blocking.
    void dispatch_waiting();
    // Waits until `process` ends, serving requests as they arrive.
    void wait_serving(proc::Process& process);

private:
    int fd_ = -1;
    std::string path_;
    Procedure procedure_;
};

// Sends one request line ("WM_CLOSE 7": a message name or number, then the
// optional lParam) to the window at `path` and returns its answer line; empty
// when no window answers.
std::string send_request(const std::string& path, const std::string& request);

} // namespace plat::msgwin
