// The configuration directory, opening its files with the case-insensitive
// fall-back of this platform, the plug-in's log and the export-name choosers.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Callback that ExpandConfigPath gives to expand_variables. For a variable HOME_X the dialog reads
// "$HOME_X - NOT FOUND".
void report_missing_config_variable(const std::u16string& name) {
    std::u16string text = u"$" + name + u" - NOT FOUND";
    CKRZ_OzmE::UI::MessageDialogDisplay(1, u"Tavolix", text.c_str(), nullptr, 6, 6, -1);
}

// Counts the terminating zero, so 259 characters remain for the path. GetConfigPath and
// GetUserConfigPath assume a buffer of this size, as they are told no capacity.
constexpr std::size_t kPathMax = 260;

// Backslashes are turned into slashes in name only; dir is taken as it is. "/cfg" and "sub\a.txt"
// give "/cfg/sub/a.txt", and an empty dir gives the name alone.
std::u16string join_path(std::u16string_view dir, std::u16string_view name) {
    std::u16string path(dir);
    if (!path.empty() && path.back() != u'/') {
        path += u'/';
    }
    for (char16_t c : name) {
        path += c == u'\\' ? u'/' : c;
    }
    return path;
}

// Files written on Windows may differ in case from the name the plug-in composes.
std::FILE* open_with_case_fallback(const std::u16string& path, const char* mode) {
    std::string narrow = btk::u16::narrow(path);
    std::FILE* file = std::fopen(narrow.c_str(), mode);
    // The search is for reading only: a write mode creates the file under the composed name, so a
    // failure there has another cause.
    if (file || mode[0] != 'r') {
        return file;
    }
    std::filesystem::path wanted(narrow);
    std::error_code ec;
    // Only the file name is compared without case; the folders above it must match exactly. With
    // ec, a folder that cannot be opened gives an empty loop instead of an exception. If several
    // names differ only in case, the first one listed wins.
    for (const auto& entry : std::filesystem::directory_iterator(wanted.parent_path(), ec)) {
        std::u16string found = btk::u16::widen(entry.path().filename().string());
        if (entry.is_regular_file(ec) &&
            btk::u16::unicode_equal_nocase(found, btk::u16::widen(wanted.filename().string()))) {
            return std::fopen(entry.path().c_str(), mode);
        }
    }
    return nullptr;
}

} // namespace

// One trailing separator is dropped first, so "/opt/t/" and "/opt/t" both give
// "/opt/t/configuration".
int FileData::GetConfigPath(char16_t* path) {
    const char* text_dir = tk_text_dir_get();
    if (!text_dir || !*text_dir) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::u16string dir = btk::u16::widen(text_dir);
    if (!dir.empty() && (dir.back() == u'/' || dir.back() == u'\\')) {
        dir.pop_back();
    }
    dir += u"/configuration";
    btk::u16::copy(path, kPathMax, dir);
    return 0;
}

// Uses only the first entry of a list separated by semicolons, with its variables expanded.
// value_size is set even when the call fails and measures the whole variable in bytes with its
// terminating zero: "/a;/b" gives 6, an unset variable 0.
int FileData::GetUserConfigPath(char16_t* path, std::size_t* value_size) {
    const char* value = std::getenv("TVQ_USER_CONFIG_PATH");
    if (value_size) {
        *value_size = value ? std::strlen(value) + 1 : 0;
    }
    if (!value || !*value) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::u16string first = btk::u16::widen(value);
    first = first.substr(0, first.find(u';'));
    if (first.size() >= kPathMax) {
        return OZM_TK_LINE_TOO_LONG;
    }
    // The status is dropped on purpose of the contract: OZM_TK_NO_CHANGE only says that the path
    // held no variable, and the output is written either way.
    ExpandConfigPath(first.c_str(), path, kPathMax);
    return 0;
}

// Writes out whether or not something was replaced, so callers may use it after OZM_TK_NO_CHANGE
// too.
int FileData::ExpandConfigPath(const char16_t* path, char16_t* out, std::size_t size) {
    std::u16string expanded;
    int replaced = tvq::expand_variables(btk::u16::view(path), expanded, report_missing_config_variable);
    btk::u16::copy(out, size, expanded);
    return replaced != 0 ? 0 : OZM_TK_NO_CHANGE;
}

// The user's directory replaces the installation's: once the variable yields a path, a file
// missing there is not looked for in the installation. On success the caller owns the file and
// closes it.
int FileData::OpenConfigFile(const char16_t* name, const char* mode, std::FILE** file) {
    *file = nullptr;
    char16_t dir[kPathMax] = {};
    std::u16string path;
    if (GetUserConfigPath(dir) == 0) {
        path = join_path(dir, btk::u16::view(name));
        *file = open_with_case_fallback(path, mode);
    } else if (GetConfigPath(dir) == 0) {
        path = join_path(dir, btk::u16::view(name));
        *file = open_with_case_fallback(path, mode);
    }
    if (*file) {
        return 0;
    }
    LogWrite((u"File \"" + std::u16string(btk::u16::view(name)) + u"\" not found").c_str());
    // Outside debug mode the caller learns of a missing file from the status alone, since LogWrite
    // is silent then as well.
    if (!g_Options.TVQ_DEBUG_INFO) {
        return OZM_TK_E_NOT_FOUND;
    }
    CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", u"not_found", name, nullptr);
    LogWrite(path.c_str());
    CKRZ_Text::MessageDisplay(path.c_str(), g_szMsgFile);
    return OZM_TK_E_NOT_FOUND;
}

// Picks the directory as OpenConfigFile does. remove() answers false for a file that does not
// exist, so having nothing to delete gives -1 too.
int FileData::DeleteOptionsBackup() {
    char16_t dir[kPathMax] = {};
    if (GetUserConfigPath(dir) != 0 && GetConfigPath(dir) != 0) {
        return -1;
    }
    std::error_code ec;
    bool removed = std::filesystem::remove(btk::u16::narrow(join_path(dir, u"holechart_options.bak")), ec);
    return removed ? 0 : -1;
}

// Opens and closes the file for each line, so what was logged is already in the file if the
// process dies later. The path is asked for anew each time, so the log follows the current
// directory. Failures are silent.
void FileData::LogWrite(const char16_t* text) {
    if (!g_Options.TVQ_DEBUG_INFO) {
        return;
    }
    std::u16string path;
    if (!tvq::log_file_path(path)) {
        return;
    }
    std::FILE* log = std::fopen(btk::u16::narrow(path).c_str(), "a+");
    if (!log) {
        return;
    }
    std::string line = btk::u16::narrow(btk::u16::view(text));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), log);
    std::fclose(log);
}

// name is both the proposal and the result, and size its capacity in characters. Variables are
// expanded before mode is looked at, so name may have changed even when the call returns -1 or the
// user cancels.
int FileData::SelectOutputFileName(char16_t* name, std::size_t size, int mode, int kind) {
    std::u16string expanded(kPathMax, 0);
    ExpandConfigPath(name, expanded.data(), expanded.size());
    // Going through c_str() stops at the first zero and so leaves out the unused rest of the
    // buffer.
    btk::u16::copy(name, size, btk::u16::view(expanded.c_str()));
    if (mode == 1) {
        const char16_t* key = kind == 1   ? u"nc_dateiname|||%0s"
                              : kind == 2 ? u"60tab_dateiname|||%0s"
                                          : u"60drw_dateiname|||%0s";
        CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", key, name, nullptr);
        std::u16string answer(size, 0);
        int status = CKRZ_Text::MessageStringRead(answer.data(), static_cast<int>(size));
        if (status == OZM_TK_MSG_USER_QUIT) {
            CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
            return OZM_TK_MSG_USER_QUIT;
        }
        // An empty answer keeps the proposed name, as does a read that failed for a reason other
        // than quitting.
        if (status == 0 && answer[0]) {
            btk::u16::copy(name, size, btk::u16::view(answer.c_str()));
        }
        char16_t current[kPathMax] = {};
        CKRZ_OzmE::Directory::CurrentPathGet(current);
        btk::u16::copy(name, size, join_path(current, btk::u16::view(name)));
        return 0;
    }
    if (mode == 2) {
        // The save dialog is the host's: it starts in the proposed name's folder with that name chosen
        // and offers every file.
        std::u16string proposed(btk::u16::view(name));
        // Either separator counts: "/w/a.tab" splits into "/w" and "a.tab", while a bare "a.tab"
        // starts the dialog in ".".
        std::size_t slash = proposed.find_last_of(u"/\\");
        std::u16string dir = slash == std::u16string::npos ? u"." : proposed.substr(0, slash);
        std::u16string file = slash == std::u16string::npos ? proposed : proposed.substr(slash + 1);
        OzmPath chosen = u"";
        int status = OzmFileMdlnameSave(u"", u"*", dir.c_str(), nullptr, nullptr, file.c_str(), chosen);
        // Success with no name chosen also counts as cancelling. The status differs from the one
        // mode 1 returns when the user quits, so a caller has to know both.
        if (status != 0 || !chosen[0]) {
            CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
            return OZM_TK_USER_ABORT;
        }
        btk::u16::copy(name, size, btk::u16::view(chosen));
        return 0;
    }
    if (mode == 3) {
        return 0; // the name as it stands; a relative one resolves against the current directory
    }
    return -1;
}

namespace {

// The line read, without one trailing carriage return; false when nothing was left to read.
bool finish_line(bool any, std::string& bytes, std::u16string& line) {
    // An empty line is a line; only any tells it from the end of the file.
    if (!any) {
        return false;
    }
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    // Converted only once all bytes are there, since a character may span several of them.
    line = btk::u16::widen(bytes);
    return true;
}

} // namespace

namespace tvq {

// A last line without a line feed still counts: "a", an empty line and "b" come back as three
// lines, and the fourth call returns false.
bool read_text_line(std::FILE* file, std::u16string& line) {
    std::string bytes;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') {
            break;
        }
        bytes += static_cast<char>(c);
    }
    return finish_line(any, bytes, line);
}

// Reads on from where the last piece stopped, so a long line arrives in parts: with max_chars 4,
// "abcdef" gives "abcd" and "ef". A line of exactly 4 leaves its line feed unread, and the next
// call returns an empty piece. max_chars must be at least 2, or a character of two units never
// fits and the file does not advance.
bool read_text_piece(std::FILE* file, std::u16string& line, std::size_t max_chars) {
    std::string bytes;
    std::size_t chars = 0;
    bool any = false;
    while (chars < max_chars) {
        int c = std::fgetc(file);
        if (c == EOF) {
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        // A lead byte and its continuation bytes are one character, two above the 16-bit range.
        const auto lead = static_cast<unsigned char>(c);
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // Tested before the continuation bytes are read, because ungetc guarantees only one byte
        // of push-back. With 3 of 4 units used, the whole character waits for the next piece.
        if (lead >= 0xF0 && chars + 2 > max_chars) {
            std::ungetc(c, file);
            break;
        }
        bytes += static_cast<char>(c);
        for (int i = 0; i < more && (c = std::fgetc(file)) != EOF; ++i) {
            bytes += static_cast<char>(c);
        }
        chars += lead >= 0xF0 ? 2 : 1;
    }
    return finish_line(any, bytes, line);
}

// Returns false and leaves path alone when the host gives no current directory; LogWrite then
// writes nothing.
bool log_file_path(std::u16string& path) {
    OzmPath dir = u"";
    if (OzmDirectoryCurrentGet(dir) != 0 || !dir[0]) {
        return false;
    }
    path = btk::u16::view(dir);
    if (path.back() != u'/') {
        path += u'/';
    }
    path += u"holechart.log";
    return true;
}

// Ends the line with a bare line feed, which read_text_line accepts just as it does a carriage
// return and line feed.
void write_text_line(std::FILE* file, std::u16string_view text) {
    std::string bytes = btk::u16::narrow(text);
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

} // namespace tvq
