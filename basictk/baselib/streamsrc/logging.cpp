/*
 * Routes messages from named loggers to streams chosen by pattern ties, and keeps for each thread
 * its current logger and its open operations. The first entry through btk_log_hook runs log_init
 * once; if logging stays off, g_log_state remains null and the dummy objects accept calls and
 * write nothing. Otherwise btk_log_make_logger attaches a logger to the stream of the newest
 * matching tie, GetStream lends a memory stream for one message, and releasing that stream turns
 * its lines into records. Where locks nest, loggers_lock comes before streams_lock and that before
 * a stream's own lock, while areas_lock comes before format_lock.
 */
#include "basictk/baselib/streamsrc/logging.h"

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/streamsrc/log_state.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

// Goes false only when log_init finds logging off, so true means "undecided or active", not
// "active".
std::atomic<bool> btk_log_may_be_active{true};

// The thread's half of an open operation. The number links it to the LogOp of the same number in
// the logger, because one logger can have operations open on several threads.
struct LogOpT {
    btkImplLogger* logger;
    int32_t number;
};

// A thread's current loggers (entries hold references) and the operations it opened.
struct btkLogThread {
    std::vector<btkLogger*> stack;
    std::vector<LogOpT> ops;
};

namespace {

void log_empty_hook() {}

// Starts as the initializer and is swapped for the empty hook once log_init has set the globals,
// so later entries cost one atomic load and an empty call.
std::atomic<void (*)()> g_log_hook{&btkLogManager::Init};
// Null before initialization and also for good when logging is off. The setters and tie functions
// treat null as nothing to do and report success.
btkLogState* g_log_state = nullptr;
// Kept on the heap rather than in a thread_local, because the main thread's thread_local objects
// are destroyed before atexit handlers run and btk_log_shutdown still needs this record.
btkLogThread* g_log_main_thread = nullptr;
btkLogManager* g_log_manager = nullptr;
// Process-wide, so numbers are not repeated between loggers or threads. The first operation gets
// 1, and -1 stands for "no operation".
std::atomic<int32_t> g_log_op_counter{0};

const char kLogTypeLetters[] = " EWIDT";

// Out-of-range levels are clamped to the ends of the table: level 0 reads index 1, 'E'; level 3
// reads index 4, 'D'; level 9 becomes 4 and reads index 5, 'T'; level -5 becomes -1 and gives a
// blank.
char log_type_letter(int32_t level) {
    return kLogTypeLetters[std::clamp(level, -1, 4) + 1];
}

// Building a std::string from a null pointer is undefined, so optional C texts pass through here
// first.
std::string log_text(const char* text) {
    return text != nullptr ? text : "";
}

void log_thread_end(btkLogThread& thread);

// The record of a thread other than the main one; its end finishes the thread's operations.
struct LogThreadHolder {
    std::unique_ptr<btkLogThread> record;
    ~LogThreadHolder() {
        if (record != nullptr) {
            log_thread_end(*record);
        }
    }
};

btkLogThread& log_thread() {
    if (btk_is_main_thread() != 0 && g_log_main_thread != nullptr) {
        return *g_log_main_thread;
    }
    // Also serves the main thread while g_log_main_thread is still null. The record is made on
    // first use, so the holder's destructor has to allow for its absence.
    thread_local LogThreadHolder holder;
    if (holder.record == nullptr) {
        holder.record = std::make_unique<btkLogThread>();
    }
    return *holder.record;
}

class btkDummyLogSubStream final : public btkLogger::OStream {
public:
    // A stream in the failed state drops every write.
    btkDummyLogSubStream() { SetState(BTK_STREAM_FAILED); }
    bool DoClose() override { return true; }
    void VPrintf(const char*, va_list) override {}
    // The dummies are shared by the whole process and not counted: the constant 1 lets callers
    // pair AddRef and Release as usual without ever reaching a deletion.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
};

class btkDummyLogger final : public btkLogger {
public:
    btkDummyLogger() { SetNames("", "$AutoDummy$"); }
    // Gives back the same object whatever the name, and leaves the caller's status as it was.
    btkLogger* GetSiblingLogger(const char*, const char*, int32_t*) override { return this; }
    btkLogger* GetChildLogger(const char*, const char*, int32_t*) override { return this; }
    OStream* GetStream(btkLogArea*, LogLevelT) override;
    void StartOperation(const char*) override {}
    void FinishOperation() override {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
};

btkDummyLogSubStream* g_log_dummy_sub = nullptr;
btkDummyLogger* g_log_dummy_logger = nullptr;
btkDummyLogStream* g_log_dummy_stream = nullptr;

btkLogger::OStream* btkDummyLogger::GetStream(btkLogArea*, LogLevelT) {
    return g_log_dummy_sub;
}

class btkDummyLogManager final : public btkLogManager {
public:
    btkLogger* GetLogger(const char*, const char*, int32_t*) override { return g_log_dummy_logger; }
    btkLogger* FindLogger(const char*) override { return g_log_dummy_logger; }
};

class btkImplLogManager final : public btkLogManager {
public:
    btkLogger* GetLogger(const char* name, const char* description, int32_t* status) override;
    btkLogger* FindLogger(const char* full_name) override;
};

} // namespace

class btkImplLogger final : public btkLogger {
public:
    // The logger's half of an open operation. The name is kept so that the start and finish can be
    // written again when the logger moves to another stream.
    struct LogOp {
        int32_t number;
        std::string name;
        bool flag;
    };

    // Prepares new and recycled loggers alike. It leaves refs_ and stream_ alone, since a recycled
    // logger comes back with a count of 0 and, after Detach, no stream.
    void Reset(const std::string& parent, const std::string& name, const std::string& description) {
        SetNames(parent, name);
        description_ = description;
        ops_.clear();
        deferred_ = false;
    }

    int32_t AddRef() override { return refs_.fetch_add(1) + 1; }
    int32_t Release() override;
    int32_t RefCount() const override { return refs_.load(); }

    // A nonzero incoming status is kept and answered with the dummy, so a chain of calls can be
    // checked once at its end. For a logger "a.b", the sibling "c" is "a.c" and the child "c" is
    // "a.b.c".
    btkLogger* GetSiblingLogger(const char* name, const char* description, int32_t* status) override {
        if (status != nullptr && *status != 0) {
            return g_log_dummy_logger;
        }
        return btk_log_make_logger(ParentName(), name, description, status);
    }
    btkLogger* GetChildLogger(const char* name, const char* description, int32_t* status) override {
        if (status != nullptr && *status != 0) {
            return g_log_dummy_logger;
        }
        return btk_log_make_logger(FullName(), name, description, status);
    }
    OStream* GetStream(btkLogArea* area, LogLevelT level) override;
    void StartOperation(const char* name) override;
    void FinishOperation() override { FinishOn(log_thread()); }

    // The tie's stream takes the logger; callers hold the streams lock.
    void Attach(btkLogStream* stream, const char* suffix);
    void Detach(const char* suffix);
    void FinishOn(btkLogThread& thread);
    btkLogStream* Stream() const { return stream_; }

private:
    // Callers hold the stream's lock.
    void WriteDeferredCreation();
    int32_t CurrentOperation(btkLogThread& thread) const;
    void Recycle();

    std::atomic<int32_t> refs_{0};
    std::string description_;
    btkLogStream* stream_ = nullptr;
    // True while the creation record is held back. If the logger leaves its stream in this state,
    // neither its creation nor its end is written there.
    bool deferred_ = false;
    std::string deferred_suffix_;
    // The moment of attaching, kept so that a creation record written late still carries the right
    // time.
    btkLogTime created_;
    std::vector<LogOp> ops_;
};

// Collects one message in a memory stream; its release turns each line into a record.
class btkImplLogSubStream final : public btkLogger::OStream, public btkMemStream {
public:
    void Setup(btkLogStream* stream, btkImplLogger* logger, btkLogArea* area, int32_t level,
               const std::string& logger_id, int32_t operation) {
        // The stream and the logger are both referenced until Release, so a message goes to the
        // stream that was current at GetStream even if the logger is tied elsewhere meanwhile.
        stream_ = stream;
        stream_->AddRef();
        logger_ = logger;
        logger_->AddRef();
        area_ = area;
        level_ = level;
        created_ = btk_log_now();
        logger_id_ = logger_id;
        operation_ = operation;
        // Release closes the memory stream before pooling it, so it is opened anew for each
        // message. The reference added next belongs to the caller of GetStream.
        OpenDefault(btkAsciiSerializer::Instance());
        AddRef();
    }

    void VPrintf(const char* format, va_list args) override {
        char small[512];
        va_list again;
        // The first formatting pass consumes args, so a second pass needs its own copy.
        va_copy(again, args);
        const int length = btk_vsnprintf(small, sizeof small, format, args);
        // The length excludes the terminating zero: 511 characters still fit in the 512 bytes,
        // while 600 take the second pass with a buffer of 601. A negative length, a formatting
        // error, writes nothing, not even the line end.
        if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
            WriteBytes(small, length);
        } else if (length >= 0) {
            std::string large(static_cast<size_t>(length) + 1, '\0');
            btk_vsnprintf(large.data(), large.size(), format, again);
            WriteBytes(large.data(), length);
        }
        va_end(again);
        if (length >= 0) {
            // Release makes a record of each line, so this line end keeps one Printf call apart
            // from the next.
            Write('\n');
        }
    }

    int32_t Release() override;

private:
    btkLogStream* stream_ = nullptr;
    btkImplLogger* logger_ = nullptr;
    btkLogArea* area_ = nullptr;
    int32_t level_ = 0;
    btkLogTime created_;
    std::string logger_id_;
    int32_t operation_ = -1;
};

bool btkLogTie::Matches(const std::string& full_name) const {
    const btkString name(full_name.c_str());
    return name.MatchPattern(pattern.c_str()) && (exclusion.empty() || !name.MatchPattern(exclusion.c_str()));
}

// The prefix length covers the parent and its dot: parent "db" and name "pool" give "db.pool" and
// 7 - 4 = 3. Without a parent it is 0.
void btkLogger::SetNames(const std::string& parent, const std::string& name) {
    parent_name_ = parent;
    full_name_ = parent.empty() ? name : parent + "." + name;
    prefix_length_ = static_cast<int32_t>(full_name_.size() - name.size());
}

void btkLogger::OStream::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
}

namespace {

void log_init() {
    // The main thread's record and the dummies are needed whether logging turns out active or not,
    // so they are made before the decision.
    g_log_main_thread = new btkLogThread;
    g_log_dummy_stream = new btkDummyLogStream;
    g_log_dummy_sub = new btkDummyLogSubStream;
    g_log_dummy_logger = new btkDummyLogger;
    auto* inactive_manager = new btkDummyLogManager;
    g_log_manager = inactive_manager;

    const char* activate = std::getenv("ULMAR_LOG_ACTIVATE");
    const char* config_name = std::getenv("ULMAR_LOG_CONFIG");
    btk_log_set_config_name(config_name != nullptr ? config_name : "logging.cfg");
    // Logging needs both the exact value "t" and a configuration file that can be found; a value
    // such as "true" or "1" leaves it off.
    if (activate == nullptr || std::strcmp(activate, "t") != 0 || !btk_log_find_config_file("", nullptr)) {
        btk_log_may_be_active.store(false);
        // This release store pairs with the acquire load in btk_log_hook: a thread that sees the
        // empty hook also sees the globals set above. A thread that still sees Init waits in
        // call_once.
        g_log_hook.store(&log_empty_hook, std::memory_order_release);
        std::atexit([] { btk_log_shutdown(); });
        return;
    }

    auto* state = new btkLogState;
    state->primary = new btkLogArea;
    state->primary->own_level = 0;
    state->primary->effective_level = 0;
    state->primary->description = "Primary logging area";
    state->areas[""] = state->primary;
    const char* dir = std::getenv("ULMAR_LOG_DIR");
    state->log_dir = dir != nullptr && *dir != '\0' ? dir : ".";
    const char* base = std::getenv("ULMAR_LOG_BASENAME");
    std::string base_name = base != nullptr ? base : "";
    // Keeps what follows the last separator: "/tmp/app" gives "app". Without a separator npos + 1
    // wraps to 0 and the whole text stays, while "/tmp/" leaves nothing and falls back to the
    // program's name.
    base_name = base_name.substr(base_name.find_last_of("/\\") + 1);
    if (base_name.empty()) {
        btkString program;
        // A module that cannot be read leaves the name empty; the files are then named ".log.N".
        btk_program_base_name(&program);
        base_name = program.c_str();
    }
    state->base_name = base_name;

    // The catch-all at index 0. Searches run from the newest tie backwards, so it is tried last,
    // and btk_log_untie never removes it. Until it is tied to a file, its loggers write nowhere.
    auto* first = new btkLogTie;
    first->pattern = "*";
    first->stream = g_log_dummy_stream;
    state->ties.push_back(first);
    state->streams[g_log_dummy_stream->GetName()] = g_log_dummy_stream;

    g_log_state = state;
    // Active logging brings its own manager; the inactive one has not been handed out yet.
    g_log_manager = new btkImplLogManager;
    delete inactive_manager;
    g_log_hook.store(&log_empty_hook, std::memory_order_release);
    std::atexit([] { btk_log_shutdown(); });

    // This still runs inside call_once, so the hook had to be swapped first: a call to
    // btk_log_hook from the configuration would otherwise enter call_once again and hang.
    const char* init = std::getenv("BTK_LOG_INIT_LOGMANAGER");
    if (init != nullptr && std::strcmp(init, "t") == 0) {
        btk_log_configure(nullptr);
    }
}

void log_thread_end(btkLogThread& thread) {
    if (!thread.ops.empty()) {
        thread.ops.front().logger->FinishOn(thread);
    }
    while (!thread.stack.empty()) {
        btkLogger* logger = thread.stack.back();
        thread.stack.pop_back();
        logger->Release();
    }
}

// Walks up the groups of `area` breadth-first, recomputing each group's effective level.
void log_propagate(btkLogArea* area) {
    std::deque<btkLogArea*> queue{area};
    while (!queue.empty()) {
        btkLogArea* current = queue.front();
        queue.pop_front();
        for (btkLogArea* group : current->groups) {
            // A group's effective level is the highest of its own level and its members' effective
            // levels: own 1 with members at 0 and 3 gives 3, and it falls to 2 when the 3 drops to
            // 2.
            int32_t level = group->own_level.load();
            for (btkLogArea* member : group->members) {
                level = std::max(level, member->effective_level.load());
            }
            // Only a group whose level changed is queued, so the walk ends where a change no
            // longer matters to the groups above.
            if (level != group->effective_level.load()) {
                group->effective_level = level;
                queue.push_back(group);
            }
        }
    }
}

btkLogger* btkImplLogManager::GetLogger(const char* name, const char* description, int32_t* status) {
    return btk_log_make_logger("", name, description, status);
}

btkLogger* btkImplLogManager::FindLogger(const char* full_name) {
    btkLogState* state = g_log_state;
    // The lock covers both the lookup and the AddRef. Release lets a count reach 0 only under the
    // same lock, so a logger found here cannot be recycled before the caller has its reference.
    std::lock_guard<std::recursive_mutex> hold(state->loggers_lock);
    auto at = state->loggers.find(log_text(full_name));
    if (at == state->loggers.end()) {
        return g_log_dummy_logger;
    }
    at->second->AddRef();
    return at->second;
}

} // namespace

void btk_log_hook() {
    g_log_hook.load(std::memory_order_acquire)();
}

// Does not run the hook, so the result is null before initialization as well as when logging is
// off.
btkLogState* btk_log_active_state() {
    return g_log_state;
}

void btkLogManager::Init() {
    static std::once_flag once;
    std::call_once(once, log_init);
}

btkLogManager* btkLogManager::Instance() {
    btk_log_hook();
    return g_log_manager;
}

// Returns a logger the caller must release, never null. An existing name reports
// BTK_E_ALREADY_EXISTS but still yields the usable logger with a new reference; its first
// description stays and the new one is ignored.
btkLogger* btk_log_make_logger(const std::string& parent, const char* name_text, const char* description,
                               int32_t* status) {
    btk_log_hook();
    auto report = [status](int32_t value) {
        if (status != nullptr) {
            *status = value;
        }
    };
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        report(0);
        return g_log_dummy_logger;
    }
    const std::string name = log_text(name_text);
    const std::string full = parent.empty() ? name : parent + "." + name;
    std::lock_guard<std::recursive_mutex> loggers(state->loggers_lock);
    if (auto at = state->loggers.find(full); at != state->loggers.end()) {
        at->second->AddRef();
        report(BTK_E_ALREADY_EXISTS);
        return at->second;
    }
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    btkLogTie* tie = nullptr;
    // Newest first, so a later tie overrides an earlier one that matches the same name.
    for (auto it = state->ties.rbegin(); it != state->ties.rend(); ++it) {
        if ((*it)->Matches(full)) {
            tie = *it;
            break;
        }
    }
    if (tie == nullptr) {
        report(0);
        return g_log_dummy_logger;
    }
    btkImplLogger* logger = nullptr;
    // Loggers whose count fell to 0 are kept for reuse rather than deleted; Reset gives them their
    // new identity.
    if (!state->released.empty()) {
        logger = state->released.back();
        state->released.pop_back();
    } else {
        logger = new (std::nothrow) btkImplLogger;
        if (logger == nullptr) {
            report(BTK_E_NO_MEMORY);
            return g_log_dummy_logger;
        }
    }
    logger->Reset(parent, name, log_text(description));
    // The count is still 0 until the AddRef below. That is harmless because loggers_lock is held
    // throughout, so no other thread can find the logger in the map yet.
    logger->Attach(tie->stream, "");
    state->loggers[full] = logger;
    state->logger_ties[logger] = tie;
    tie->loggers.push_back(logger);
    logger->AddRef();
    report(0);
    return logger;
}

int32_t btkImplLogger::Release() {
    int32_t count = refs_.load();
    // Lowers the count without a lock only while other references remain. A failed exchange
    // reloads count, so the loop decides again on the current value.
    while (count > 1) {
        if (refs_.compare_exchange_weak(count, count - 1)) {
            return count - 1;
        }
    }
    // The count may reach 0: decide under the loggers lock, where the factory hands out references.
    btkLogState* state = g_log_state;
    std::lock_guard<std::recursive_mutex> loggers(state->loggers_lock);
    // The count may have grown while waiting for the lock: if 1 was seen and FindLogger made it 2,
    // this leaves 1 and the logger lives on.
    const int32_t left = refs_.fetch_sub(1) - 1;
    if (left == 0) {
        Recycle();
    }
    return left;
}

// Runs with loggers_lock held by Release. The names are left in place because Detach still writes
// them in the last record; Reset replaces them on reuse.
void btkImplLogger::Recycle() {
    btkLogState* state = g_log_state;
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    if (auto at = state->loggers.find(FullName()); at != state->loggers.end() && at->second == this) {
        state->loggers.erase(at);
    }
    // A released logger leaves its tie, so a tie moved later never writes for a logger nobody holds.
    if (auto at = state->logger_ties.find(this); at != state->logger_ties.end()) {
        auto& list = at->second->loggers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        state->logger_ties.erase(at);
    }
    Detach("");
    state->released.push_back(this);
}

void btkImplLogger::Attach(btkLogStream* stream, const char* suffix) {
    stream->AddRef();
    std::lock_guard<std::recursive_mutex> hold(stream->Lock());
    stream_ = stream;
    stream->AttachLogger(this);
    created_ = btk_log_now();
    // With deferral, a logger that never writes leaves no trace in the file. One with open
    // operations is announced at once, since their start records have to follow its creation.
    if (stream->DefersCreation() && ops_.empty()) {
        deferred_ = true;
        deferred_suffix_ = suffix;
        return;
    }
    deferred_ = false;
    stream->WriteRecord(created_, 'X', "", FullName(), -1, description_ + " created" + suffix);
    // After a move the new stream has not seen these operations start, so they are repeated there,
    // oldest first.
    for (const LogOp& op : ops_) {
        stream->WriteRecord(btk_log_now(), 'S', "", FullName(), -1, op.name + " started (AUTO)");
    }
}

void btkImplLogger::Detach(const char* suffix) {
    btkLogStream* stream = stream_;
    if (stream == nullptr) {
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(stream->Lock());
        if (!deferred_) {
            // Newest first, so nested operations close in the reverse of the order in which they
            // were opened.
            for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
                stream->WriteRecord(btk_log_now(), 'F', "", FullName(), -1, it->name + " finished (AUTO)");
            }
            stream->WriteRecord(btk_log_now(), 'Y', "", FullName(), -1, description_ + " destroyed" + suffix);
        }
        stream->DetachLogger(this);
        stream_ = nullptr;
    }
    // The reference is dropped only after the block has unlocked the stream: the mutex is part of
    // the stream, and this may be the last reference to it.
    stream->Release();
}

void btkImplLogger::WriteDeferredCreation() {
    if (deferred_) {
        deferred_ = false;
        stream_->WriteRecord(created_, 'X', "", FullName(), -1, description_ + " created" + deferred_suffix_);
    }
}

int32_t btkImplLogger::CurrentOperation(btkLogThread& thread) const {
    if (ops_.empty()) {
        return -1;
    }
    // Only the calling thread's operations count, so a message is not credited to an operation
    // another thread opened on the same logger. The newest entry must also still be open in ops_,
    // otherwise the result is -1.
    for (auto it = thread.ops.rbegin(); it != thread.ops.rend(); ++it) {
        if (it->logger == this) {
            const int32_t number = it->number;
            const bool open = std::any_of(ops_.begin(), ops_.end(),
                                          [number](const LogOp& op) { return op.number == number; });
            return open ? number : -1;
        }
    }
    return -1;
}

// Does not test whether the level is enabled; the level only selects the record's letter. Callers
// get a stream to release, never null, and the shared dummy when the logger has nowhere to write.
btkLogger::OStream* btkImplLogger::GetStream(btkLogArea* area, LogLevelT level) {
    btkLogState* state = g_log_state;
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    if (stream_ == nullptr || stream_ == g_log_dummy_stream) {
        return g_log_dummy_sub;
    }
    btkImplLogSubStream* sub = nullptr;
    if (!state->pool.empty()) {
        sub = state->pool.back();
        state->pool.pop_back();
    } else {
        sub = new btkImplLogSubStream;
    }
    int32_t operation = -1;
    {
        std::lock_guard<std::recursive_mutex> hold(stream_->Lock());
        // The creation record goes out before the message can, so a logger's first line in the
        // stream is its creation.
        WriteDeferredCreation();
        operation = CurrentOperation(log_thread());
    }
    sub->Setup(stream_, this, area != nullptr ? area : state->primary, level, FullName(), operation);
    return sub;
}

void btkImplLogger::StartOperation(const char* name_text) {
    btkLogState* state = g_log_state;
    const btkLogTime now = btk_log_now();
    const int32_t number = g_log_op_counter.fetch_add(1) + 1;
    const std::string name = log_text(name_text);
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    // The dummy stream is not excluded here: its operations are tracked too, so when a file is
    // tied later, Attach finds them open and writes them as started.
    if (stream_ == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(stream_->Lock());
    ops_.push_back({number, name, false});
    WriteDeferredCreation();
    // The thread's entry keeps the logger alive until FinishOn releases it, even if the caller
    // drops its own reference first.
    AddRef();
    log_thread().ops.push_back({this, number});
    stream_->WriteRecord(now, 'S', "", FullName(), -1, name + " started");
}

void btkImplLogger::FinishOn(btkLogThread& thread) {
    const btkLogTime now = btk_log_now();
    auto newest = [&thread, this]() -> ptrdiff_t {
        for (ptrdiff_t i = static_cast<ptrdiff_t>(thread.ops.size()) - 1; i >= 0; --i) {
            if (thread.ops[static_cast<size_t>(i)].logger == this) {
                return i;
            }
        }
        return -1;
    };
    ptrdiff_t index = newest();
    if (index < 0) {
        return;
    }
    // Operations nest within a thread, so those opened later are finished first. With A1, B2, A3,
    // C4 open, finishing B ends C4, A3 and then B2, and A1 stays open. Each call takes just the
    // last entry, because that is its logger's newest.
    while (static_cast<ptrdiff_t>(thread.ops.size()) > index + 1) {
        thread.ops.back().logger->FinishOn(thread);
    }
    const LogOpT entry = thread.ops[static_cast<size_t>(index)];
    thread.ops.erase(thread.ops.begin() + index);
    {
        std::lock_guard<std::recursive_mutex> streams(g_log_state->streams_lock);
        if (stream_ != nullptr) {
            std::lock_guard<std::recursive_mutex> hold(stream_->Lock());
            for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
                // Matched by number, since ops_ may hold operations of other threads, even ones
                // with the same name.
                if (it->number == entry.number) {
                    stream_->WriteRecord(now, 'F', "", FullName(), -1, it->name + " finished");
                    // A reverse iterator's base is the element after it, so it is advanced once to
                    // erase the element just written.
                    ops_.erase(std::next(it).base());
                    break;
                }
            }
        }
    }
    // Comes after the locks are gone, because Release may take loggers_lock, which must not be
    // acquired while streams_lock is held. The logger may be recycled here, so no member is used
    // afterwards.
    entry.logger->Release();
}

int32_t btkImplLogSubStream::Release() {
    const int32_t left = DecRef();
    if (left > 0) {
        return left;
    }
    {
        // Held over the whole loop so that the lines of one message stay together in the stream.
        // The first line carries the time of GetStream, the later ones the time they are written.
        std::lock_guard<std::recursive_mutex> hold(stream_->Lock());
        const char letter = log_type_letter(level_);
        btkLogTime time = created_;
        std::string line;
        while (ReadUntil(line, BTK_READ_LINE).State() == 0) {
            stream_->WriteRecord(time, letter, area_->key, logger_id_, operation_, line);
            time = btk_log_now();
        }
    }
    // Both references go before streams_lock is taken below, since releasing the logger may need
    // loggers_lock first.
    stream_->Release();
    logger_->Release();
    stream_ = nullptr;
    logger_ = nullptr;
    Close();
    btkLogState* state = g_log_state;
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    // Comes last, with the fields cleared and the stream closed: once in the pool, the object can
    // be taken by another thread.
    state->pool.push_back(this);
    return 0;
}

btkLogger* btkLogger::Current() {
    btk_log_hook();
    btkLogThread& thread = log_thread();
    if (thread.stack.empty()) {
        return g_log_dummy_logger;
    }
    // The stack keeps its own reference and the caller gets another, to be released. The dummy
    // returned for an empty stack tolerates the same Release.
    btkLogger* logger = thread.stack.back();
    logger->AddRef();
    return logger;
}

btkLogger* btkLogger::SetCurrent(btkLogger* logger) {
    btk_log_hook();
    if (logger == nullptr) {
        logger = g_log_dummy_logger;
    }
    btkLogThread& thread = log_thread();
    if (thread.stack.empty()) {
        thread.stack.push_back(g_log_dummy_logger);
    }
    // The stack's reference to the previous logger passes to the caller, who must release it; that
    // is why it gets no Release here. The new logger gains a reference for the stack, and the
    // caller keeps its own.
    btkLogger* previous = thread.stack.back();
    logger->AddRef();
    thread.stack.back() = logger;
    return previous;
}

void btk_log_shutdown() {
    if (g_log_main_thread == nullptr) {
        return;
    }
    log_thread_end(*g_log_main_thread);
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
        // Deletes only streams that lie idle in the pool. Clearing the list lets a second call
        // find nothing to delete.
        for (btkImplLogSubStream* sub : state->pool) {
            delete sub;
        }
        state->pool.clear();
    }
}

bool btk_log_level_enabled_checked(btkLogArea* area, LogLevelT level) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return false;
    }
    btkLogArea* checked = area != nullptr ? area : state->primary;
    // Read without areas_lock to keep the test cheap, so a change of level may be noticed slightly
    // late. An effective level of 1 enables 0 and 1 but not 2.
    return checked->effective_level.load(std::memory_order_relaxed) >= level;
}

btkLogArea* btk_log_get_area(const char* key, const char* description) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return nullptr;
    }
    const std::string name = log_text(key);
    std::lock_guard<std::mutex> hold(state->areas_lock);
    if (auto at = state->areas.find(name); at != state->areas.end()) {
        return at->second;
    }
    auto* area = new btkLogArea;
    area->key = name;
    area->description = log_text(description);
    // A level listed for the key before the area existed takes effect now; a key without an entry
    // starts disabled.
    auto level = state->level_table.find(name);
    const int32_t value = level != state->level_table.end() ? level->second : BTK_LOG_DISABLED;
    area->own_level = value;
    area->effective_level = value;
    state->areas[name] = area;
    return area;
}

btkLogArea* btk_log_get_area_group(const char* key, const char* description, ...) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return nullptr;
    }
    const std::string name = log_text(key);
    std::lock_guard<std::mutex> hold(state->areas_lock);
    if (auto at = state->areas.find(name); at != state->areas.end()) {
        return at->second;
    }
    auto* group = new btkLogArea;
    group->key = name;
    group->description = log_text(description);
    auto level = state->level_table.find(name);
    group->own_level = level != state->level_table.end() ? level->second : BTK_LOG_DISABLED;
    int32_t effective = BTK_LOG_DISABLED;
    va_list members;
    va_start(members, description);
    // The argument list must end with a null btkLogArea pointer, or the loop reads past it. When
    // the key already exists, the function has returned above and the members passed are ignored.
    while (btkLogArea* member = va_arg(members, btkLogArea*)) {
        group->members.push_back(member);
        // The link is kept in both directions: members feed the group's level, and groups let a
        // change in a member climb.
        member->groups.push_back(group);
        effective = std::max(effective, member->effective_level.load());
    }
    va_end(members);
    group->effective_level = std::max(effective, group->own_level.load());
    state->areas[name] = group;
    return group;
}

void btk_log_set_area_level_locked(btkLogArea* area, int32_t level) {
    btkLogState* state = g_log_state;
    btkLogArea* target = area != nullptr ? area : state->primary;
    target->own_level = level;
    // Members never exceed the effective level, so an own level equal to it leaves the maximum
    // unchanged. Otherwise it is computed again: own level lowered from 3 to 0 with a member at 1
    // gives 1. Callers hold areas_lock.
    if (level == target->effective_level.load()) {
        return;
    }
    int32_t effective = level;
    for (btkLogArea* member : target->members) {
        effective = std::max(effective, member->effective_level.load());
    }
    target->effective_level = effective;
    if (!target->groups.empty()) {
        log_propagate(target);
    }
}

void btk_log_set_area_level(btkLogArea* area, LogLevelT level) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(state->areas_lock);
    btk_log_set_area_level_locked(area, level);
}

btkLogger::OStream* btk_log_get_stream(btkLogArea* area, LogLevelT level) {
    btk_log_hook();
    btkLogger* logger = btkLogger::Current();
    btkLogger::OStream* stream = logger->GetStream(area, level);
    // The stream holds its own reference to the logger, so the one from Current can go at once.
    logger->Release();
    return stream;
}

btkLogger::OStream* btkLogStreamCopy(btkLogger::OStream* stream, const char* text) {
    if (stream == nullptr) {
        return nullptr;
    }
    if (text != nullptr) {
        stream->Write(text);
    }
    // The copy is a second reference to the same stream, so both have to be released before its
    // message is written.
    stream->AddRef();
    return stream;
}

int32_t btk_log_set_dir_locked(const char* path_text) {
    btkLogState* state = g_log_state;
    std::string path = log_text(path_text);
    if (path.empty() || path == ".") {
        char cwd[4096];
        if (btk_getcwd(cwd, static_cast<int>(sizeof cwd)) == nullptr) {
            return BTK_E_INVALID_LOCATION;
        }
        // The current directory is stored as a full path, so a later change of directory does not
        // move the logs. log_dir is replaced only after the directory has been made; on failure
        // the old one stays. Callers hold format_lock.
        path = cwd;
    }
    const int32_t status = btk_log_make_directory(path);
    if (status != 0) {
        return status;
    }
    state->log_dir = path;
    return 0;
}

int32_t btk_log_set_dir(const char* path) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> hold(state->format_lock);
    return btk_log_set_dir_locked(path);
}

void btk_log_set_columns_sep(const char* separator) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        // A stream takes a copy of the format when it is created, so this does not alter streams
        // that already exist.
        state->format.columns_sep = log_text(separator);
    }
}

void btk_log_set_tm_comp_sep(char separator) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        btkLogFormat& format = state->format;
        format.tm_comp_sep = separator;
        // The time, date and zone texts are prepared in advance, so they are rebuilt from the
        // stored patterns after the separator changes.
        btk_log_prepare_time_format(format, format.time_pattern);
        format.SetDateFormat(format.date_pattern);
        format.UpdateZoneText(btk_log_now().seconds);
    }
}

void btk_log_set_time_precision_locked(int32_t digits) {
    g_log_state->format.SetPrecisionDigits(digits);
}

void btk_log_set_time_precision(int32_t digits) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        btk_log_set_time_precision_locked(digits);
    }
}

void btk_log_set_verbose_level_locked(int32_t level) {
    g_log_state->format.verbose_level = level;
    // The level goes both into the format, for streams created later, and to the primary area,
    // whose groups follow. Callers therefore hold areas_lock as well as format_lock.
    btk_log_set_area_level_locked(nullptr, level);
}

void btk_log_set_verbose_level(int32_t level) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::mutex> areas(state->areas_lock);
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        btk_log_set_verbose_level_locked(level);
    }
}

void btk_log_set_use_local_time(bool local) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        if (state->format.use_local_time != local) {
            state->format.use_local_time = local;
            state->format.UpdateForDay(btk_log_now().seconds);
        }
    }
}

void btk_log_set_suppress_mute_loggers(bool suppress) {
    btk_log_hook();
    if (btkLogState* state = g_log_state) {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        state->format.suppress_mute_loggers = suppress;
    }
}

int32_t btk_log_tie(const char* pattern_text, const char* exclusion_text, const char* directory,
                    const char* file_name) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return 0;
    }
    if (pattern_text == nullptr || file_name == nullptr || *pattern_text == '\0') {
        return BTK_E_INVALID_ARG;
    }
    std::string name = file_name;
    name = name.substr(name.find_last_of("/\\") + 1);
    if (name.empty()) {
        return BTK_E_INVALID_ARG;
    }
    // Streams add their own number, so a numeric extension is dropped: "app.log.12" becomes
    // "app.log", while "app.log" and "app." stay as they are.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) {
        const std::string extension = name.substr(dot + 1);
        if (!extension.empty() && extension.find_first_not_of("0123456789") == std::string::npos) {
            name.resize(dot);
        }
    }
    const std::string pattern = pattern_text;
    const std::string exclusion = log_text(exclusion_text);
    std::lock_guard<std::recursive_mutex> loggers(state->loggers_lock);
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    std::string dir = log_text(directory);
    btkLogFormat format;
    {
        std::lock_guard<std::recursive_mutex> hold(state->format_lock);
        if (dir.empty()) {
            dir = state->log_dir;
        }
        // Copied so that format_lock need not be held while the stream is set up and the loggers
        // are moved.
        format = state->format;
    }
    btkLogTie* tie = nullptr;
    for (auto it = state->ties.rbegin(); it != state->ties.rend(); ++it) {
        if ((*it)->pattern == pattern && (*it)->exclusion == exclusion) {
            tie = *it;
            break;
        }
    }
    btkLogStream* stream = nullptr;
    // Ties naming the same directory and file share one stream, so two ties do not write the same
    // files through separate objects.
    if (auto at = state->streams.find(dir + "/" + name); at != state->streams.end()) {
        stream = at->second;
    } else {
        int32_t status = 0;
        auto* created = new (std::nothrow) btkFileLogStream(dir, name, format, &status);
        if (created == nullptr) {
            return BTK_E_NO_MEMORY;
        }
        if (status != 0) {
            delete created;
            return status;
        }
        stream = created;
        state->streams[stream->GetName()] = stream;
    }
    if (tie == nullptr) {
        tie = new btkLogTie;
        tie->pattern = pattern;
        tie->exclusion = exclusion;
        tie->stream = stream;
        stream->AddRef();
        state->ties.push_back(tie);
        for (const auto& entry : state->loggers) {
            btkImplLogger* logger = entry.second;
            if (!tie->Matches(entry.first)) {
                continue;
            }
            // A reference to the map's own slot, null if the logger had no tie. The assignment at
            // the end of the loop therefore updates the map.
            btkLogTie*& owner = state->logger_ties[logger];
            if (owner != nullptr) {
                owner->loggers.erase(std::remove(owner->loggers.begin(), owner->loggers.end(), logger),
                                     owner->loggers.end());
            }
            // When the logger already writes to this stream only its tie changes, and no records
            // of a move are written.
            if (logger->Stream() != stream) {
                logger->Detach(" (AUTO)");
                logger->Attach(stream, " (AUTO)");
            }
            owner = tie;
            tie->loggers.push_back(logger);
        }
        return 0;
    }
    if (tie->stream != stream) {
        // Leaving the dummy is the logger's first appearance in a file, so its creation is written
        // plainly; a move between files is marked "(AUTO)".
        const bool from_dummy = tie->stream == g_log_dummy_stream;
        const char* suffix = from_dummy ? "" : " (AUTO)";
        for (btkImplLogger* logger : tie->loggers) {
            logger->Detach(suffix);
            logger->Attach(stream, suffix);
        }
        stream->AddRef();
        tie->stream->Release();
        tie->stream = stream;
    }
    return 0;
}

int32_t btk_log_tie_file(const char* pattern, const char* exclusion, const char* path) {
    if (path == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    const std::string text = path;
    const size_t slash = text.find_last_of("/\\");
    if (slash == std::string::npos) {
        return btk_log_tie(pattern, exclusion, "", path);
    }
    // "logs/app.log" splits into "logs" and "app.log", and "/app.log" keeps "/" as its directory
    // instead of an empty text, which would mean the default one. "logs/" leaves an empty name,
    // which btk_log_tie rejects.
    const std::string directory = slash == 0 ? "/" : text.substr(0, slash);
    return btk_log_tie(pattern, exclusion, directory.c_str(), text.c_str() + slash + 1);
}

int32_t btk_log_untie(const char* pattern_text, const char* exclusion_text) {
    btk_log_hook();
    btkLogState* state = g_log_state;
    if (state == nullptr) {
        return 0;
    }
    if (pattern_text == nullptr || *pattern_text == '\0') {
        return BTK_E_INVALID_ARG;
    }
    const std::string pattern = pattern_text;
    const std::string exclusion = log_text(exclusion_text);
    std::lock_guard<std::recursive_mutex> loggers(state->loggers_lock);
    std::lock_guard<std::recursive_mutex> streams(state->streams_lock);
    size_t index = 0;
    // With three ties this visits 2 and 1 but never 0, so the catch-all cannot be removed and
    // index 0 can mean "not found".
    for (size_t i = state->ties.size(); i-- > 1;) {
        if (state->ties[i]->pattern == pattern && state->ties[i]->exclusion == exclusion) {
            index = i;
            break;
        }
    }
    if (index == 0) {
        return BTK_E_NOT_FOUND;
    }
    btkLogTie* tie = state->ties[index];
    state->ties.erase(state->ties.begin() + static_cast<ptrdiff_t>(index));
    for (btkImplLogger* logger : tie->loggers) {
        state->logger_ties.erase(logger);
        logger->Detach(" (AUTO)");
        // Only older ties need a look, because a newer matching tie would already have taken the
        // logger. If none matches, the logger stays without a stream and GetStream gives it the
        // dummy.
        for (size_t i = index; i-- > 0;) {
            btkLogTie* older = state->ties[i];
            if (older->Matches(logger->FullName())) {
                logger->Attach(older->stream, " (AUTO)");
                state->logger_ties[logger] = older;
                older->loggers.push_back(logger);
                break;
            }
        }
    }
    // The loggers dropped their references in Detach; this one belonged to the tie itself.
    tie->stream->Release();
    delete tie;
    return 0;
}
