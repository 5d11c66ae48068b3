#include "ui/events/trail/coordinator.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCommentPiece = 257;
constexpr size_t kTagNameMax = 239;
constexpr int kDefaultTimeout = 60;

enum class TagState { ready, not_ready };

struct Tag {
    std::string name;
    TagState state = TagState::not_ready;
    bool never_registered = true; // made by a sync line, not by the program
};

struct Entry {
    bool present = false;
    std::u16string text;
    int line = -1;
    int sync_line = -1;
    std::vector<size_t> tags;
};

struct Input {
    FILE* file = nullptr;
    int physical_lines = 0;
    int current_line = 0;
    int cr_mode = -1; // undecided
    Entry next;
    std::vector<Tag> tags;
    bool waiting = false;
    std::chrono::steady_clock::time_point wait_start;
    tc_comment_hook comment = nullptr;
    tc_fallback_hook fallback = nullptr;
    tc_status_hook status = nullptr;
    bool driven = false;
    bool continue_on = false;
};
Input in;

struct Output {
    FILE* file = nullptr;
    std::string name;
};
Output out;

// The tag time-out in seconds, or 0 when time-outs are off (a hidden switch turns them on with its
// number of seconds, so tests need not wait the full minute).
int TagTimeout() {
    const char* value = _ui_getenv_hidden(ui_hide("UI_TRAIL_TAG_TIMEOUT"));
    if (value == nullptr || *value == 0) {
        return 0;
    }
    const int seconds = std::atoi(value);
    return seconds > 0 ? seconds : kDefaultTimeout;
}

// One physical line with its LF removed; false at the end of input.
bool ReadPhysical(std::string& line, bool& had_lf) {
    line.clear();
    had_lf = false;
    char piece[260];
    while (std::fgets(piece, sizeof piece, in.file) != nullptr) {
        line += piece;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            had_lf = true;
            return true;
        }
    }
    return !line.empty();
}

bool EndsWithContinuation(const std::string& line, size_t& cut) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    if (end == 0 || line[end - 1] != '\\') {
        return false;
    }
    cut = end - 1;
    return true;
}

// One logical line as narrow text, with its LF; false at the end of input with nothing read.
bool ReadLogical(std::string& logical, int& number) {
    logical.clear();
    bool any = false;
    std::string line;
    bool had_lf = false;
    while (ReadPhysical(line, had_lf)) {
        ++in.physical_lines;
        if (line.size() > 8 && line.compare(0, 8, "!mem_use") == 0) {
            continue;
        }
        if (!line.empty() && line[0] == '!' && in.comment != nullptr) {
            in.comment(line);
            continue;
        }
        if (!any) {
            number = in.physical_lines;
        }
        any = true;
        if (in.cr_mode < 0) {
            in.cr_mode = line.find('\r') != std::string::npos ? 1 : 0;
        }
        if (in.cr_mode == 1 && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t cut = 0;
        if (had_lf && (line.empty() || line[0] != '!') && EndsWithContinuation(line, cut)) {
            logical.append(line, 0, cut);
            continue;
        }
        logical += line;
        if (had_lf) {
            logical += '\n';
        }
        return true;
    }
    return any;
}

size_t RegisterTag(const std::string& name) {
    for (size_t i = 0; i < in.tags.size(); ++i) {
        if (in.tags[i].name == name) {
            return i;
        }
    }
    in.tags.push_back({name, TagState::not_ready, true});
    return in.tags.size() - 1;
}

void RegisterTags(std::string_view names, std::vector<size_t>& list) {
    size_t at = 0;
    while (at < names.size()) {
        const size_t end = std::min(names.find_first_of(" \n", at), names.size());
        if (end > at) {
            const std::string name(names.substr(at, end - at));
            if (name.size() > kTagNameMax) {
                _ui_msg_debug(UI_MSG_INTERNAL, "%s: Invalid tag name '%s'", "tc_register_tag", name.c_str());
            } else {
                list.push_back(RegisterTag(name));
            }
        }
        at = end + 1;
    }
}

void Fill(Entry& entry) {
    entry = Entry{};
    std::string logical;
    int number = 0;
    while (in.file != nullptr && ReadLogical(logical, number)) {
        if (logical.compare(0, 6, "~ Sync") == 0) {
            RegisterTags(std::string_view(logical).substr(6), entry.tags);
            entry.sync_line = number;
            continue;
        }
        entry.present = true;
        // The whole logical line converts at once, so no character is split between pieces.
        entry.text = btk::u16::widen_or_bytes(logical);
        entry.line = number;
        if (entry.sync_line < 0) {
            entry.sync_line = number;
        }
        return;
    }
}

bool AllReady(const Entry& entry) {
    return std::all_of(entry.tags.begin(), entry.tags.end(),
                       [](size_t i) { return in.tags[i].state == TagState::ready; });
}

[[noreturn]] void TimedOut(const Entry& entry, int seconds) {
    for (size_t i : entry.tags) {
        const Tag& tag = in.tags[i];
        if (tag.state != TagState::ready) {
            std::printf("Trail tag %s timed out after %d seconds.%s\n", tag.name.c_str(), seconds,
                        tag.never_registered ? " (The trail tag was never registered)\n" : "");
            break;
        }
    }
    std::printf("This test is killed due to time out\n");
    std::fflush(stdout);
    std::_Exit(1);
}

void WriteBytes(std::string_view bytes) {
    btk_fwrite(bytes.data(), 1, bytes.size(), out.file);
}

} // namespace

bool tc_open_input(const std::string& name) {
    tc_close_input();
    in.file = btk_fopen(name.c_str(), "r");
    if (in.file == nullptr) {
        return false;
    }
    in.physical_lines = 0;
    in.current_line = 0;
    in.cr_mode = -1;
    in.tags.clear();
    in.waiting = false;
    // The look-ahead is filled before playback installs its comment hook: a directive on the first
    // line has no effect.
    in.comment = nullptr;
    Fill(in.next);
    return true;
}

void tc_close_input() {
    if (in.file != nullptr) {
        btk_fclose(in.file);
        in.file = nullptr;
    }
    in.next = Entry{};
}

bool tc_input_open() {
    return in.file != nullptr || in.next.present;
}

bool tc_read_line(std::u16string* line) {
    const bool may = tc_line_may_proceed();
    if (!in.next.present) {
        tc_close_input();
        return false;
    }
    Entry taken = std::move(in.next);
    *line = std::move(taken.text);
    in.current_line = taken.line;
    in.waiting = false;
    Fill(in.next);
    if (!may) {
        // Handed out early: the next line waits for these tags as well.
        in.next.tags.insert(in.next.tags.end(), taken.tags.begin(), taken.tags.end());
    }
    return true;
}

bool tc_peek_line(std::u16string* line) {
    if (!in.next.present) {
        if (line != nullptr) {
            line->clear();
        }
        return false;
    }
    if (line != nullptr) {
        *line = in.next.text;
    }
    return true;
}

int tc_current_line() {
    return in.current_line;
}

bool tc_line_may_proceed() {
    if (AllReady(in.next)) {
        in.waiting = false;
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!in.waiting) {
        in.waiting = true;
        in.wait_start = now;
    }
    const int seconds = TagTimeout();
    if (seconds > 0 && now - in.wait_start >= std::chrono::seconds(seconds)) {
        TimedOut(in.next, seconds);
    }
    return false;
}

void tc_set_comment_hook(tc_comment_hook hook) {
    in.comment = hook;
}

void tc_set_fallback_hook(tc_fallback_hook hook) {
    in.fallback = hook;
}

void tc_set_status_hook(tc_status_hook hook) {
    in.status = hook;
}

int tc_call_status_hook(int code) {
    return in.status != nullptr ? in.status(code) : -1;
}

void tc_handle_unknown_line() {
    if (in.fallback != nullptr) {
        in.fallback();
    }
}

bool tc_set_driven(bool on) {
    return std::exchange(in.driven, on);
}

bool tc_is_driven() {
    return in.driven;
}

bool tc_set_continue(bool on) {
    return std::exchange(in.continue_on, on);
}

bool tc_continue() {
    return in.continue_on;
}

bool tc_tag_ready(const std::string& name) {
    for (Tag& tag : in.tags) {
        if (tag.name == name) {
            tag.state = TagState::ready;
            tag.never_registered = false;
            return true;
        }
    }
    in.tags.push_back({name, TagState::ready, false});
    return false;
}

bool tc_open_output(const std::string& name) {
    if (out.file != nullptr) {
        return true;
    }
    out.file = btk_fopen(name.c_str(), "w+");
    if (out.file == nullptr) {
        return false;
    }
    out.name = name;
    return true;
}

bool tc_output_open() {
    return out.file != nullptr;
}

const std::string& tc_output_file_name() {
    return out.name;
}

bool tc_write_line(std::u16string_view text) {
    if (out.file == nullptr) {
        return false;
    }
    WriteBytes(btk::u16::narrow(text));
    return true;
}

bool tc_write_comment(std::u16string_view text) {
    if (out.file == nullptr) {
        return false;
    }
    for (;;) {
        const size_t end = std::min(text.find(u'\n'), text.size());
        std::u16string_view line = text.substr(0, end);
        do {
            const std::u16string_view piece = line.substr(0, kCommentPiece);
            WriteBytes("!");
            WriteBytes(btk::u16::narrow(piece));
            WriteBytes("\n");
            line.remove_prefix(piece.size());
        } while (!line.empty());
        if (end + 1 >= text.size()) {
            return true;
        }
        text.remove_prefix(end + 1);
    }
}

void tc_write_header(std::u16string_view text) {
    tc_write_comment(text);
}

void tc_flush_output() {
    if (out.file != nullptr) {
        std::fflush(out.file);
    }
}
