// The least of the trail coordinator: lines are read straight from the playback file and written
// straight to the recording file. The recording file is opened with its two header lines when the
// first text is written, and only when the command line named one: no default file is made.
#include "ui/events/trail_files.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/startup_services.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr size_t kCommentPiece = 257;
constexpr int kTrailVersion = 1;

// Playback is active from the open request; the file itself is opened at the first read.
struct Input {
    std::string name;
    bool active = false;
    FILE* file = nullptr;
    std::string line;
    int physical_lines = 0; // read so far
    int line_number = 0;    // where the last logical line began
};
Input input;

struct Output {
    std::string name;
    std::string application;
    bool enabled = true;
    bool tried = false;
    FILE* file = nullptr;
};
Output output;

// The name as given, with ".txt" when it has no extension.
std::string WithExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? name + ".txt" : name;
}

bool ReadPhysical(std::string& out) {
    out.clear();
    ++input.physical_lines;
    char piece[260];
    while (std::fgets(piece, sizeof piece, input.file) != nullptr) {
        out += piece;
        if (!out.empty() && out.back() == '\n') {
            out.pop_back();
            if (!out.empty() && out.back() == '\r') {
                out.pop_back();
            }
            return true;
        }
    }
    return !out.empty();
}

void CloseInput() {
    if (input.file != nullptr) {
        btk_fclose(input.file);
        input.file = nullptr;
    }
    input.active = false;
}

bool ContinuesOnNextLine(const std::string& line) {
    return !line.empty() && line[0] != '!' && line.back() == '\\';
}

FILE* OutputFile() {
    if (output.file != nullptr || output.tried || !output.enabled || output.name.empty()) {
        return output.file;
    }
    output.tried = true;
    output.file = btk_fopen(output.name.c_str(), "w+");
    if (output.file != nullptr) {
        std::fprintf(output.file, "!UI trail file version %d\n", kTrailVersion);
        std::fprintf(output.file, "!Application name  `%s`\n", output.application.c_str());
    }
    return output.file;
}

// One comment line per line of the text, each cut into pieces of at most 257 bytes.
void WriteComment(FILE* file, std::string_view text) {
    for (;;) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        do {
            const std::string_view piece = line.substr(0, kCommentPiece);
            std::fprintf(file, "!%.*s\n", static_cast<int>(piece.size()), piece.data());
            line.remove_prefix(piece.size());
        } while (!line.empty());
        if (end == text.size()) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

} // namespace

int _ui_trail_set_input_file(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    input.name = WithExtension(name);
    return 0;
}

int _ui_krn_open_trail() {
    if (input.name.empty()) {
        return -1;
    }
    CloseInput();
    input.active = true;
    input.physical_lines = 0;
    input.line_number = 0;
    return 0;
}

void _ui_trail_stop_playback() {
    CloseInput();
}

int _ui_trail_playback_active() {
    return input.active ? 1 : 0;
}

int _ui_trail_set_output_file(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    output.name = name;
    return 0;
}

void _ui_trail_set_output_enabled(int on) {
    output.enabled = on != 0;
}

int _ui_trail_open_output(const char* application_name) {
    output.application = application_name != nullptr ? application_name : "";
    return 0;
}

extern "C" int _ui_trail_next_line(char** line) {
    if (line == nullptr || !input.active) {
        return -1;
    }
    if (input.file == nullptr && (input.file = btk_fopen(input.name.c_str(), "r")) == nullptr) {
        CloseInput();
        return -1;
    }
    if (!ReadPhysical(input.line)) {
        CloseInput();
        return -1;
    }
    input.line_number = input.physical_lines;
    std::string more;
    while (ContinuesOnNextLine(input.line) && ReadPhysical(more)) {
        input.line.pop_back();
        input.line += more;
    }
    *line = input.line.data();
    return 0;
}

extern "C" int _ui_trail_line_number(void) {
    return input.line_number;
}

extern "C" int _ui_trail_output_on(void) {
    return OutputFile() != nullptr ? 1 : 0;
}

extern "C" int _ui_trail_comment_printf(const char* format, va_list arguments) {
    FILE* file = OutputFile();
    if (file == nullptr) {
        return 0;
    }
    const char* text_format = format != nullptr ? format : "";
    va_list copy;
    va_copy(copy, arguments);
    const int length = btk_vsnprintf(nullptr, 0, text_format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    va_copy(copy, arguments);
    btk_vsnprintf(text.data(), text.size() + 1, text_format, copy);
    va_end(copy);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    WriteComment(file, text);
    std::fflush(file);
    return 0;
}

extern "C" int _ui_trail_write_text(const char16_t* text) {
    FILE* file = OutputFile();
    if (file == nullptr) {
        return -1;
    }
    const std::string bytes = btk::u16::to_utf8(text != nullptr ? text : u"");
    btk_fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    return 0;
}
