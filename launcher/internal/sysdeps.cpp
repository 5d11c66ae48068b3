#include "launcher/internal/sysdeps.h"

#include "basictk/baselib/fsentry.h"
#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/lang/lang.h"
#include "pfa/pfa_search.h"
#include "platform/paths/paths.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace rvn::sys {

bool get_env(const char* name, std::string& value) {
    btkString text;
    if (btkGetEnvString(name, &text) != 1) {
        return false;
    }
    value = text.c_str();
    return true;
}

bool has_env(const char* name) {
    btkString text;
    return btkGetEnvString(name, &text) == 1;
}

int set_env(const std::string& name, const std::string& value) {
    return btkSetEnv(name.c_str(), value.c_str());
}

bool match_pattern(const std::string& text, const std::string& pattern) {
    return btkString(text.c_str()).MatchPattern(pattern.c_str());
}

std::string token(const std::string& text, int index, const std::string& separators) {
    return btkString(text.c_str()).Token(index, separators.c_str(), 0).c_str();
}

int replace(std::string& text, const std::string& find, const std::string& with, int count) {
    if (find.empty() || find == with) {
        return 0;
    }
    btkString s(text.c_str());
    int done = s.Replace(find.c_str(), with.c_str(), 0, count);
    text = s.c_str();
    return done;
}

std::string to_lower(const std::string& text) {
    return btkString(text.c_str()).ToLower().c_str();
}

std::string to_upper(const std::string& text) {
    return btkString(text.c_str()).ToUpper().c_str();
}

size_t char_count(const std::string& text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool exists(const std::string& path) {
    return !path.empty() && btkFSEntry(path.c_str()).Exists();
}

bool is_directory(const std::string& path) {
    return !path.empty() && btkFSEntry(path.c_str()).IsDirectory();
}

bool is_file(const std::string& path) {
    return !path.empty() && btkFSEntry(path.c_str()).IsFile();
}

std::string parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& dir, const std::string& name) {
    return plat::join_path(dir, name);
}

std::string current_dir() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

bool change_dir(const std::string& path) {
    return !path.empty() && btk_chdir(path.c_str()) == 0;
}

bool create_directories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return is_directory(path);
}

bool remove_file(const std::string& path) {
    return btk_unlink(path.c_str()) == 0;
}

std::vector<std::string> list_dir(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> names;
    btkFSList list(btkFSEntry(dir.c_str()), pattern.c_str());
    for (int32_t i = 0; i < list.Count(); ++i) {
        names.push_back(list[i]->GetName());
    }
    return names;
}

bool program_exists(const std::string& program) {
    if (program.empty()) {
        return false;
    }
    if (program.find('/') != std::string::npos) {
        return exists(program);
    }
    std::string path;
    if (!get_env("PATH", path)) {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = join(dir.empty() ? "." : dir, program);
        if (btk_access(candidate.c_str(), kBtkAccessExecute) == 0 && is_file(candidate)) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

bool append_to_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in || is_directory(path)) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}

bool host_name(std::string& name) {
    btkString text;
    if (btk_short_host_name(&text) != 1 || text.IsEmpty()) {
        return false;
    }
    name = text.c_str();
    return true;
}

bool domain_name(std::string& name) {
    btkString text;
    if (btk_domain_name(&text) != 1) {
        return false;
    }
    name = text.c_str();
    return true;
}

bool user_name(std::string& name) {
    btkString text;
    if (btk_user_name(&text) != 1 || text.IsEmpty()) {
        return false;
    }
    name = text.c_str();
    return true;
}

int process_id() {
    return static_cast<int>(sys_get_pid());
}

std::string format_now(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[1024];
    size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

void message_box(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

Language session_language() {
    const int code = lang_get_language();
    return {code, language_name(code)};
}

std::string language_name(int code) {
    const lang_locale_entry* entry = lang_get_locale_entry(code);
    return entry != nullptr && entry->name != nullptr ? entry->name : "";
}

void load_language_table() {
    // Status ignored: without ozm_i18n.res the built-in table serves.
    (void)langLoadExtTbl(1);
    if (lang_is_generic(lang_get_language()) != 0) {
        lang_determine_locale();
    }
}

void search_component_set(const std::string& name, const std::string& value) {
    ozm_search_component_set(btk::u16::from_utf8(name).c_str(), btk::u16::from_utf8(value).c_str());
}

} // namespace rvn::sys

namespace rvn::sys {

bool open_document(const std::string& target) {
    return plat::shell::open_document(target) == plat::shell::Opened::kRan;
}

std::string shell_image_name() {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::canonical("/bin/sh", ec);
    return ec ? std::string("sh") : resolved.filename().string();
}

} // namespace rvn::sys
