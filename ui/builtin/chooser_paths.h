// The path, drive and pattern routines of the file and directory choosers, over the file-access
// layer: a location shown as a drive part ("t:", "//server/share" or empty) and a directory part
// beginning and ending with "/", the machine's drives with their images and labels, pattern lists
// split into words, and the wildcard test of a file name.
#pragma once

#include "pfa/pfa_drive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pfa;

// 1 when the name matches the pattern: "*" any run of characters (also none), "?" any one, other
// characters themselves, without regard to case unless `exact_case` is set. A run of "*" and "?"
// that begins with a "*" counts as one "*"; once the name has ended, a rest of only "*" and "?"
// matches. Work grows with the name's length times the pattern's, never more.
int _ui_wildcard_match(const char16_t* name, const char16_t* pattern, int exact_case);
// 1 at the first pattern that matches the name, else 0 (0 for no patterns).
int _ui_wildcard_match_any(const char* name, const std::vector<std::string>& patterns, int exact_case);

// Splits a pattern text into words at blanks, tabs, line ends and commas. -1, and no words, for a
// text of more than 1023 characters.
int _ui_chooser_split_patterns(const char* text, std::vector<std::string>* words);

// A new location parsed from a typed or joined name, existing folders recognised; "//server/share"
// names a share as "\\server\share" does. Null for a name over 1023 characters or one that
// does not parse.
pfa* _ui_chooser_new_location(const std::string& name);

// The drive part of the location: "//" host "/" share for a network name, the lower-case drive
// letter and ":" for a lettered one, empty for a plain path. 0, or -1 for no location.
int _ui_chooser_drive_part(pfa* location, std::string* out);
// The location's full name without its drive part; "/" when that leaves nothing.
int _ui_chooser_dir_part(pfa* location, std::string* out);
// The last component of a path, a trailing separator ignored; the whole text when it has none.
std::string _ui_chooser_last_component(std::string_view path);
// Parses drive and directory joined into the location. -1, and the location unchanged, when the
// joined text is over 1023 characters or does not parse.
int _ui_chooser_set_location(pfa* location, const std::string& drive, const std::string& dir);
// Makes the location usable and splits it: one that cannot be reached is rewritten as its drive and
// directory parts, then becomes the process's current directory, else the root. The directory part
// begins and ends with "/".
int _ui_chooser_split_location(pfa* location, std::string* drive, std::string* dir);

// The names of the folder's entries of one kind (PFA_SCAN_FILES or PFA_SCAN_DIRS), without their
// folder, sorted without regard to case; with patterns, only the names that match one of them. A
// folder that cannot be scanned gives none.
std::vector<std::string> _ui_chooser_scan(const std::string& folder, int32_t kind,
                                          const std::vector<std::string>* patterns);

// One drive of the drive list: its name ("t:"), image name and label ("t: volume").
struct ui_chooser_drive {
    std::string name;
    std::string image;
    std::u16string label;
};
// Every drive of the machine that the file layer lists.
int _ui_chooser_list_drives(std::vector<ui_chooser_drive>* out);
// The image and label of one drive from its record (read again when `record` is null); empty for a
// name that is not a letter and a colon. The volume label is read only with `read_label`.
int _ui_chooser_drive_info(const std::string& name, const drive_info* record, int read_label, std::string* image,
                           std::u16string* label);
