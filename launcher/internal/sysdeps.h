// The launcher's one seam to the base library: environment, texts, file-system
// entries, wildcard matching and host and user names go to the base library's
// calls, in the std::string form the launcher's units use.
#pragma once

#include <string>
#include <vector>

namespace rvn::sys {

// btkGetEnvString: true when the variable is defined (also when empty).
bool get_env(const char* name, std::string& value);
bool has_env(const char* name);
// btkSetEnv: 1 on success.
int set_env(const std::string& name, const std::string& value);

// btkString::MatchPattern: "?", "*" and bracket sets, case-sensitive.
bool match_pattern(const std::string& text, const std::string& pattern);
// btkString::Token with flags 0: runs of separators count as one, leading
// separators are skipped; empty when the field does not exist.
std::string token(const std::string& text, int index, const std::string& separators);
// btkString::Replace of the first `count` occurrences (-1 all); the number replaced.
int replace(std::string& text, const std::string& find, const std::string& with, int count);
std::string to_lower(const std::string& text);
std::string to_upper(const std::string& text);
// The number of characters of a UTF-8 text: the bytes that begin one.
size_t char_count(const std::string& text);

// btkFSEntry queries.
bool exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_file(const std::string& path);
// The parent of a path ("" for a bare name); "/" for a child of the root.
std::string parent_of(const std::string& path);
// The last component.
std::string file_name_of(const std::string& path);
std::string join(const std::string& dir, const std::string& name);
// The current folder, empty when it cannot be read.
std::string current_dir();
bool change_dir(const std::string& path);
bool create_directories(const std::string& path);
bool remove_file(const std::string& path);
// btkFSList: the names (not paths) of the entries of a folder that match a
// pattern, in the order the file system gives them.
std::vector<std::string> list_dir(const std::string& dir, const std::string& pattern);
// Whether a program text names something that can run: an existing path, or
// a name without "/" that PATH finds.
bool program_exists(const std::string& program);

// Appends a text to a file (created when missing); false when it cannot be opened.
bool append_to_file(const std::string& path, const std::string& text);
// Reads the lines of a text file without their line ends ("\r\n" too).
bool read_lines(const std::string& path, std::vector<std::string>& lines);

// btkGetHostName, btkGetDomainName, btkGetUserName.
bool host_name(std::string& name);
bool domain_name(std::string& name);
bool user_name(std::string& name);
// btkTime::Format of now, local time, with the given strftime format.
std::string format_now(const char* format);

// The id of this process.
int process_id();

// The system message box with its one button (OK): caption and text go to
// standard error; nothing waits for an answer.
void message_box(const std::string& text, const std::string& caption);

// The session language's code and the name of its locale-table row ("usascii" for code 0).
struct Language {
    int code;
    std::string name;
};
Language session_language();
// The name of the locale-table row of a language code; empty when it has none.
std::string language_name(int code);
// Reads the installation's language extension table and, in a generic session, determines the
// session locale again.
void load_language_table();

// ozm_search_component_set: the named search components of the file search.
void search_component_set(const std::string& name, const std::string& value);

} // namespace rvn::sys

namespace rvn::sys {
// Opens a web page or document through the shell service (the program named
// by ULMAR_OPENER, default xdg-open, waited for); false when no opener ran.
bool open_document(const std::string& target);
// The base name of the program image that /bin/sh resolves to.
std::string shell_image_name();
} // namespace rvn::sys
