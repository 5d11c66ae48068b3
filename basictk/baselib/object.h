// The reference-counted root class of the base library, with the last status
// of a failed operation, and the status codes file-system operations keep.
#pragma once

#include <atomic>
#include <cstdint>

// Status codes of file-system operations (their own family).
enum btkFSStatus : uint32_t {
    BTK_FS_IO_FAILURE = 256,
    BTK_FS_QUOTA = 257,
    BTK_FS_DISK_FULL = 258,
    BTK_FS_BUSY_OR_TOO_LONG = 260,
    BTK_FS_NOT_FOUND = 261,
    BTK_FS_EXISTS = 262,
    BTK_FS_ACCESS_DENIED = 264,
    BTK_FS_INTERRUPTED = 265,
    BTK_FS_OTHER = 266,
};

// The status for an errno value of this platform.
uint32_t btk_fs_status_from_errno(int error);

class btkObject {
public:
    btkObject() = default;
    btkObject(const btkObject&) : count_(0), status_(0) {}
    btkObject& operator=(const btkObject&) { return *this; }

    virtual int32_t AddRef() { return count_.fetch_add(1) + 1; }
    // Deletes the object when the count drops to 0 or below.
    virtual int32_t Release() {
        int32_t left = count_.fetch_sub(1) - 1;
        if (left <= 0) {
            delete this;
        }
        return left;
    }
    virtual int32_t RefCount() const { return count_.load(); }
    virtual void* QueryInterface(int32_t) { return nullptr; }
    virtual int32_t Kind() const { return 32; }
    virtual ~btkObject() = default;
    virtual void Nothing() {}

    int32_t DecRef() { return count_.fetch_sub(1) - 1; }
    uint32_t SetStatus(uint32_t status) {
        status_ = status;
        return status;
    }
    uint32_t Status() const { return status_; }

private:
    std::atomic<int32_t> count_{0};
    uint32_t status_ = 0;
};
