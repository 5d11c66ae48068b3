#include "basictk/baselib/streamsrc/sandbox.h"

#include "basictk/baselib/fsentry.h"
#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/streamsrc/filestream.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/process.h"
#include "basictk/baselib/streamsrc/serializers.h"
#include "basictk/baselib/sync.h"
#include "basictk/baselib/sys_utils.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr char kSeparator = '/';
constexpr int32_t kReuseAbove = 4095;
constexpr char kMarkerBytes = 't';
constexpr char kMarkerNone = 'f';

// A file or folder that the recorded run touched.
struct btkSbContEntry {
    int32_t number = 0;
    std::string path;
    std::vector<int32_t> accesses;
    int32_t cursor = -1;
    char kind = 'f';
    // The newest stored version and the file as it was when stored.
    int32_t versions = 0;
    int64_t stored_size = -1;
    int64_t stored_seconds = 0;
    int32_t stored_nanoseconds = 0;
};

struct Settings {
    std::string record_dir;
    std::string replay_dir;
    std::string content_dir;
    std::string replay_content_dir;
    std::string process_dir;
    std::string stream_dirs[2];
    std::string process_name;
    int32_t pid = 0;
};

struct Process {
    std::atomic<int32_t> mode{0};
    Settings settings;
    std::recursive_mutex section;
    std::deque<btkSbContEntry> content;
    std::map<std::string, btkSbContEntry> replay_content;
    std::vector<btkSbController*> controllers;
    std::atomic<int32_t> sequence{0};
    std::map<std::string, btk_sb_event_handler> handlers;
    bool exit_registered = false;
    bool ended = true;
    btk_critical_section controller_section;
    bool controller_section_ok = false;
};

Process& process() {
    static Process* state = new Process;
    return *state;
}

struct HandleMap {
    std::recursive_mutex section;
    std::map<int32_t, int32_t> numbers;
    int32_t counter = 0;
    std::map<int32_t, btkFileStream*> streams[2];
};

HandleMap& handles() {
    static HandleMap* map = new HandleMap;
    return *map;
}

btk_module_state sandbox_module;

[[noreturn]] void replay_failed() {
    std::fflush(nullptr);
    std::abort();
}

std::string number_part(const char* format, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, kSeparator, value);
    return text;
}

std::string env_text(const char* name) {
    std::string value;
    sys_getenv(name, &value);
    return value;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder + kSeparator + name;
}

void make_folder(const std::string& path) {
    if (!path.empty()) {
        btkFSEntry(path.c_str()).MakeDir(true);
    }
}

std::string absolute_path(const char* path) {
    if (path[0] == kSeparator) {
        return path;
    }
    std::string cwd(255, '\0');
    if (btk_getcwd(cwd.data(), int(cwd.size())) == nullptr) {
        cwd.assign(510, '\0');
        if (btk_getcwd(cwd.data(), int(cwd.size())) == nullptr) {
            return path;
        }
    }
    cwd.resize(std::strlen(cwd.c_str()));
    return joined(cwd, path);
}

std::string parent_of(const std::string& path) {
    const size_t cut = path.rfind(kSeparator);
    return cut == 0 || cut == std::string::npos ? std::string(1, kSeparator) : path.substr(0, cut);
}

// Under the process section.
btkSbContEntry& content_entry(const std::string& absolute, char kind) {
    Process& state = process();
    for (btkSbContEntry& entry : state.content) {
        if (entry.path == absolute) {
            return entry;
        }
    }
    btkSbContEntry entry;
    entry.number = int32_t(state.content.size()) + 1;
    entry.path = absolute;
    btk_file_status status{};
    entry.kind =
        kind == 'f' && btk_file_status_of(absolute.c_str(), &status) == 0 && status.type == BTK_FILE_DIRECTORY
            ? 'd'
            : kind;
    state.content.push_back(entry);
    return state.content.back();
}

btkSbContEntry& touch(const char* path, char kind) {
    btkSbContEntry& entry = content_entry(absolute_path(path), kind);
    entry.accesses.push_back(process().sequence.load());
    return entry;
}

// "count\n", then per entry "k,n" with n event numbers ",%06d" and ",%06d=path\n".
void write_content_map(const std::string& name) {
    FILE* file = std::fopen(name.c_str(), "w+");
    if (file == nullptr) {
        return;
    }
    const std::deque<btkSbContEntry>& content = process().content;
    std::fprintf(file, "%d\n", int(content.size()));
    for (const btkSbContEntry& entry : content) {
        std::fprintf(file, "%c,%d", entry.kind, int(entry.accesses.size()));
        for (int32_t event : entry.accesses) {
            std::fprintf(file, ",%06d", event);
        }
        std::fprintf(file, ",%06d=%s\n", entry.number, entry.path.c_str());
    }
    std::fclose(file);
}

void read_content_map(const std::string& name) {
    FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    int count = 0;
    if (std::fscanf(file, "%d\n", &count) == 1) {
        for (int i = 0; i < count; ++i) {
            btkSbContEntry entry;
            int events = 0;
            if (std::fscanf(file, "%c,%d", &entry.kind, &events) != 2) {
                break;
            }
            for (int e = 0; e < events; ++e) {
                int event = 0;
                if (std::fscanf(file, ",%d", &event) == 1) {
                    entry.accesses.push_back(event);
                }
            }
            char line[4096];
            if (std::fscanf(file, ",%d=", &entry.number) != 1 ||
                std::fgets(line, sizeof line, file) == nullptr) {
                break;
            }
            line[std::strcspn(line, "\r\n")] = 0;
            entry.path = line;
            process().replay_content[entry.path] = entry;
        }
    }
    std::fclose(file);
}

// Lines "key=n,n,...".
void read_access_file(const std::string& name, std::map<int32_t, std::vector<int32_t>>* accesses,
                      std::map<int32_t, int32_t>* cursors) {
    FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    char line[8192];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char* rest = nullptr;
        const long key = std::strtol(line, &rest, 10);
        if (rest == line || *rest != '=') {
            continue;
        }
        std::vector<int32_t>& list = (*accesses)[int32_t(key)];
        for (char* at = rest + 1; *at != 0 && *at != '\n';) {
            char* end = nullptr;
            const long value = std::strtol(at, &end, 10);
            if (end == at) {
                break;
            }
            list.push_back(int32_t(value));
            at = *end == ',' ? end + 1 : end;
        }
        (*cursors)[int32_t(key)] = -1;
    }
    std::fclose(file);
}

void wake_controllers();

void* thread_word(int index) {
    btkThreadRecord* record = btk_thread_data();
    return record != nullptr ? record->service_words[index] : nullptr;
}

void end_controller(btkSbController* controller) {
    controller->Close();
    std::lock_guard<std::recursive_mutex> lock(process().section);
    std::vector<btkSbController*>& all = process().controllers;
    all.erase(std::remove(all.begin(), all.end(), controller), all.end());
}

void thread_ended(void* argument) {
    auto* controller = static_cast<btkSbController*>(argument);
    if (btkThreadRecord* record = btk_thread_data()) {
        record->service_words[kBtkThreadWordSandbox] = nullptr;
        record->service_words[kBtkThreadWordSandboxDone] = reinterpret_cast<void*>(1);
    }
    end_controller(controller);
    controller->DestroyAndFree();
}

void end_of_process() {
    Process& state = process();
    std::lock_guard<std::recursive_mutex> lock(state.section);
    if (state.ended) {
        return;
    }
    state.ended = true;
    if (state.mode.load() == 0) {
        return;
    }
    if (btkThreadRecord* record = btk_thread_data()) {
        if (auto* own = static_cast<btkSbController*>(record->service_words[kBtkThreadWordSandbox])) {
            btk_unregister_thread_cleanup(reinterpret_cast<const void*>(&thread_ended), thread_ended, nullptr,
                                          0);
            record->service_words[kBtkThreadWordSandbox] = nullptr;
            end_controller(own);
            own->DestroyAndFree();
        }
        record->service_words[kBtkThreadWordSandboxDone] = reinterpret_cast<void*>(1);
    }
    // Threads still running keep their controllers, but their files end here.
    for (btkSbController* other : state.controllers) {
        other->Close();
    }
    const Settings& settings = state.settings;
    make_folder(settings.content_dir);
    write_content_map(settings.content_dir + kSeparator + "content.map");
    make_folder(settings.process_dir);
    if (FILE* pid = std::fopen(joined(settings.process_dir, settings.process_name + ".pid").c_str(), "w")) {
        std::fprintf(pid, "%d", settings.pid);
        std::fclose(pid);
    }
    if (FILE* marker = std::fopen(
            joined(settings.process_dir, settings.process_name + ".env" + "_on_exit").c_str(), "w")) {
        std::fclose(marker);
    }
    state.mode.store(0);
}

Settings read_settings() {
    Settings settings;
    const std::string root = env_text("ULMAR_SANDBOX_DIR");
    const std::string replay_root = env_text("ULMAR_SANDBOX_REPLAY_DIR");
    settings.record_dir = joined(root, "record");
    settings.content_dir = joined(root, "content");
    settings.process_dir = joined(root, "process");
    settings.stream_dirs[0] = joined(root, "stream1");
    settings.stream_dirs[1] = joined(root, "stream2");
    settings.replay_dir = joined(replay_root.empty() ? root : replay_root, "record");
    settings.replay_content_dir = joined(replay_root.empty() ? root : replay_root, "content");
    btkString name;
    settings.process_name = btk_program_base_name(&name) == 0 ? std::string(name.c_str()) : "process";
    settings.pid = btk_process_id();
    return settings;
}

int32_t sandbox_startup() {
    const int32_t status = btk_rtl_ensure_init();
    if (status != 0) {
        return status;
    }
    btk_process_ops() = btk_process_default_ops();
    Process& state = process();
    std::lock_guard<std::recursive_mutex> lock(state.section);
    if (!state.controller_section_ok) {
        state.controller_section_ok = btk_cs_init(&state.controller_section);
    }
    const int32_t mode = int32_t(std::strtol(env_text("ULMAR_SANDBOX_MODE").c_str(), nullptr, 10));
    state.settings = read_settings();
    state.content.clear();
    state.replay_content.clear();
    state.sequence.store(0);
    state.ended = false;
    if (mode & BTK_SB_RECORD) {
        make_folder(state.settings.record_dir);
    }
    if (mode & BTK_SB_REPLAY) {
        read_content_map(state.settings.replay_content_dir + kSeparator + "content.map");
    }
    state.mode.store(mode);
    return 0;
}

void sandbox_shutdown() {
    end_of_process();
    btk_rtl_unbind();
}

void close_all_at_exit() {
    end_of_process();
}

// Holds the handle map's section for one operation, on every way out.
using HandleLock = std::lock_guard<std::recursive_mutex>;

void drop_stream(btkFileStream** place) {
    if (*place != nullptr) {
        (*place)->Release();
        *place = nullptr;
    }
}

int32_t open_data_stream(int which, int32_t number) {
    if (number == -1) {
        return -1;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%04x", uint32_t(number));
    const std::string& folder = process().settings.stream_dirs[which];
    make_folder(folder);
    auto* stream = new btkFileStream;
    stream->AddRef();
    const std::string path = joined(folder, name);
    const bool opened = (process().mode.load() & BTK_SB_REPLAY)
                            ? stream->OpenRead(path.c_str(), btkBinarySerializer::Instance())
                            : stream->OpenTruncate(path.c_str(), btkBinarySerializer::Instance());
    if (!opened) {
        stream->Release();
        return -1;
    }
    HandleMap& map = handles();
    HandleLock lock(map.section);
    btkFileStream*& slot = map.streams[which][number];
    drop_stream(&slot);
    slot = stream;
    return number;
}

bool get_data_stream(int which, int32_t number, btkFileStream** place) {
    drop_stream(place);
    HandleMap& map = handles();
    HandleLock lock(map.section);
    auto found = map.streams[which].find(number);
    if (found == map.streams[which].end()) {
        return false;
    }
    found->second->AddRef();
    *place = found->second;
    return true;
}

int32_t register_value(int32_t value, int32_t entered, int32_t answer_virtual) {
    if (value == -1) {
        return -1;
    }
    HandleMap& map = handles();
    HandleLock lock(map.section);
    const int32_t number = map.counter++;
    map.numbers[entered] = number;
    return answer_virtual ? entered : number;
}

} // namespace

struct btkSbController::State {
    struct EventInfo {
        int32_t number = 0;
        std::string name;
        btkMemStream data;
    };
    struct Header {
        bool pending = false;
        int32_t previous = -1;
        int32_t distance = 1;
        int32_t number = 0;
        int32_t sequence = 0;
        int32_t size = 0;
        std::string name;
    };
    struct OpenFile {
        std::string asked;
        std::string opened;
        bool flagged = false;
    };

    std::string thread_name;
    std::string stem;
    int32_t next_event = 0;
    int32_t previous_committed = -1;
    int32_t sequence_word = 0;
    btkFileStream record_events;
    btkFileStream record_args;
    std::map<int32_t, std::vector<int32_t>> record_access;
    btkFileStream replay_events;
    btkFileStream replay_args;
    Header ahead;
    std::map<int32_t, std::vector<int32_t>> replay_access;
    std::map<int32_t, int32_t> cursors;
    btk_rtl_handle mutex{};
    btkWinEvent turn;
    std::vector<EventInfo*> pending;
    std::vector<EventInfo*> reusable;
    std::vector<OpenFile> open_files;
    bool closed = false;

    EventInfo* NewEvent(const char* name);
    void Finish(EventInfo* event);
    void Commit(int32_t upto);
    bool ReadHeader();
    void WaitTurn(int32_t sequence);
    void Consumed();
    // Positions the replay at the next recorded event named `name`.
    void Seek(btkSbController* self, const char* name);
    void StoreVersion(btkSbContEntry& entry, const std::string& opened);
    std::string ReplayPath(const char* path);
};

btkSbController::btkSbController() : state_(new State) {
    State& s = *state_;
    Process& process_state = process();
    if (process_state.controller_section_ok) {
        rtl_mutex_init_shared(&s.mutex, &process_state.controller_section, nullptr, 0);
    } else {
        rtl_mutex_init(&s.mutex, 0);
    }
    s.turn.Create(true, false);
    const auto* name = static_cast<const char*>(thread_word(kBtkThreadWordName));
    s.thread_name = name != nullptr ? name : btk_is_main_thread() ? "main" : std::to_string(btk_thread_id());
    s.stem = s.thread_name + "." + process_state.settings.process_name;
}

btkSbController::~btkSbController() {
    State& s = *state_;
    for (State::EventInfo* event : s.pending) {
        delete event;
    }
    for (State::EventInfo* event : s.reusable) {
        delete event;
    }
    rtl_mutex_destroy(&s.mutex);
    delete state_;
}

void btkSbController::DestroyAndFree() {
    delete this;
}

const std::string& btkSbController::Stem() const {
    return state_->stem;
}

int32_t btkSbController::Open() {
    State& s = *state_;
    Process& state = process();
    std::lock_guard<std::recursive_mutex> lock(state.section);
    const int32_t mode = state.mode.load();
    if (mode & BTK_SB_REPLAY) {
        const std::string base = joined(state.settings.replay_dir, s.stem);
        if (!s.replay_events.OpenRead((base + ".events").c_str(), btkBinarySerializer::Instance()) ||
            !s.replay_args.OpenRead((base + ".args").c_str(), btkBinarySerializer::Instance())) {
            return BTK_SB_E_NO_REPLAY_FILES;
        }
        read_access_file(base + ".faccess", &s.replay_access, &s.cursors);
    }
    if (mode & BTK_SB_RECORD) {
        const std::string base = joined(state.settings.record_dir, s.stem);
        if (!s.record_events.OpenTruncate((base + ".events").c_str(), btkBinarySerializer::Instance()) ||
            !s.record_args.OpenTruncate((base + ".args").c_str(), btkBinarySerializer::Instance())) {
            return BTK_SB_E_NO_RECORD_FILES;
        }
    }
    state.controllers.push_back(this);
    return 0;
}

void btkSbController::Close() {
    State& s = *state_;
    std::lock_guard<std::recursive_mutex> lock(process().section);
    if (s.closed) {
        return;
    }
    s.closed = true;
    s.replay_events.Close();
    s.replay_args.Close();
    if (s.record_events.IsOpen()) {
        const std::string name = joined(process().settings.record_dir, s.stem + ".faccess");
        if (FILE* file = std::fopen(name.c_str(), "w")) {
            for (const auto& [key, versions] : s.record_access) {
                std::fprintf(file, "%06d=", key);
                for (size_t i = 0; i < versions.size(); ++i) {
                    std::fprintf(file, i == 0 ? "%03d" : ",%03d", versions[i]);
                }
                std::fputc('\n', file);
            }
            std::fclose(file);
        }
    }
    s.record_events.Close();
    s.record_args.Close();
}

btkSbController::State::EventInfo* btkSbController::State::NewEvent(const char* name) {
    EventInfo* event = nullptr;
    if (reusable.empty()) {
        event = new EventInfo;
    } else {
        event = reusable.back();
        reusable.pop_back();
    }
    event->number = next_event++;
    event->name = name;
    event->data.Close();
    event->data.OpenDefault(btkBinarySerializer::Instance());
    return event;
}

void btkSbController::State::Finish(EventInfo* event) {
    // An event whose data could not be written is never committed.
    if (event->data.IsGood()) {
        pending.push_back(event);
        Commit(event->number);
    } else {
        reusable.push_back(event);
    }
}

void btkSbController::Record(const char* name, int32_t argument, const void* output, int32_t size,
                             int32_t result) {
    const int saved_errno = errno;
    State::EventInfo* event = state_->NewEvent(name);
    event->data.Write(argument);
    if (output != nullptr) {
        event->data.Write(kMarkerBytes).Write(size).WriteBytes(output, size);
    } else {
        event->data.Write(kMarkerNone).Write(int32_t(0));
    }
    // errno stands for the last error too: this platform has no other.
    event->data.Write(result).Write(int32_t(saved_errno)).Write(int32_t(saved_errno));
    state_->Finish(event);
    errno = saved_errno;
}

void btkSbController::RecordResult(const char* name, int32_t result) {
    const int saved_errno = errno;
    State::EventInfo* event = state_->NewEvent(name);
    event->data.Write(result);
    state_->Finish(event);
    errno = saved_errno;
}

void btkSbController::RecordTextInt(const char* name, const char* text, int32_t value, int32_t result) {
    const int saved_errno = errno;
    State::EventInfo* event = state_->NewEvent(name);
    event->data.Write(text)
        .Write(value)
        .Write(result)
        .Write(int32_t(saved_errno))
        .Write(int32_t(saved_errno));
    state_->Finish(event);
    errno = saved_errno;
}

void btkSbController::State::Commit(int32_t upto) {
    const bool replaying = (process().mode.load() & BTK_SB_REPLAY) != 0;
    while (!pending.empty() && pending.front()->number <= upto) {
        EventInfo* event = pending.front();
        pending.erase(pending.begin());
        const int32_t size = int32_t(event->data.Size());
        std::vector<char> bytes(static_cast<size_t>(size));
        event->data.SeekRead(0);
        event->data.ReadBytes(bytes.data(), size);
        rtl_mutex_lock(&mutex);
        // A replay advances the process counter itself as it answers.
        const int32_t process_sequence = replaying ? process().sequence.load() : process().sequence++;
        rtl_mutex_unlock(&mutex);
        record_events.Write(sequence_word++)
            .Write(event->number)
            .Write(event->number - previous_committed)
            .Write(event->name.c_str())
            .Write(process_sequence)
            .Write(size);
        record_args.WriteBytes(bytes.data(), size);
        record_events.Flush();
        record_args.Flush();
        previous_committed = event->number;
        reusable.push_back(event);
    }
}

bool btkSbController::State::ReadHeader() {
    if (ahead.pending) {
        return true;
    }
    btkIStream& in = replay_events;
    while (in.IsGood() && in.InputBuffer()->sgetc() == std::char_traits<char>::eof()) {
        // The recording of this thread is exhausted: it never goes on.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int32_t word = 0;
    in.Read(word)
        .Read(ahead.number)
        .Read(ahead.distance)
        .Read(ahead.name)
        .Read(ahead.sequence)
        .Read(ahead.size);
    if (!in.IsGood() || ahead.previous + ahead.distance != ahead.number) {
        replay_failed();
    }
    ahead.pending = true;
    return true;
}

void btkSbController::State::WaitTurn(int32_t sequence) {
    while (process().sequence.load() < sequence) {
        turn.Wait(10);
        turn.Reset();
    }
}

void btkSbController::State::Consumed() {
    ahead.pending = false;
    ahead.previous = ahead.number;
    rtl_mutex_lock(&mutex);
    process().sequence++;
    rtl_mutex_unlock(&mutex);
    wake_controllers();
}

void btkSbController::State::Seek(btkSbController* self, const char* name) {
    for (;;) {
        ReadHeader();
        WaitTurn(ahead.sequence);
        if (ahead.name == name) {
            return;
        }
        btk_sb_event_handler handler = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(process().section);
            auto found = process().handlers.find(ahead.name);
            if (found == process().handlers.end()) {
                replay_failed();
            }
            handler = found->second;
        }
        const int32_t number = ahead.number;
        btkThreadRecord* record = btk_thread_data();
        void* nesting = record->service_words[kBtkThreadWordSandboxNesting];
        record->service_words[kBtkThreadWordSandboxNesting] = nullptr;
        handler(self, ahead.name.c_str());
        record->service_words[kBtkThreadWordSandboxNesting] = nesting;
        if (ahead.pending && ahead.number == number) {
            // The handler left the event's data unread.
            replay_args.Skip(ahead.size);
            Consumed();
        }
    }
}

int32_t btkSbController::Replay(const char* name, int32_t argument, void* output, int32_t size) {
    State& s = *state_;
    s.Seek(this, name);
    btkIStream& in = s.replay_args;
    int32_t recorded_argument = 0;
    char marker = 0;
    in.Read(recorded_argument).Read(marker);
    int32_t recorded_size = 0;
    in.Read(recorded_size);
    if (!in.IsGood() || recorded_argument != argument) {
        replay_failed();
    }
    if (marker == kMarkerBytes) {
        if (output == nullptr || (size != -1 && recorded_size != size) ||
            in.ReadBytes(output, recorded_size) != recorded_size) {
            replay_failed();
        }
    } else if (marker != kMarkerNone || output != nullptr) {
        replay_failed();
    }
    int32_t result = 0;
    int32_t saved_errno = 0;
    int32_t last_error = 0;
    in.Read(result).Read(saved_errno).Read(last_error);
    if (!in.IsGood()) {
        replay_failed();
    }
    s.Consumed();
    errno = saved_errno;
    return result;
}

int32_t btkSbController::ReplayResult(const char* name) {
    State& s = *state_;
    s.Seek(this, name);
    int32_t result = 0;
    if (!s.replay_args.Read(result).IsGood()) {
        replay_failed();
    }
    s.Consumed();
    return result;
}

int32_t btkSbController::ReplayTextInt(const char* name, const char* text, int32_t value) {
    State& s = *state_;
    s.Seek(this, name);
    std::string recorded_text;
    int32_t recorded_value = 0;
    int32_t result = 0;
    int32_t saved_errno = 0;
    int32_t last_error = 0;
    s.replay_args.Read(recorded_text).Read(recorded_value).Read(result).Read(saved_errno).Read(last_error);
    if (!s.replay_args.IsGood() || recorded_text != text || recorded_value != value) {
        replay_failed();
    }
    s.Consumed();
    errno = saved_errno;
    return result;
}

void btkSbController::State::StoreVersion(btkSbContEntry& entry, const std::string& opened) {
    if (entry.kind == 'd') {
        return;
    }
    const Settings& settings = process().settings;
    const btkSbContEntry& folder = content_entry(parent_of(opened), 'd');
    const std::string versions =
        settings.content_dir + number_part("%c%06d", folder.number) + number_part("%c%06d", entry.number);
    btk_file_status status{};
    const bool present = btk_file_status_of(opened.c_str(), &status) == 0;
    const bool unchanged = entry.versions > 0 && present && status.size == entry.stored_size &&
                           status.mtime_seconds == entry.stored_seconds &&
                           status.mtime_nanoseconds == entry.stored_nanoseconds && status.size > kReuseAbove;
    if (!unchanged) {
        make_folder(versions);
        const btkFSEntry copy((versions + number_part("%c%03d", entry.versions + 1)).c_str());
        if (present) {
            btkFSEntry(opened.c_str()).CopyTo(copy);
        } else if (FILE* empty = std::fopen(copy.Text().c_str(), "w")) {
            // A file the run is about to make was empty before it.
            std::fclose(empty);
        }
        ++entry.versions;
        entry.stored_size = present ? status.size : 0;
        entry.stored_seconds = status.mtime_seconds;
        entry.stored_nanoseconds = status.mtime_nanoseconds;
    }
    record_access[entry.number].push_back(entry.versions);
}

int32_t btkSbController::FileAccess(const char* path, char kind) {
    std::lock_guard<std::recursive_mutex> lock(process().section);
    return touch(path, kind).number;
}

void btkSbController::RecordWrite(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(process().section);
    btkSbContEntry& entry = touch(path, 'f');
    state_->StoreVersion(entry, entry.path);
}

void btkSbController::RecordRead(const char* path) {
    RecordWrite(path);
}

std::string btkSbController::State::ReplayPath(const char* path) {
    Process& state = process();
    std::lock_guard<std::recursive_mutex> lock(state.section);
    const std::string absolute = absolute_path(path);
    auto entry = state.replay_content.find(absolute);
    auto folder = state.replay_content.find(parent_of(absolute));
    if (entry == state.replay_content.end() || folder == state.replay_content.end()) {
        replay_failed();
    }
    const int32_t key = entry->second.number;
    auto list = replay_access.find(key);
    int32_t& cursor = cursors[key];
    if (list == replay_access.end() || ++cursor >= int32_t(list->second.size())) {
        replay_failed();
    }
    const std::string first =
        state.settings.replay_content_dir + number_part("%c%06d", folder->second.number);
    if (entry->second.kind == 'f' && !btkFSEntry(first.c_str()).IsDirectory() &&
        !btkFSEntry(first.c_str()).MakeDir(true)) {
        replay_failed();
    }
    return first + number_part("%c%06d", key) + number_part("%c%03d", list->second[size_t(cursor)]);
}

std::string btkSbController::ReplayWritePath(const char* path) {
    return state_->ReplayPath(path);
}

std::string btkSbController::ReplayReadPath(const char* path) {
    return state_->ReplayPath(path);
}

void btkSbController::OpenedStream(FILE*, const char* asked, const char* opened, const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    const bool writing = update || std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr;
    Opened(asked, opened, !writing || update, writing);
}

void btkSbController::OpenedDescriptor(int, const char* asked, const char* opened, int flags) {
    // The access mode of the open flags: 0 read only, 1 write only, 2 both.
    const int access = flags & 3;
    Opened(asked, opened, access != 1, access != 0);
}

void btkSbController::OpenedHandle(int, const char* asked, const char* opened, uint32_t access) {
    constexpr uint32_t kWriteAccess = 0x40000000;
    constexpr uint32_t kReadAccess = 0x80000000;
    Opened(asked, opened, (access & kReadAccess) != 0 || (access & kWriteAccess) == 0,
           (access & kWriteAccess) != 0);
}

void btkSbController::Opened(const char* asked, const char* opened, bool reading, bool writing) {
    State& s = *state_;
    State::OpenFile record;
    record.asked = asked != nullptr ? asked : "";
    record.opened = opened != nullptr ? opened : record.asked;
    record.flagged = (process().mode.load() & BTK_SB_FILE_FLAG) != 0;
    s.open_files.push_back(record);
    if ((process().mode.load() & BTK_SB_RECORD) == 0) {
        return;
    }
    if (reading) {
        RecordRead(record.opened.c_str());
    }
    if (writing) {
        RecordWrite(record.opened.c_str());
    }
}

int32_t btkSbController::RegisterHandle(int32_t value) {
    return register_value(value, value, false);
}

int32_t btkSbController::RegisterVirtualHandle(int32_t value) {
    return register_value(value, int32_t(uint32_t(value) * 4u + 0x12345678u), true);
}

int32_t btkSbController::CreationNumber(int32_t value) {
    if (value == -1) {
        return -1;
    }
    HandleMap& map = handles();
    HandleLock lock(map.section);
    auto found = map.numbers.find(value);
    return found != map.numbers.end() ? found->second : -1;
}

void btkSbController::ForgetHandle(int32_t value) {
    HandleMap& map = handles();
    HandleLock lock(map.section);
    auto found = map.numbers.find(value);
    if (found == map.numbers.end()) {
        return;
    }
    const int32_t number = found->second;
    map.numbers.erase(found);
    for (auto& streams : map.streams) {
        if (auto stream = streams.find(number); stream != streams.end()) {
            stream->second->Close();
            drop_stream(&stream->second);
            streams.erase(stream);
        }
    }
}

int32_t btkSbController::OpenFirstStream(int32_t number) {
    return open_data_stream(0, number);
}

int32_t btkSbController::OpenSecondStream(int32_t number) {
    return open_data_stream(1, number);
}

bool btkSbController::GetFirstStream(int32_t number, btkFileStream** place) {
    return get_data_stream(0, number, place);
}

bool btkSbController::GetSecondStream(int32_t number, btkFileStream** place) {
    return get_data_stream(1, number, place);
}

namespace {

void wake_controllers() {
    std::lock_guard<std::recursive_mutex> lock(process().section);
    for (btkSbController* controller : process().controllers) {
        controller->Wake();
    }
}

} // namespace

void btkSbController::Wake() {
    state_->turn.Set();
}

int32_t btk_sb_start() {
    return btk_module_start(&sandbox_module, sandbox_startup);
}

void btk_sb_stop() {
    btk_module_stop(&sandbox_module, sandbox_shutdown);
}

int32_t btk_sb_state() {
    return sandbox_module.state.load();
}

int btk_sb_get_mode() {
    return process().mode.load();
}

void btk_sb_guard(int flag) {
    if (btkThreadRecord* record = btk_thread_data()) {
        auto& nesting = record->service_words[kBtkThreadWordSandboxNesting];
        const intptr_t count = reinterpret_cast<intptr_t>(nesting) + (flag ? 1 : -1);
        nesting = reinterpret_cast<void*>(count);
    }
}

btkSbController* btk_sb_get_controller() {
    Process& state = process();
    if (state.mode.load() == 0) {
        return nullptr;
    }
    btkThreadRecord* record = btk_thread_data();
    if (record == nullptr ||
        reinterpret_cast<intptr_t>(record->service_words[kBtkThreadWordSandboxNesting]) > 0 ||
        record->service_words[kBtkThreadWordSandboxDone] != nullptr) {
        return nullptr;
    }
    if (auto* controller = static_cast<btkSbController*>(record->service_words[kBtkThreadWordSandbox])) {
        return controller;
    }
    auto* controller = new btkSbController;
    if (controller->Open() != 0) {
        controller->DestroyAndFree();
        return nullptr;
    }
    record->service_words[kBtkThreadWordSandbox] = controller;
    btk_register_thread_cleanup(reinterpret_cast<const void*>(&thread_ended), thread_ended, controller, 0);
    std::lock_guard<std::recursive_mutex> lock(state.section);
    if (!state.exit_registered) {
        state.exit_registered = true;
        std::atexit(close_all_at_exit);
    }
    return controller;
}

void btk_sb_record_call(btkSbController* controller, const char* name, int32_t argument, const void* output,
                        int32_t size, int32_t result) {
    controller->Record(name, argument, output, size, result);
}

int32_t btk_sb_replay_call(btkSbController* controller, const char* name, int32_t argument, void* output,
                           int32_t size) {
    return controller->Replay(name, argument, output, size);
}

void btk_sb_record_result(btkSbController* controller, const char* name, int32_t result) {
    controller->RecordResult(name, result);
}

int32_t btk_sb_replay_result(btkSbController* controller, const char* name) {
    return controller->ReplayResult(name);
}

int32_t btk_sb_text_int_call(const char* name, int32_t (*function)(const char* text, int32_t value),
                             const char* text, int32_t value) {
    btkSbController* controller = btk_sb_get_mode() != 0 ? btk_sb_get_controller() : nullptr;
    if (controller == nullptr) {
        return function(text, value);
    }
    std::fprintf(stderr, "%d: %s(%s, %d)\n", btk_thread_id(), name, text, value);
    btk_sb_guard(1);
    const int mode = btk_sb_get_mode();
    int32_t result = 0;
    if (mode & BTK_SB_REPLAY) {
        result = controller->ReplayTextInt(name, text, value);
    } else {
        result = function(text, value);
    }
    if (mode & BTK_SB_RECORD) {
        controller->RecordTextInt(name, text, value, result);
    }
    btk_sb_guard(0);
    return result;
}

int32_t btk_sb_file_access(const char* path, char kind, std::string* absolute, int32_t* id) {
    if (path == nullptr) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(process().section);
    const btkSbContEntry& entry = touch(path, kind);
    if (absolute != nullptr) {
        *absolute = entry.path;
    }
    if (id != nullptr) {
        *id = entry.number;
    }
    return 0;
}

void btk_sb_soft_sync(const char* text) {
    std::fprintf(stderr, "%d: soft_sync: %s\n", btk_thread_id(), text);
    btk_sb_call("soft_sync", 0, nullptr, 0, [] { return int32_t(0); });
}

void btk_sb_register_handler(const char* name, btk_sb_event_handler handler) {
    std::lock_guard<std::recursive_mutex> lock(process().section);
    process().handlers[name] = handler;
}
