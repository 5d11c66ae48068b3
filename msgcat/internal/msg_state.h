// The message system's process-wide state (message DB, ID-file table, loaded names, error log) and
// the catalogue file access shared by the loaders, lookups and the source-catalogue reader.
#pragma once

#include "msgcat/internal/key_index.h"
#include "msgcat/msg_source.h"

#include <cstdint>

class thrMutex;
struct pfa;
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace msg_detail {

struct Slot {
    const char16_t* key = nullptr;
    const char16_t* text = nullptr;
};

// Keys and texts the DB points at, each ended by a NUL, in blocks that never move.
class TextStore {
public:
    const char16_t* keep(std::u16string_view text);
    void clear();

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    size_t used_ = 0; // of the last block
    size_t room_ = 0;
};

struct IdFile {
    pfa* file = nullptr; // the resolved file, closed between loads; null when never registered
    std::string path;    // its full name
    int32_t highest = 0;
    int64_t base = 0;
    int64_t text_size = 0;
    std::vector<int32_t> offsets;
    std::string text;
    // In the Unicode running mode each text as msg_translate hands it out before a run mode changes
    // it, converted when the file is read: where it starts in `wide` and its units. A text of 4,096
    // bytes or more, and every text in the legacy running mode, is converted at the call.
    struct WideText {
        uint32_t at = 0;
        uint32_t length = kUnconverted;
    };
    static constexpr uint32_t kUnconverted = 0xFFFFFFFF;
    std::u16string wide;
    std::vector<WideText> wide_texts;
    bool loaded = false;
};

// Converts the texts of a file just read, in the Unicode running mode.
void widen_id_texts(IdFile& f);

struct State {
    std::vector<Slot> db;
    KeyIndex index; // rebuilt after each loading
    int64_t compiled_strings = 0;
    int64_t source_lines = 0;
    int64_t counted_size = 0;
    bool precomputed_usable = true;
    bool first_file = true;
    int probe_limit = 8;
    std::vector<IdFile> id_files;
    std::vector<std::u16string> loaded_names;
    TextStore strings;
    bool errors_logged = false;
    bool db_trail = false;
    bool started = false;
    int current_length = -1; // the formatting caller's buffer length, bounding pseudo-translation
    // Made at the end of the start-up, deleted by an exit handler.
    thrMutex* lock = nullptr;
};

State& state();

// Holds the message lock, when it exists, for a lookup or display.
class MessageLock {
public:
    MessageLock();
    // Holds the given thread-library mutex instead (none: nothing is held).
    explicit MessageLock(thrMutex* lock);
    ~MessageLock();
    MessageLock(const MessageLock&) = delete;
    MessageLock& operator=(const MessageLock&) = delete;

private:
    thrMutex* held_;
};
// Empties the DB, the tables and the counts for a loading from scratch; and the DB size that the
// counting pass of such a loading asks for.
void start_loading(State& s);
int counted_db_size(const State& s);

const char16_t* strip_class(const char16_t* key);
uint32_t key_hash_sized(const char16_t* key, size_t size);

} // namespace msg_detail
