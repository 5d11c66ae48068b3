// The record-and-replay sandbox: in record mode the calls the libraries route
// through it are written with their inputs, outputs and error state to
// per-thread files; in replay mode the same calls are answered from those
// files in the recorded order. `btkSbController` is the calling thread's
// side of it; the free functions give the call sites access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class btkFileStream;

// Bits of the mode word; 0 means the sandbox is off.
enum : int32_t { BTK_SB_RECORD = 1, BTK_SB_REPLAY = 2, BTK_SB_FILE_FLAG = 4 };
// Opening a controller's files: the replay files are missing, the record files cannot be made.
enum : int32_t { BTK_SB_E_NO_REPLAY_FILES = 241, BTK_SB_E_NO_RECORD_FILES = 44 };

class btkSbController {
public:
    btkSbController();
    virtual ~btkSbController();
    virtual void DestroyAndFree();
    virtual void Close();
    // Enters the path in the content list at the current event; its id.
    virtual int32_t FileAccess(const char* path, char kind);
    virtual std::string ReplayWritePath(const char* path);
    virtual void RecordWrite(const char* path);
    virtual void Nothing() {}
    virtual std::string ReplayReadPath(const char* path);
    virtual void RecordRead(const char* path);
    // Reports of opened files: the name asked for, the name opened, how.
    virtual void OpenedStream(FILE* stream, const char* asked, const char* opened, const char* mode);
    virtual void OpenedDescriptor(int fd, const char* asked, const char* opened, int flags);
    virtual void OpenedHandle(int handle, const char* asked, const char* opened, uint32_t access);
    // Handle virtualisation over the process-wide handle map.
    virtual int32_t RegisterHandle(int32_t value);
    virtual int32_t RegisterVirtualHandle(int32_t value);
    virtual int32_t CreationNumber(int32_t value);
    virtual void ForgetHandle(int32_t value);
    virtual int32_t OpenFirstStream(int32_t number);
    virtual int32_t OpenSecondStream(int32_t number);
    // Drops what `place` holds, then gives it the stream with a reference of
    // the caller's own; whether the number has one.
    virtual bool GetFirstStream(int32_t number, btkFileStream** place);
    virtual bool GetSecondStream(int32_t number, btkFileStream** place);

    // Opens the thread's files; 0, or one of BTK_SB_E_*.
    int32_t Open();
    void Record(const char* name, int32_t argument, const void* output, int32_t size, int32_t result);
    int32_t Replay(const char* name, int32_t argument, void* output, int32_t size);
    void RecordResult(const char* name, int32_t result);
    int32_t ReplayResult(const char* name);
    void RecordTextInt(const char* name, const char* text, int32_t value, int32_t result);
    int32_t ReplayTextInt(const char* name, const char* text, int32_t value);
    // Lets a replayed wait look again whether its turn has come.
    void Wake();
    const std::string& Stem() const;

    struct State;

private:
    void Opened(const char* asked, const char* opened, bool reading, bool writing);

    State* state_;
};

using btk_sb_event_handler = void (*)(btkSbController* controller, const char* name);

// Counted module start and stop; the settings are read at the first start
// (ULMAR_SANDBOX_MODE, ULMAR_SANDBOX_DIR, ULMAR_SANDBOX_REPLAY_DIR). The last
// stop ends the recorded process.
int32_t btk_sb_start();
void btk_sb_stop();
int32_t btk_sb_state();

int btk_sb_get_mode();
// 1 raises, 0 lowers the calling thread's nesting count.
void btk_sb_guard(int flag);
// The calling thread's controller, made on first use; null when the sandbox
// is off, the thread nests or has ended, or its files cannot be opened.
btkSbController* btk_sb_get_controller();
void btk_sb_record_call(btkSbController* controller, const char* name, int32_t argument, const void* output,
                        int32_t size, int32_t result);
// The recorded result; the recorded output is copied to `output` (size -1
// takes any recorded size).
int32_t btk_sb_replay_call(btkSbController* controller, const char* name, int32_t argument, void* output,
                           int32_t size);
void btk_sb_record_result(btkSbController* controller, const char* name, int32_t result);
int32_t btk_sb_replay_result(btkSbController* controller, const char* name);

// A recorded call site: without a controller `call()` runs as it is; under
// the sandbox it is replayed or run, and recorded, with the guard raised.
template <typename Call>
int32_t btk_sb_call(const char* name, int32_t argument, void* output, int32_t size, Call&& call) {
    btkSbController* controller = btk_sb_get_mode() != 0 ? btk_sb_get_controller() : nullptr;
    if (controller == nullptr) {
        return call();
    }
    btk_sb_guard(1);
    const int mode = btk_sb_get_mode();
    const int32_t result =
        (mode & BTK_SB_REPLAY) ? btk_sb_replay_call(controller, name, argument, output, size) : call();
    if (mode & BTK_SB_RECORD) {
        btk_sb_record_call(controller, name, argument, output, size, result);
    }
    btk_sb_guard(0);
    return result;
}

// The same for a call whose result is all that is kept.
template <typename Call> int32_t btk_sb_result_call(const char* name, Call&& call) {
    btkSbController* controller = btk_sb_get_mode() != 0 ? btk_sb_get_controller() : nullptr;
    if (controller == nullptr) {
        return call();
    }
    btk_sb_guard(1);
    const int mode = btk_sb_get_mode();
    const int32_t result = (mode & BTK_SB_REPLAY) ? btk_sb_replay_result(controller, name) : call();
    if (mode & BTK_SB_RECORD) {
        btk_sb_record_result(controller, name, result);
    }
    btk_sb_guard(0);
    return result;
}

// A call of `function(text, value)`, traced to standard error; a replay
// aborts when the text or the value differ from the recorded ones.
int32_t btk_sb_text_int_call(const char* name, int32_t (*function)(const char* text, int32_t value),
                             const char* text, int32_t value);
// Makes the path absolute and enters it in the content list; 0 with its
// absolute form and id, else -1.
int32_t btk_sb_file_access(const char* path, char kind, std::string* absolute, int32_t* id);
// A synchronisation point, traced and recorded as "soft_sync".
void btk_sb_soft_sync(const char* text);
// Runs `handler` when a replayed thread meets a recorded event of this name
// in place of the call it replays.
void btk_sb_register_handler(const char* name, btk_sb_event_handler handler);
