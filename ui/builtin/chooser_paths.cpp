/*
 * Turns the file layer's locations into the drive and directory text the choosers show, turns
 * typed text back into locations, and lists drives and folder entries. Text enters through
 * _ui_chooser_new_location, and a location made there must be freed by whoever asked for it.
 * _ui_chooser_split_location repairs an unreachable location before cutting it into its two parts,
 * so it may change the object it is given. _ui_chooser_scan builds on the same parsing and filters
 * names with the wildcard matcher. No state is kept between calls.
 */
#include "ui/builtin/chooser_paths.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "ui/builtin/chooser_common.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

using ui_builtin::kMaxChooserText;

bool IsWild(char16_t c) {
    return c == u'*' || c == u'?';
}

// A run of "*" and "?" that begins with a "*" is one "*".
std::u16string Normalized(const char16_t* pattern) {
    std::u16string out;
    for (const char16_t* p = pattern; *p != 0; ++p) {
        if (*p == u'*') {
            out += u'*';
            // Looking at p[1] is within bounds because the terminator is not wild and ends the
            // loop. "a*?*b" becomes "a*b", while in "?*" the leading "?" is kept.
            while (IsWild(p[1])) {
                ++p;
            }
        } else {
            out += *p;
        }
    }
    return out;
}

bool IsPatternBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The directory part as the choosers show it: beginning and ending with the separator.
std::string Framed(std::string dir) {
    // An empty text becomes "/" here, so back() below has a character to read and adds no second
    // separator.
    if (dir.empty() || dir.front() != PFA_SEP_MB) {
        dir.insert(dir.begin(), PFA_SEP_MB);
    }
    if (dir.back() != PFA_SEP_MB) {
        dir += PFA_SEP_MB;
    }
    return dir;
}

std::string FullName(pfa* location) {
    char full[PFA_MB_SIZE] = {};
    return pfa_get_full_name_mb_case(location, full, 0) == 0 ? std::string(full) : std::string();
}

// Zero and negative answers both count as not reachable.
bool Reachable(pfa* location) {
    return pfa_access(location, 0) > 0;
}

struct MediaImage {
    // Both rows fill all six places; a shorter row would be padded with zeros and would then claim
    // media type 0.
    uint32_t codes[6];
    const char* image;
};

// Media types of removable drives, as the system numbers them.
const MediaImage kMediaImages[] = {
    {{2, 3, 5, 14, 17, 18}, "UI floppy device image"},
    {{4, 11, 12, 13, 20, 21}, "UI removable device image"},
};

// The table is asked first, then the range: 2 gives the floppy image, 11 the removable one, 6 is
// in neither row but within 1 to 22 and gives the 5.25 image, and 0 or 23 falls back to removable.
const char* RemovableImage(uint32_t media_type) {
    for (const MediaImage& m : kMediaImages) {
        for (uint32_t code : m.codes) {
            if (code == media_type) {
                return m.image;
            }
        }
    }
    return media_type >= 1 && media_type <= 22 ? "UI floppy 5.25 device image" : "UI removable device image";
}

} // namespace

// The caller owns the result and frees it with pfa_free_ozm_file. The length limit counts bytes,
// not characters.
pfa* _ui_chooser_new_location(const std::string& name) {
    if (name.empty() || name.size() > size_t(kMaxChooserText)) {
        return nullptr;
    }
    // "//server/share" names a share as "\\server\share" does; "///x" stays a rooted path.
    if (name.size() > 2 && name[0] == PFA_SEP_MB && name[1] == PFA_SEP_MB && name[2] != PFA_SEP_MB) {
        // Just the two leading separators are exchanged: "//srv/data" is parsed as "\\srv/data".
        return pfa_new_from_name(("\\\\" + name.substr(2)).c_str());
    }
    return pfa_new_from_name(name.c_str());
}

int _ui_wildcard_match(const char16_t* name, const char16_t* pattern, int exact_case) {
    if (name == nullptr || pattern == nullptr) {
        return 0;
    }
    // The pattern positions the name read so far can stand at; a star's position also stands for
    // the position after it (the star matching nothing).
    std::u16string p = Normalized(pattern);
    std::u16string text(name);
    // Both texts are folded before the pattern's length is taken, since the state arrays below are
    // sized from the folded pattern.
    if (!exact_case) {
        p = btk::u16::unicode_lower(p);
        text = btk::u16::unicode_lower(text);
    }
    const size_t m = p.size();
    // State j means that the first j pattern characters are used up, so m + 1 states are needed.
    // For "a*c" and "abc": after "a" states 1 and 2 are set, after "b" again 1 and 2, after "c" 1,
    // 2 and 3, and state 3 is the match.
    std::vector<char> now(m + 1, 0);
    std::vector<char> next(m + 1, 0);
    auto close = [&](std::vector<char>& states) {
        for (size_t j = 0; j < m; ++j) {
            if (states[j] && p[j] == u'*') {
                states[j + 1] = 1;
            }
        }
    };
    now[0] = 1;
    close(now);
    for (const char16_t* n = text.c_str(); *n != 0; ++n) {
        // After the swap this buffer still holds an older set of states, which must not leak into
        // the new one.
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        // State m is not carried on: a name that has characters left after the whole pattern is
        // used up loses that state.
        for (size_t j = 0; j < m; ++j) {
            if (!now[j]) {
                continue;
            }
            if (p[j] == u'*') {
                next[j] = 1;
                any = true;
            } else if (p[j] == u'?' || p[j] == *n) {
                next[j + 1] = 1;
                any = true;
            }
        }
        if (!any) {
            return 0;
        }
        close(next);
        now.swap(next);
    }
    // The name has ended: a state with only "*" and "?" left matches.
    size_t tail = m;
    while (tail > 0 && IsWild(p[tail - 1])) {
        --tail;
    }
    for (size_t j = tail; j <= m; ++j) {
        if (now[j]) {
            return 1;
        }
    }
    return 0;
}

int _ui_wildcard_match_any(const char* name, const std::vector<std::string>& patterns, int exact_case) {
    if (name == nullptr) {
        return 0;
    }
    // The name is converted once, ahead of the loop, and each pattern as it is tried.
    const std::u16string wide = btk::u16::from_utf8(name);
    for (const std::string& pattern : patterns) {
        if (_ui_wildcard_match(wide.c_str(), btk::u16::from_utf8(pattern).c_str(), exact_case) == 1) {
            return 1;
        }
    }
    return 0;
}

int _ui_chooser_split_patterns(const char* text, std::vector<std::string>* words) {
    words->clear();
    if (text == nullptr) {
        return 0;
    }
    const std::string_view all(text);
    if (all.size() > size_t(kMaxChooserText)) {
        return -1;
    }
    size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && IsPatternBlank(all[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < all.size() && !IsPatternBlank(all[i])) {
            ++i;
        }
        // Trailing blanks leave start at the end of the text, and this test keeps them from adding
        // an empty word. "*.c, *.h" gives "*.c" and "*.h".
        if (i > start) {
            words->emplace_back(all.substr(start, i - start));
        }
    }
    return 0;
}

int _ui_chooser_drive_part(pfa* location, std::string* out) {
    out->clear();
    if (location == nullptr) {
        return -1;
    }
    char host[PFA_MB_SIZE] = {};
    char device[PFA_MB_SIZE] = {};
    pfa_get_host_mb(location, host);
    pfa_get_device_mb(location, device);
    // A host wins over a plain device name. Nothing is put between host and device, so the
    // separator has to come with those texts.
    if (host[0] != 0) {
        *out = std::string(host) + device;
    } else if (device[0] != 0) {
        *out = std::string(device) + ":";
    }
    for (char& c : *out) {
        if (c == '\\') {
            c = PFA_SEP_MB;
        }
    }
    return 0;
}

int _ui_chooser_dir_part(pfa* location, std::string* out) {
    out->clear();
    std::string drive;
    if (_ui_chooser_drive_part(location, &drive) != 0) {
        return -1;
    }
    std::string full = FullName(location);
    // The drive part has had its backslashes turned already; without the same step here the prefix
    // test below would miss a share.
    for (char& c : full) {
        if (c == '\\') {
            c = PFA_SEP_MB;
        }
    }
    // The name composes its drive part in the file layer's own case; the rest follows it.
    if (full.size() >= drive.size() && strncasecmp(full.c_str(), drive.c_str(), drive.size()) == 0) {
        // "T:/src/a" with the drive "t:" leaves "/src/a". An empty drive part compares equal over
        // zero characters and erases nothing.
        full.erase(0, drive.size());
    }
    *out = full.empty() ? std::string(1, PFA_SEP_MB) : full;
    return 0;
}

std::string _ui_chooser_last_component(std::string_view path) {
    // The loop stops at one character, so "/" survives it and then yields an empty component;
    // "/a/b/" yields "b".
    while (path.size() > 1 && (path.back() == PFA_SEP_MB || path.back() == '\\')) {
        path.remove_suffix(1);
    }
    const size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

int _ui_chooser_set_location(pfa* location, const std::string& drive, const std::string& dir) {
    const std::string joined = drive + dir;
    if (location == nullptr || joined.empty() || joined.size() > size_t(kMaxChooserText)) {
        return -1;
    }
    // The text is parsed into an object of its own first, so that a failed parse cannot damage the
    // caller's location. That object is freed whether or not the copy succeeds.
    pfa* parsed = _ui_chooser_new_location(joined);
    if (parsed == nullptr) {
        return -1;
    }
    const int32_t copied = pfa_copy(parsed, location);
    pfa_free_ozm_file(&parsed);
    return copied == 0 ? 0 : -1;
}

int _ui_chooser_split_location(pfa* location, std::string* drive, std::string* dir) {
    if (location == nullptr) {
        return -1;
    }
    if (!Reachable(location)) {
        std::string d;
        std::string rest;
        _ui_chooser_drive_part(location, &d);
        char path[PFA_MB_SIZE] = {};
        pfa_get_dir_path_mb(location, path);
        rest = Framed(path);
        // A text can parse and still name nothing that exists, hence the second reachability test
        // before falling back to the current directory.
        if (_ui_chooser_set_location(location, d, rest) != 0 || !Reachable(location)) {
            pfa* current = pfa_get_current_dir();
            if (current == nullptr || pfa_copy(current, location) != 0) {
                _ui_chooser_set_location(location, "", std::string(1, PFA_SEP_MB));
            }
        }
    }
    // The parts are taken from the location as it stands after any repair, not from the texts used
    // to repair it. The drive is then lower-cased as a whole, share names included.
    _ui_chooser_drive_part(location, drive);
    for (char& c : *drive) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string rest;
    _ui_chooser_dir_part(location, &rest);
    *dir = pfa_is_dir(location) ? Framed(rest) : rest;
    return 0;
}

int _ui_chooser_drive_info(const std::string& name, const drive_info* record, int read_label, std::string* image,
                           std::u16string* label) {
    image->clear();
    label->clear();
    // Shares and empty names leave here with success and empty texts, which SelectDrive in the
    // file choosers relies on to leave a share's list item alone.
    if (name.size() != 2 || name[1] != ':' || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return 0;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Declared at function level because `record` may point to it until the label is built.
    drive_info read{};
    if (record == nullptr || read_label) {
        if (get_win32_drive_info(letter, &read, read_label) != 0) {
            return -1;
        }
        record = &read;
    }
    std::string part;
    switch (record->type) {
    case DRIVE_TYPE_REMOVABLE:
        *image = RemovableImage(record->media_type);
        // Without read_label a removable drive is labelled by its letter alone, as "a: ".
        part = read_label ? record->volume : "";
        break;
    case DRIVE_TYPE_FIXED:
        *image = "UI fixed device image";
        part = record->volume;
        break;
    case DRIVE_TYPE_REMOTE:
        *image = "UI remote device image";
        if (record->server[0] != 0 && record->share[0] != 0) {
            part = std::string("//") + record->server + PFA_SEP_MB + record->share;
        }
        break;
    case DRIVE_TYPE_CDROM:
        *image = "UI cdrom device image";
        part = record->volume;
        break;
    case DRIVE_TYPE_RAMDISK:
        *image = "UI memory device image";
        part = record->volume;
        break;
    default:
        part = record->volume;
        break;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    *label = btk::u16::from_utf8(std::string(1, lower) + ": " + part);
    return 0;
}

std::vector<std::string> _ui_chooser_scan(const std::string& folder, int32_t kind,
                                          const std::vector<std::string>* patterns) {
    std::vector<std::string> out;
    pfa* dir = _ui_chooser_new_location(folder);
    if (dir == nullptr) {
        return out;
    }
    int32_t count = 0;
    pfa** entries = nullptr;
    // The tests run in this order: the folder is scanned once it is known to be reachable and a
    // directory.
    const bool scanned = Reachable(dir) && pfa_is_dir(dir) &&
                         pfa_scandir_pattern(dir, kind | PFA_SCAN_CALLER_OWNS, u"*", &count, &entries, 2) == 0 &&
                         entries != nullptr;
    pfa_free_ozm_file(&dir);
    if (!scanned) {
        return out;
    }
    // Each name with its case-folded key, made once; one sort after the scan in place of an ordered
    // insert of each name.
    std::vector<std::pair<std::u16string, std::string>> keyed;
    for (int32_t i = 0; i < count && entries[i] != nullptr; ++i) {
        std::string name = _ui_chooser_last_component(FullName(entries[i]));
        // A null pattern list lets each name through, while an empty list matches nothing and
        // gives an empty result.
        if (patterns == nullptr || _ui_wildcard_match_any(name.c_str(), *patterns, 0) == 1) {
            // Moving the name in the same call is fine: its key is computed before the pair is
            // built from either argument.
            keyed.emplace_back(btk::u16::unicode_upper(btk::u16::from_utf8(name)), std::move(name));
        }
    }
    pfa_free_array(entries);
    // Pairs compare by key and then by name, so "A.txt" and "a.txt", which share a key, still come
    // out in a fixed order.
    std::sort(keyed.begin(), keyed.end());
    out.reserve(keyed.size());
    for (auto& [key, name] : keyed) {
        out.push_back(std::move(name));
    }
    return out;
}

int _ui_chooser_list_drives(std::vector<ui_chooser_drive>* out) {
    out->clear();
    std::vector<drive_info> records;
    list_drive_infos(&records);
    for (const drive_info& record : records) {
        ui_chooser_drive drive;
        drive.name = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(record.letter)))) + ":";
        // The record at hand is used and the system is not asked again, so labels of removable
        // drives stay bare until the drive is selected.
        _ui_chooser_drive_info(drive.name, &record, 0, &drive.image, &drive.label);
        out->push_back(std::move(drive));
    }
    return 0;
}
