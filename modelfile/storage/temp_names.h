// The storage client's clean-up of temporary files at process exit: files
// queued for deletion must share their location with the temporary folder;
// the names of the files deleted are kept.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

struct pfa;

class TempNames {
public:
    TempNames() = default;
    ~TempNames();
    TempNames(const TempNames&) = delete;
    TempNames& operator=(const TempNames&) = delete;

    // The process's one object, deleting its queued files at exit.
    static TempNames& instance();

    // The folder the queued files must share their location with (a copy is kept).
    void set_folder(const pfa* folder);
    // Queues a copy of the file for deletion.
    void queue(const pfa* file);
    // Deletes every queued file, oldest first.
    void cleanup();
    // The oldest queued file (the caller owns it), or null.
    pfa* pop();
    std::deque<std::string> deleted_names();

private:
    // Names are kept only up to this many while memory debugging is on.
    int32_t name_limit_ = 256;
    pfa* folder_ = nullptr;
    std::deque<std::string> deleted_;
    std::deque<pfa*> queued_;
    int32_t queued_count_ = 0;
    std::mutex lock_;
    bool running_ = false;
};
