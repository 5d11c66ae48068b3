/*
 * Parses Windows and Unix style paths into one form with "/" separators, and carries out file
 * operations on them. btkPathRep holds the parsed text in UTF-16 with the offsets of its parts;
 * its Native step turns that into a host path, looking drive letters up in a table from the
 * environment. btkFSEntry wraps such a path: an operation that touches the disk first gets the
 * host path, then makes the system call and records a status on many of its failures. btkFSList
 * gives the entries of one folder, which the recursive remove and copy walk. The free functions at
 * the end work on narrow text alone, without btkPathRep.
 */
#include "basictk/baselib/fsentry.h"

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

bool is_separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool is_letter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Tests whether `word`, which must be in lower case, stands at position `at`. Reading past the end
// gives 0, which matches no letter, so a short text fails without a length check. "FILE:/x"
// matches "file:" at 0, as 'F' (70) + 32 is 'f' (102).
bool equals_ignoring_case(const std::u16string& text, size_t at, const char16_t* word) {
    for (size_t i = 0; word[i] != 0; ++i) {
        char16_t c = at + i < text.size() ? text[at + i] : 0;
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + 32);
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

// Narrow text decoded character by character; bytes that do not decode
// become "_".
std::u16string widen(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        int length = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(text.data()) + i,
                                           text.size() - i, &cp);
        if (length < 0) {
            // Skips a single byte, so decoding picks up again at the next possible character.
            out += u'_';
            ++i;
            continue;
        }
        char16_t units[2];
        out.append(units, static_cast<size_t>(btk::utf::encode_utf16(cp, units)));
        i += static_cast<size_t>(length);
    }
    return out;
}

// An unpaired surrogate becomes U+FFFD. Lengths differ between the two forms, so offsets into the
// wide text must not be used on the narrow one unless what lies before them is ASCII.
std::string narrow_of(const std::u16string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        int length = btk::utf::decode_utf16(text.data() + i, text.size() - i, &cp);
        if (length < 0) {
            cp = 0xFFFD;
            length = 1;
        }
        char units[4];
        out.append(units, static_cast<size_t>(btk::utf::encode_utf8(cp, units)));
        i += static_cast<size_t>(length);
    }
    return out;
}

// False when the letter has no folder in the drive table.
bool drive_folder(char16_t letter, std::string& folder) {
    folder = btk_drive_root(letter);
    return !folder.empty();
}

// Reports on a link itself, so that remove and copy can tell a link from what it points at.
bool lstat_of(const std::string& path, btk_file_status& info) {
    return btk_link_status_of(path.c_str(), &info) == 0;
}

// A unique name with the prefix in `folder`, made with exclusive creation.
bool make_temp_file(const std::string& folder, const char* prefix, std::string& path) {
    // Tries up to 100 of the 65536 possible names. A name that is taken leads to another try, and
    // any other error ends the search at once. The file is left behind empty, so the name stays
    // reserved after the descriptor is closed.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "%04X.tmp", static_cast<unsigned>(random() & 0xFFFF));
        std::string candidate = folder + "/" + (prefix != nullptr ? prefix : "") + name;
        int fd = btk_open(candidate.c_str(), BTK_O_WRONLY | BTK_O_CREAT | BTK_O_EXCL | BTK_O_CLOEXEC, 0600);
        if (fd >= 0) {
            btk_close(fd);
            path = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Returns 0 or a file system status. A folder must already be empty.
uint32_t remove_one(const std::string& path, bool is_folder) {
    if (is_folder) {
        return btk_rmdir(path.c_str()) == 0 ? 0 : btk_fs_status_from_errno(errno);
    }
    if (btk_unlink(path.c_str()) == 0) {
        return 0;
    }
    return btk_fs_status_from_errno(errno);
}

} // namespace

void btkPathRep::Clear() {
    text_.clear();
    narrow_.clear();
    narrow_valid_ = false;
    // -1 marks a part that the path does not have.
    server_ = share_ = root_ = first_ = last_ = -1;
    flags_ = 0;
}

bool btkPathRep::Parse(const std::string& text) {
    return Parse(widen(text));
}

// Builds the normal form in `out` in three steps: prefix (drive or server and share), root,
// components. Offsets count UTF-16 units of the result, not of the input. "C:\a\.\b\..\c" becomes
// "C:/a/c" with share_ 0, root_ 2, first_ 3 and last_ 5. On failure the object is left empty and
// false is returned.
bool btkPathRep::Parse(const std::u16string& input) {
    Clear();
    std::u16string out;
    size_t at = 0;
    bool normalise = true;
    // Clears again because a prefix parser may already have set offsets for a text that is now
    // given up.
    auto fail = [this] {
        Clear();
        return false;
    };
    auto skip_separators = [&] {
        size_t count = 0;
        while (at < input.size() && is_separator(input[at])) {
            ++at;
            ++count;
        }
        return count;
    };
    auto copy_name = [&] {
        while (at < input.size() && !is_separator(input[at])) {
            out += input[at++];
        }
    };
    auto parse_unc = [&] {
        // "//server/share" then a rooted tail.
        skip_separators();
        out = u"//";
        server_ = static_cast<int16_t>(out.size());
        copy_name();
        skip_separators();
        out += u'/';
        share_ = static_cast<int16_t>(out.size());
        copy_name();
    };
    // The caller has checked that a letter and a colon stand at `at`. The letter keeps its case.
    auto parse_drive = [&] {
        share_ = static_cast<int16_t>(out.size());
        out += input[at];
        out += u':';
        at += 2;
    };

    if (input.size() >= 4 && is_separator(input[0]) && is_separator(input[1]) && input[2] == u'?' &&
        is_separator(input[3])) {
        // The long forms: no normalisation of their components.
        at = 4;
        normalise = false;
        // "\\?\UNC\srv\sh\a" drops the long prefix and becomes "//srv/sh/a", with server_ 2,
        // share_ 6 and root_ 8. After the long prefix, this and a drive are the two accepted
        // forms.
        if (equals_ignoring_case(input, at, u"unc") && at + 3 < input.size() && is_separator(input[at + 3])) {
            at += 3;
            parse_unc();
        } else if (at + 1 < input.size() && is_letter(input[at]) && input[at + 1] == u':') {
            parse_drive();
        } else {
            return fail();
        }
    } else if (input.size() >= 2 && is_separator(input[0]) && is_separator(input[1])) {
        if (input.size() >= 4 && input[2] == u'.' && is_separator(input[3])) {
            return fail(); // device paths
        }
        parse_unc();
    } else if (equals_ignoring_case(input, 0, u"file:")) {
        at = 5;
        size_t separators = skip_separators();
        if (at + 1 < input.size() && is_letter(input[at]) && input[at + 1] == u':') {
            parse_drive();
        } else if (separators == 2) {
            at -= 2;
            parse_unc();
        } else if (separators != 0) {
            return fail();
        }
    } else if (input.size() >= 2 && is_letter(input[0]) && input[1] == u':') {
        parse_drive();
    }

    // A run of separators counts as one root. "C:x" has none here, so root_ stays -1 and the path
    // is relative to the drive.
    if (at < input.size() && is_separator(input[at])) {
        root_ = static_cast<int16_t>(out.size());
        out += u'/';
        skip_separators();
    } else if (IsUnc() && at < input.size()) {
        root_ = static_cast<int16_t>(out.size());
        out += u'/';
    }
    size_t components_start = out.size();
    // Offsets in `out` of the components kept so far, so that ".." can cut the last one off again.
    std::vector<size_t> starts;
    while (at < input.size()) {
        std::u16string name;
        while (at < input.size() && !is_separator(input[at])) {
            name += input[at++];
        }
        skip_separators();
        if (name.find_first_of(u"*?") != std::u16string::npos) {
            flags_ |= kWildcard;
        }
        if (normalise && name == u".") {
            continue;
        }
        if (normalise && name == u"..") {
            if (!starts.empty() && out.compare(starts.back(), 2, u"..") != 0) {
                // Cuts the name and the separator before it: "a/b" with starts 0 and 2 shrinks to
                // length 1, "a". The first component has no separator of its own, so the cut stops
                // at components_start.
                out.resize(starts.back() > components_start ? starts.back() - 1 : components_start);
                starts.pop_back();
                continue;
            }
            if (root_ >= 0 && starts.empty()) {
                continue; // above the root is the root
            }
            // Without a root there is nothing to resolve this against, so the ".." stays as a
            // component: "../../a" keeps both.
            flags_ |= kUnresolvedUp;
        }
        // Separators go between components and never after the last one, so "a/b/" is stored as
        // "a/b".
        if (out.size() > components_start) {
            out += u'/';
        }
        starts.push_back(out.size());
        out += name;
    }
    // "/" and "C:" have no components, so both offsets stay -1.
    if (out.size() > components_start) {
        first_ = static_cast<int16_t>(components_start);
        last_ = static_cast<int16_t>(starts.back());
    }
    // Offsets are kept as int16_t, so 32767 units is the longest path. Casts made above for a
    // longer text may have wrapped, but they are thrown away here.
    if (out.size() > 0x7FFF) {
        return fail();
    }
    text_ = std::move(out);
    return true;
}

// Converted on first use and kept until the next Clear or Parse. The reference is to the member,
// so its text changes when the path does.
const std::string& btkPathRep::Narrow() const {
    if (!narrow_valid_) {
        narrow_ = narrow_of(text_);
        narrow_valid_ = true;
    }
    return narrow_;
}

// The table is a comma-separated list such as "C=/a,D=/b". For 'd' the loop looks at positions 0
// to 4, then 5 to 9, and returns "/b". The first matching entry wins, and an empty result means
// that the drive is not mapped.
std::string btk_drive_root(char16_t letter) {
    const char* table = btk_getenv("PFA_DRIVES");
    // Checked before the narrowing below: U+0143, for one, would lose its high byte and pass for
    // 'C' (0x43).
    const bool ascii_letter = (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
    if (table == nullptr || !ascii_letter) {
        return {};
    }
    const char wanted = static_cast<char>(letter & ~0x20);
    const std::string text = table;
    size_t at = 0;
    while (at <= text.size()) {
        // For the last entry find gives npos, which min turns into the text's size. `at` then
        // becomes size + 1 and ends the loop.
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string entry = text.substr(at, end - at);
        if (entry.size() >= 2 && entry[1] == '=' && (entry[0] & ~0x20) == wanted) {
            return entry.substr(2);
        }
        at = end + 1;
    }
    return {};
}

// Without a drive the text is already a host path. With "C=/data/c/", "C:/x" gives "/data/c/x" and
// "C:" gives "/data/c". Server paths and unmapped drives give false and leave `out` alone.
bool btkPathRep::Native(std::string& out) const {
    if (IsUnc()) {
        return false;
    }
    if (!IsDrive()) {
        out = Narrow();
        return true;
    }
    std::string folder;
    if (!drive_folder(text_[static_cast<size_t>(share_)], folder)) {
        return false;
    }
    // A drive prefix is two ASCII characters at the start, so this wide offset also holds in the
    // narrow text.
    std::string rest = Narrow().substr(static_cast<size_t>(share_) + 2);
    if (rest.empty() || rest[0] != '/') {
        // A drive-relative path: this platform keeps no current folder per
        // drive, so it counts from the drive's root.
        rest = "/" + rest;
    }
    // `rest` starts with "/", so the folder's own trailing ones go. A folder of "/" is kept here
    // and left out of the result below, which avoids "//x".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    out = folder == "/" ? rest : folder + (rest == "/" ? "" : rest);
    return true;
}

btkFSEntry::btkFSEntry(const char16_t* path) {
    path_.Parse(std::u16string(path != nullptr ? path : u""));
}

btkFSEntry::btkFSEntry(const btkFSEntry& base, const char* name) : btkFSEntry(base) {
    Append(name);
}

// Lets const queries record a status, and returns false so that a caller can write `return
// Fail(...)`.
bool btkFSEntry::Fail(uint32_t status) const {
    const_cast<btkFSEntry*>(this)->SetStatus(status);
    return false;
}

// A null path counts as empty text. When parsing fails the entry is left empty, and the old path
// is lost.
bool btkFSEntry::SetPath(const char* path) {
    return path_.Parse(std::string(path != nullptr ? path : ""));
}

// Joins as text and parses again, so ".." in the tail climbs: "/a/b" with "../c" gives "/a/c". An
// empty tail changes nothing and succeeds.
bool btkFSEntry::Append(const char* relative) {
    std::string tail = relative != nullptr ? relative : "";
    if (tail.empty()) {
        return true;
    }
    if (path_.Empty()) {
        return SetPath(tail);
    }
    std::string base = path_.Narrow();
    // A bare drive gets no separator: "C:" with "x" must stay "C:x", relative to the drive, and
    // not turn into "C:/x".
    if (base != "/" && !(path_.IsDrive() && base.size() == 2)) {
        base += '/';
    }
    return SetPath(base + tail);
}

// Adds no separator: "/a/b" with ".bak" gives "/a/b.bak".
bool btkFSEntry::Concat(const char* text) {
    std::string tail = text != nullptr ? text : "";
    return SetPath(path_.Narrow() + tail);
}

// Hides the path's own Native and adds the status: an empty path, a server path or an unmapped
// drive counts as not found.
bool btkFSEntry::Native(std::string& out) const {
    if (path_.Empty() || !path_.Native(out)) {
        return Fail(BTK_FS_NOT_FOUND);
    }
    return true;
}

// A missing file just gives false; the status is touched only when there is no host path to ask
// about.
bool btkFSEntry::Exists() const {
    std::string native;
    btk_file_status info{};
    return Native(native) && btk_file_status_of(native.c_str(), &info) == 0;
}

bool btkFSEntry::IsDirectory() const {
    std::string native;
    btk_file_status info{};
    return Native(native) && btk_file_status_of(native.c_str(), &info) == 0 &&
           info.type == BTK_FILE_DIRECTORY;
}

// True for whatever exists and is not a folder, so devices and pipes count too.
bool btkFSEntry::IsFile() const {
    std::string native;
    btk_file_status info{};
    return Native(native) && btk_file_status_of(native.c_str(), &info) == 0 &&
           info.type != BTK_FILE_DIRECTORY;
}

// "/x", "C:/x" and "//srv/sh" are absolute; "C:x" has a drive but no root and is not.
bool btkFSEntry::IsAbsolute() const {
    return path_.Root() == 0 || (path_.IsDrive() && path_.Root() >= 0) || path_.IsUnc();
}

// "C:" counts, while "C:/" has length 3 and does not.
bool btkFSEntry::IsEmptyOrDrive() const {
    return path_.Empty() || (path_.IsDrive() && path_.Length() == 2);
}

bool btkFSEntry::MakeAbsolute() {
    if (IsAbsolute()) {
        return true;
    }
    char buffer[4096];
    if (btk_getcwd(buffer, static_cast<int>(sizeof buffer)) == nullptr) {
        return Fail(btk_fs_status_from_errno(errno));
    }
    // Saved first, because SetPath replaces the path it comes from. An empty path ends up as the
    // current folder.
    std::string relative = path_.Narrow();
    SetPath(buffer);
    return Append(relative.c_str());
}

// Changes the current folder of the whole process, so relative paths in other threads are affected
// as well.
bool btkFSEntry::SetCurrentDir() const {
    std::string native;
    if (!Native(native)) {
        return false;
    }
    return btk_chdir(native.c_str()) == 0 || Fail(btk_fs_status_from_errno(errno));
}

bool btkFSEntry::SetHomeDir() {
    return SetPath(plat::home_dir());
}

// Follows the XDG variables, where an empty value counts as unset. For the common folder the first
// of the list is taken: "/opt/share:/usr/share" gives "/opt/share". The folder is made when it is
// missing.
bool btkFSEntry::SetAppDataDir(bool common) {
    std::string folder;
    if (common) {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share";
        folder = list.substr(0, list.find(':'));
    } else {
        const char* data = std::getenv("XDG_DATA_HOME");
        folder = data != nullptr && *data != '\0' ? data : plat::home_dir() + "/.local/share";
    }
    SetPath(folder);
    return Exists() || MakeDir(true);
}

bool btkFSEntry::SetTempFile(const char* prefix) {
    btkFSEntry folder(plat::temp_dir());
    return SetTempFileIn(folder, prefix);
}

// On success the file exists, is empty, and is the caller's to remove. The entry then holds the
// host path, so a folder given with a drive letter comes back without it.
bool btkFSEntry::SetTempFileIn(const btkFSEntry& directory, const char* prefix) {
    std::string native;
    if (!directory.Native(native)) {
        return Fail(BTK_FS_NOT_FOUND);
    }
    std::string path;
    if (!make_temp_file(native, prefix, path)) {
        return Fail(btk_fs_status_from_errno(errno));
    }
    return SetPath(path);
}

// "/a/b" gives "/a", and "a" gives an empty entry, as does a bare drive. Loops that climb must
// therefore stop when the text no longer changes, since a root returns itself.
btkFSEntry btkFSEntry::GetParent() const {
    btkFSEntry parent;
    if (IsEmptyOrDrive()) {
        return parent;
    }
    if (path_.LastComponent() < 0) {
        return *this; // a root is its own parent
    }
    std::string prefix = narrow_of(path_.Wide().substr(0, static_cast<size_t>(path_.LastComponent())));
    // The separator is dropped unless it is the root: for "/a" the prefix "/" has its last index 0
    // equal to Root() and is kept.
    if (!prefix.empty() && prefix.back() == '/' && static_cast<int>(prefix.size()) - 1 != path_.Root()) {
        prefix.pop_back();
    }
    if (!prefix.empty()) {
        parent.SetPath(prefix);
    }
    return parent;
}

std::string btkFSEntry::GetName() const {
    if (IsEmptyOrDrive() || path_.LastComponent() < 0) {
        return "";
    }
    return narrow_of(path_.Wide().substr(static_cast<size_t>(path_.LastComponent())));
}

// Looks at the name alone, so "/a.b/c" has no extension. "x.tar.gz" gives "gz", and ".profile"
// gives "profile".
std::string btkFSEntry::GetExtension() const {
    std::string name = GetName();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string btkFSEntry::StripExtension() const {
    std::string name = GetName();
    size_t dot = name.find_last_of('.');
    const std::string& text = path_.Narrow();
    // The name is the tail of the text, so what follows its dot can be cut from the end:
    // "/a.b/c.txt" loses 5 - 1 = 4 bytes and gives "/a.b/c".
    return dot == std::string::npos ? text : text.substr(0, text.size() - (name.size() - dot));
}

std::string btkFSEntry::GetExistingAncestor() const {
    btkFSEntry current(*this);
    while (!current.Exists()) {
        btkFSEntry parent = current.GetParent();
        // A root or an empty entry is its own parent, which ends the climb. A relative path with
        // no existing part ends at the empty entry and gives "".
        if (parent.Text() == current.Text()) {
            return "";
        }
        current = parent;
    }
    return current.Text();
}

// An existing entry is an error even if it is a folder, so callers that accept one must test for
// it first. With `recursive`, missing parents are made from the top down.
bool btkFSEntry::MakeDir(bool recursive) {
    std::string native;
    if (!Native(native)) {
        return false;
    }
    if (Exists()) {
        return Fail(BTK_FS_EXISTS);
    }
    if (recursive) {
        btkFSEntry parent = GetParent();
        if (!parent.IsEmptyOrDrive() && !parent.Exists() && parent.Text() != Text() &&
            !parent.MakeDir(true)) {
            // The parent is a separate object with its own status, so its reason is copied over to
            // this one.
            return Fail(parent.Status());
        }
    }
    return btk_mkdir(native.c_str()) == 0 || Fail(btk_fs_status_from_errno(errno));
}

uint32_t btkFSEntry::RemoveTree() {
    std::string native;
    if (!Native(native)) {
        return Status();
    }
    btk_file_status info{};
    if (!lstat_of(native, info)) {
        return SetStatus(btk_fs_status_from_errno(errno));
    }
    // A link is an entry of this tree; what it points at is not.
    if (info.type != BTK_FILE_DIRECTORY) {
        uint32_t result = remove_one(native, false);
        return result == 0 ? 0 : SetStatus(result);
    }
    uint32_t first_error = 0;
    // The folder is read in full before anything is deleted, so the removals do not disturb the
    // scan.
    btkFSList list(*this);
    for (int32_t i = 0; i < list.Count(); ++i) {
        uint32_t result = list[i]->RemoveTree();
        // Goes on after a failure to remove as much as it can, and keeps the first error. Removing
        // the folder then fails too, but only because something is left in it, which says less
        // about the cause.
        if (result != 0 && first_error == 0) {
            first_error = result;
        }
    }
    uint32_t removed = remove_one(native, true);
    uint32_t result = first_error != 0 ? first_error : removed;
    return result == 0 ? 0 : SetStatus(result);
}

// Returns 0 or a status. A folder's contents are merged into the target, which is made if missing;
// a file copied onto an existing folder goes inside it under its own name. The first error stops
// the copy, and what was copied until then stays.
uint32_t btkFSEntry::CopyTo(const btkFSEntry& target) const {
    std::string source, destination;
    if (!Native(source) || !target.Native(destination)) {
        return SetStatusConst(BTK_FS_NOT_FOUND);
    }
    btk_file_status info{};
    if (!lstat_of(source, info)) {
        return SetStatusConst(BTK_FS_NOT_FOUND);
    }
    if (info.type == BTK_FILE_DIRECTORY) {
        btkFSEntry made(target);
        if (!made.IsDirectory() && !made.MakeDir(true)) {
            return SetStatusConst(made.Status());
        }
        btkFSList list(*this);
        for (int32_t i = 0; i < list.Count(); ++i) {
            btkFSEntry into(target, list[i]->GetName().c_str());
            if (uint32_t result = list[i]->CopyTo(into); result != 0) {
                return SetStatusConst(result);
            }
        }
        return 0;
    }
    btk_file_status target_info{};
    if (btk_file_status_of(destination.c_str(), &target_info) == 0 &&
        target_info.type == BTK_FILE_DIRECTORY) {
        destination += "/" + GetName();
    }
    if (info.type == BTK_FILE_LINK) {
        // The link itself is copied, so a copy never reaches out of the tree.
        std::string link(static_cast<size_t>(info.size > 0 ? info.size : 4096) + 1, '\0');
        long length = btk_readlink(source.c_str(), link.data(), link.size());
        if (length < 0) {
            return SetStatusConst(btk_fs_status_from_errno(errno));
        }
        link.resize(static_cast<size_t>(length));
        // A symlink cannot be made over an existing name. The result is ignored because usually
        // nothing is there, and a real obstacle shows up in the next call.
        btk_unlink(destination.c_str());
        return btk_symlink(link.c_str(), destination.c_str()) == 0
                   ? 0
                   : SetStatusConst(btk_fs_status_from_errno(errno));
    }
    int in = btk_open(source.c_str(), BTK_O_RDONLY | BTK_O_CLOEXEC);
    if (in < 0) {
        return SetStatusConst(btk_fs_status_from_errno(errno));
    }
    // Created for the owner alone, so that others cannot open a new copy before the source's
    // permissions are put on it below.
    int out = btk_open(destination.c_str(), BTK_O_WRONLY | BTK_O_CREAT | BTK_O_TRUNC | BTK_O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved before the close, which may change errno.
        uint32_t status = btk_fs_status_from_errno(errno);
        btk_close(in);
        return SetStatusConst(status);
    }
    char buffer[65536];
    long got;
    uint32_t status = 0;
    while ((got = btk_read(in, buffer, sizeof buffer)) > 0) {
        if (btk_write(out, buffer, static_cast<size_t>(got)) != got) {
            status = btk_fs_status_from_errno(errno);
            break;
        }
    }
    // A failed write leaves the loop with `got` above 0, so its status is not overwritten here.
    if (got < 0) {
        status = btk_fs_status_from_errno(errno);
    }
    btk_close(in);
    if (btk_fchmod(out, info.permissions) != 0 && status == 0) {
        status = BTK_FS_ACCESS_DENIED;
    }
    // Closing can report a write error that was held back until now. As with the permissions
    // above, an earlier error is kept.
    if (btk_close(out) != 0 && status == 0) {
        status = btk_fs_status_from_errno(errno);
    }
    return status == 0 ? 0 : SetStatusConst(status);
}

bool btkFSEntry::SetReadOnly(bool read_only) {
    std::string native;
    btk_file_status info{};
    if (!Native(native) || btk_file_status_of(native.c_str(), &info) != 0) {
        return Fail(BTK_FS_NOT_FOUND);
    }
    // 0222: every write permission; 0200: the owner's.
    uint32_t mode = read_only ? info.permissions & ~uint32_t{0222} : info.permissions | 0200;
    // 0644 becomes 0444 and back. 0666 also becomes 0444 but returns as 0644, since only the
    // owner's write bit is given back.
    return btk_chmod(native.c_str(), static_cast<int>(mode & 07777)) == 0 ||
           Fail(btk_fs_status_from_errno(errno));
}

// The pattern is matched against the whole path text, not just the name. A null pattern matches
// nothing.
bool btkFSEntry::MatchesPattern(const char* pattern) const {
    return pattern != nullptr && btkString(Text().c_str()).MatchPattern(pattern);
}

// Flag 2 asks for writing, 1 for running and 0 for existence. Writing is tested first and returns,
// so with both bits set it alone decides.
bool btkFSEntry::Query(uint32_t flags) const {
    std::string native;
    btk_file_status info{};
    if (!Native(native) || btk_file_status_of(native.c_str(), &info) != 0) {
        return Fail(BTK_FS_NOT_FOUND);
    }
    const bool directory = info.type == BTK_FILE_DIRECTORY;
    if ((flags & 2) != 0) {
        if (!directory && (info.permissions & 0222) == 0) {
            return false;
        }
        // Ask the file system itself: make a file where the entry lives.
        btkFSEntry folder = directory ? *this : GetParent();
        if (folder.Path().Empty()) {
            folder.SetPath(".");
        }
        btkFSEntry probe;
        if (!probe.SetTempFileIn(folder, "wtest")) {
            return false;
        }
        std::string probe_path;
        probe.Native(probe_path);
        // The probe must go again; if it cannot be removed, the answer is false.
        return btk_unlink(probe_path.c_str()) == 0;
    }
    if ((flags & 1) != 0) {
        // Here a program is what may be run.
        return !directory && btk_access(native.c_str(), BTK_X_OK) == 0;
    }
    return true;
}

bool btkFSEntryInfo::Refresh() {
    std::string native;
    btk_file_status info{};
    // Cleared first, so after a failure the size and time left from an earlier call are marked as
    // not valid.
    valid_ = false;
    if (!Native(native) || btk_link_status_of(native.c_str(), &info) != 0) {
        return Fail(BTK_FS_NOT_FOUND);
    }
    link_ = info.type == BTK_FILE_LINK;
    // Whatever is neither a folder nor a link counts as regular here, and the size and time of a
    // link are its own.
    regular_ = info.type != BTK_FILE_DIRECTORY && !link_;
    size_ = info.size;
    mtime_ = info.mtime_seconds;
    valid_ = true;
    return true;
}

// The list owns its entries, so a caller must copy what it needs for longer. A folder that cannot
// be read gives an empty list, just like an empty folder. The order is that of the scan.
btkFSList::btkFSList(const btkFSEntry& directory, const char* pattern) : entries_(4) {
    std::string native;
    if (directory.Path().Empty() || !directory.Path().Native(native)) {
        return;
    }
    sys_dir_scan* scan = sys_dir_scan_begin(native.c_str());
    if (scan == nullptr) {
        return;
    }
    while (sys_dir_scan_next(scan) == 0) {
        std::string name = sys_dir_scan_name(scan);
        // "." and ".." must be left out: the path parser would resolve them to this folder and its
        // parent, and RemoveTree and CopyTo would walk into those.
        if (name == "." || name == ".." || (pattern != nullptr && btk_fnmatch(pattern, name.c_str()) != 0)) {
            continue;
        }
        auto* entry = new btkFSEntryInfo(btkFSEntry(directory, name.c_str()));
        entry->Refresh();
        entries_.Append(entry);
    }
    sys_dir_scan_end(scan);
}

btkFSList::~btkFSList() {
    for (int32_t i = 0; i < entries_.Count(); ++i) {
        delete entries_[i];
    }
    entries_.RemoveAll();
}

namespace {

bool is_narrow_separator(char c) {
    return c == '/' || c == '\\';
}

// Copies the text with each undecodable byte as "?".
std::string decoded_or_marked(const char* text) {
    std::string out;
    size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        char32_t cp = 0;
        int n = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(text) + i, length - i, &cp);
        if (n < 0) {
            // One mark for one byte, so the result has the same length as the input and offsets
            // stay the same.
            out += '?';
            ++i;
        } else {
            out.append(text + i, static_cast<size_t>(n));
            i += static_cast<size_t>(n);
        }
    }
    return out;
}

// The kinds are numbered by the length of their root: 1 for "/", 2 for "//" and 3 for "C:/".
size_t root_length(int kind) {
    return kind == 0 ? 0 : static_cast<size_t>(kind);
}

} // namespace

// Each character is read only once the one before it is known not to be the terminator, so short
// texts are fine. "C:" and "C:x" have no root here and give 0.
int path_root_kind(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    if (is_narrow_separator(text[0])) {
        return is_narrow_separator(text[1]) ? 2 : 1;
    }
    if (std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' && is_narrow_separator(text[2])) {
        return 3;
    }
    return 0;
}

// Returns the length of `out`, or -1 when ".." climbs above the start. "/a/b" with "../c" gives
// "/a/c", returns 4 and sets `last` to 3. After -1, `out` holds just the root and `last` is not
// written.
int32_t path_join_narrow(const char* base, const char* more, std::string& out, int32_t* last) {
    std::string text = decoded_or_marked(base != nullptr ? base : "");
    size_t root = root_length(path_root_kind(text.c_str()));
    out.clear();
    for (size_t i = 0; i < root; ++i) {
        out += is_narrow_separator(text[i]) ? '/' : text[i];
    }
    std::vector<std::string> components;
    // Both parts feed the same list, so ".." in `more` can take names away from `base`. Empty
    // names are skipped, so a leading "/" in `more` does not start again from the root.
    auto take = [&components](const std::string& part) {
        size_t start = 0;
        while (start <= part.size()) {
            size_t end = start;
            while (end < part.size() && !is_narrow_separator(part[end])) {
                ++end;
            }
            std::string name = part.substr(start, end - start);
            if (name == "..") {
                if (components.empty()) {
                    return false;
                }
                components.pop_back();
            } else if (!name.empty() && name != ".") {
                components.push_back(name);
            }
            start = end + 1;
        }
        return true;
    };
    if (!take(text.substr(root)) || (more != nullptr && !take(decoded_or_marked(more)))) {
        return -1;
    }
    int32_t last_start = -1;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            out += '/';
        }
        last_start = static_cast<int32_t>(out.size());
        out += components[i];
    }
    if (last != nullptr) {
        *last = last_start;
    }
    return static_cast<int32_t>(out.size());
}

// Changes backslashes and drops one trailing slash, but leaves ".", ".." and doubled slashes
// alone. "C:\dir\" gives "C:/dir", returns 6 and sets `last` to 3.
int32_t path_normalise_slashes(const char* path, std::string& out, int32_t* last) {
    out = decoded_or_marked(path != nullptr ? path : "");
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    size_t root = root_length(path_root_kind(out.c_str()));
    // The root's own slash is kept, so "/" and "C:/" stay whole.
    if (out.size() > root && out.back() == '/') {
        out.pop_back();
    }
    if (last != nullptr) {
        // -1 stands for no name after the root; a name without any slash before it starts at 0.
        size_t slash = out.find_last_of('/');
        *last = out.size() <= root ? -1 : slash == std::string::npos ? 0 : static_cast<int32_t>(slash + 1);
    }
    return static_cast<int32_t>(out.size());
}
