/*
 * Describes the file system behind a drive letter or a path: its kind, source, file-system name
 * and, for network mounts, server and share. A letter is first turned into a root folder, then
 * matched against the kernel's mount table, with the file system's magic number as the fallback.
 * The table is parsed anew at each question, so mounts made meanwhile are seen, and callers that
 * ask often should keep the answer. Both public look-ups clear the record before filling it,
 * because the shared filling step sets only the fields it knows.
 */
#include "pfa/pfa_drive.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/pfafs.h"
#include "pfa/reg_dword.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <strings.h>

namespace {

const char* const kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (text == n) {
            return true;
        }
    }
    return false;
}

// These names are as the mount table or FsTypeOf spells them; a type added to one place must match
// the other.
bool IsRemoteFs(const std::string& type) {
    return IsOneOf(type, {"cifs", "smb3", "smbfs", "nfs", "nfs4", "afs", "ceph", "glusterfs", "9p",
                          "fuse.sshfs", "davfs", "fuse.davfs2"});
}

bool IsSambaFs(const std::string& type) {
    return IsOneOf(type, {"cifs", "smb3", "smbfs"});
}

// Mount-table fields escape blanks and backslashes as octal.
std::string Unescape(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Three characters must follow the backslash and all be octal digits: "\040" becomes a
        // space (4 times 8 is 32). Anything else is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits(text.substr(i + 1, 3));
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The blank-separated words of one line, as stream extraction would split them.
void Words(std::string_view line, std::vector<std::string_view>* words) {
    words->clear();
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return;
        }
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        words->push_back(line.substr(at, end - at));
        at = end;
    }
}

// A plain decimal number of up to nine digits, the form the kernel writes.
bool PlainNumber(std::string_view digits, unsigned* out) {
    // Nine digits reach at most 999,999,999, which fits a 32-bit unsigned, so the loop below needs
    // no overflow check.
    if (digits.empty() || digits.size() > 9) {
        return false;
    }
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + unsigned(c - '0');
    }
    *out = value;
    return true;
}

// "major:minor"; anything else is read as sscanf reads it.
void ReadDevice(std::string_view field, pfa_mount* m) {
    const size_t colon = field.find(':');
    unsigned major_number = 0;
    unsigned minor_number = 0;
    if (colon != std::string_view::npos && PlainNumber(field.substr(0, colon), &major_number) &&
        PlainNumber(field.substr(colon + 1), &minor_number)) {
        m->major = major_number;
        m->minor = minor_number;
        return;
    }
    std::sscanf(std::string(field).c_str(), "%u:%u", &m->major, &m->minor);
}

// The table is read whole and split by hand: a stream per line cost more than the rest of the look-up.
std::vector<pfa_mount> ReadMounts() {
    const char* file = btk_getenv("PFA_MOUNTINFO");
    std::ifstream in(file && *file ? file : "/proc/self/mountinfo", std::ios::binary);
    std::string text;
    char chunk[4096];
    // The last, short read sets the stream's failure state but still delivers bytes, so the loop
    // goes by gcount: 5000 bytes arrive as 4096, then 904, then 0.
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) {
        text.append(chunk, size_t(in.gcount()));
    }
    std::vector<pfa_mount> mounts;
    std::vector<std::string_view> words;
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        Words(std::string_view(text).substr(start, end - start), &words);
        start = end + 1;
        // id, parent, device, root, mount point, optional fields up to "-", then type and source.
        if (words.size() < 5) {
            continue;
        }
        // The number of optional fields varies, so the "-" has to be searched for. In "40 28 8:1 /
        // /data rw shared:1 - ext4 /dev/sda1 rw" it is word 7, which makes word 8 the type and
        // word 9 the source.
        size_t dash = 5;
        while (dash < words.size() && words[dash] != "-") {
            ++dash;
        }
        // Type and source must both follow the dash; a cut-off line is skipped.
        if (dash + 2 >= words.size()) {
            continue;
        }
        pfa_mount& m = mounts.emplace_back();
        m.fs_type = words[dash + 1];
        m.mount_point = Unescape(words[4]);
        m.source = Unescape(words[dash + 2]);
        ReadDevice(words[2], &m);
    }
    return mounts;
}

// True when `path` is the mount point or lies below it. The character after the match must be a
// slash, so "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab". The root is a case apart, since its own
// slash is already the separator.
bool Within(const std::string& path, const std::string& point) {
    if (point == "/") {
        return !path.empty() && path[0] == '/';
    }
    return path.compare(0, point.size(), point) == 0 &&
           (path.size() == point.size() || path[point.size()] == '/');
}

bool RemovableDevice(unsigned major, unsigned minor) {
    char link[64];
    std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major, minor);
    char* real = btk_realpath(link);
    if (real == nullptr) {
        return false;
    }
    std::string dir = real;
    std::free(real);
    // A partition's flag is on its disk, one folder up.
    for (int up = 0; up < 2; ++up) {
        std::ifstream flag(dir + "/removable");
        int value = 0;
        if (flag >> value) {
            return value == 1;
        }
        dir = dir.substr(0, dir.rfind('/'));
    }
    return false;
}

// The file system's kind by its magic number, for folders the mount table
// does not name.
std::string FsTypeOf(const char* path) {
    struct statfs info;
    if (btk_statfs(path, &info) != 0) {
        return {};
    }
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xFF534D42UL:
        return "cifs";
    case 0xFE534D42UL:
        return "smb3";
    case 0x6969UL:
        return "nfs";
    case 0x01021994UL:
        return "tmpfs";
    case 0x858458F6UL:
        return "ramfs";
    case 0x9660UL:
        return "iso9660";
    case 0x15013346UL:
        return "udf";
    case 0x4D44UL:
        return "vfat";
    case 0x2011BAB0UL:
        return "exfat";
    case 0xEF53UL:
        return "ext4";
    case 0x58465342UL:
        return "xfs";
    case 0x9123683EUL:
        return "btrfs";
    case 0x794C7630UL:
        return "overlay";
    default:
        return "unknown";
    }
}

// Text that does not fit is cut, and the field always ends with a zero.
void CopyDriveField(char* out, size_t capacity, const std::string& text) {
    std::snprintf(out, capacity, "%s", text.c_str());
}

// Fills the record for the file system holding `root`; false when the root
// does not exist.
bool FillFromPath(const char* root, drive_info* out, int query_volume) {
    struct stat info;
    if (root == nullptr || *root == 0 || btk_stat(root, &info) != 0) {
        out->type = DRIVE_TYPE_NO_ROOT;
        return false;
    }
    pfa_mount mount;
    if (!pfa_mount_of(root, &mount)) {
        mount.fs_type = FsTypeOf(root);
        if (mount.fs_type.empty()) {
            out->type = DRIVE_TYPE_UNKNOWN;
            return true;
        }
    }
    // The file system's type is tested before the device's removable flag, so a disc in a
    // removable drive counts as a CD-ROM.
    if (IsRemoteFs(mount.fs_type)) {
        out->type = DRIVE_TYPE_REMOTE;
    } else if (IsOneOf(mount.fs_type, {"iso9660", "udf"})) {
        out->type = DRIVE_TYPE_CDROM;
    } else if (IsOneOf(mount.fs_type, {"tmpfs", "ramfs"})) {
        out->type = DRIVE_TYPE_RAMDISK;
    } else if (RemovableDevice(major(info.st_dev), minor(info.st_dev))) {
        out->type = DRIVE_TYPE_REMOVABLE;
    } else {
        out->type = DRIVE_TYPE_FIXED;
    }
    // Without query_volume, removable and remote drives keep these two fields empty; server and
    // share below are filled either way.
    if (query_volume || (out->type != DRIVE_TYPE_REMOVABLE && out->type != DRIVE_TYPE_REMOTE)) {
        CopyDriveField(out->volume, sizeof out->volume, mount.source);
        CopyDriveField(out->file_system, sizeof out->file_system,
                       IsSambaFs(mount.fs_type) ? "Samba" : mount.fs_type);
    }
    if (out->type == DRIVE_TYPE_REMOTE) {
        // "//server/share/sub" for SMB, "server:/export" for NFS.
        const std::string& s = mount.source;
        std::string server, share;
        if (s.rfind("//", 0) == 0) {
            // "//srv/docs/sub" has its cut at 5, giving server "srv" and share "docs/sub". Without
            // a slash after the server, both fields get the server's name.
            const size_t cut = s.find('/', 2);
            server = cut == std::string::npos ? s.substr(2) : s.substr(2, cut - 2);
            share = cut == std::string::npos ? s.substr(2) : s.substr(cut + 1);
        } else if (const size_t colon = s.find(':'); colon != std::string::npos) {
            server = s.substr(0, colon);
            share = s.substr(colon + 1);
        }
        CopyDriveField(out->server, sizeof out->server, server);
        CopyDriveField(out->share, sizeof out->share, share);
    }
    return true;
}

int32_t SandboxedDriveInfo(char letter, drive_info* out, int query_volume) {
    return btk_sb_call("get_win32_drive_info", letter, out, int32_t(sizeof *out),
                       [&] { return get_win32_drive_info(letter, out, query_volume); });
}

bool DrivePresent(char letter) {
    const std::string root = pfafs_drive_root(char16_t(letter));
    struct stat info;
    return !root.empty() && btk_stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// A replaceable entry point: get_drive_record and list_drive_infos look drives up through it. A
// replacement must return 0 on success and fill the record.
int32_t (*drive_info_hook)(char letter, drive_info* out, int query_volume) = SandboxedDriveInfo;

// Finds the mount holding `path`; *out is written only when one is found.
bool pfa_mount_of(const char* path, pfa_mount* out) {
    if (path == nullptr) {
        return false;
    }
    // Links are resolved first, since a link may lead to another file system. A path that cannot
    // be resolved is compared as given.
    char* real = btk_realpath(path);
    const std::string full = real ? real : path;
    std::free(real);
    // The last matching line is the mount on top.
    bool found = false;
    size_t best = 0;
    for (const pfa_mount& m : ReadMounts()) {
        // The longest mount point wins: for "/home/a", "/home" (5) beats "/" (1). With >= instead
        // of >, a later line with the same point replaces the earlier one.
        if (Within(full, m.mount_point) && m.mount_point.size() >= best) {
            best = m.mount_point.size();
            *out = m;
            found = true;
        }
    }
    return found;
}

// Finds where an SMB share is mounted, ignoring case; an empty share accepts any share of the
// server. The first matching line wins, and the outputs are left alone when there is none.
bool pfa_unc_mount_point(const std::string& server, const std::string& share, std::string* mount_point,
                         std::string* source_rest) {
    for (const pfa_mount& m : ReadMounts()) {
        if (!IsSambaFs(m.fs_type) || m.source.rfind("//", 0) != 0) {
            continue;
        }
        std::string source = m.source;
        for (char& c : source) {
            if (c == '\\') {
                c = '/';
            }
        }
        const size_t host_end = source.find('/', 2);
        if (host_end == std::string::npos) {
            continue;
        }
        // For "//srv/docs/sub" host_end is 5 and share_end 10, so the host is "srv", the share
        // "docs" and the rest "/sub". A source that ends after the share gives an empty rest.
        const size_t share_end = std::min(source.find('/', host_end + 1), source.size());
        const std::string host = source.substr(2, host_end - 2);
        const std::string name = source.substr(host_end + 1, share_end - host_end - 1);
        if (strcasecmp(host.c_str(), server.c_str()) == 0 &&
            (share.empty() || strcasecmp(name.c_str(), share.c_str()) == 0)) {
            *mount_point = m.mount_point;
            *source_rest = source.substr(share_end);
            return true;
        }
    }
    return false;
}

// Returns 0, or 4 when there is no record or no such root. After a missing root the record still
// carries the letter and DRIVE_TYPE_NO_ROOT.
int32_t get_win32_drive_info(char letter, drive_info* out, int query_volume) {
    if (out == nullptr) {
        return 4;
    }
    std::memset(out, 0, sizeof *out);
    const std::string root = pfafs_drive_root(char16_t(letter));
    out->letter = letter;
    if (!FillFromPath(root.c_str(), out, query_volume)) {
        return 4;
    }
    if (out->type == DRIVE_TYPE_REMOVABLE) {
        out->media_type = probe_removable_media(letter);
        out->media_class = media_class_of(out->media_type);
    }
    return 0;
}

int32_t get_path_drive_info(const char* path, drive_info* out) {
    if (out == nullptr) {
        return 4;
    }
    std::memset(out, 0, sizeof *out);
    return FillFromPath(path, out, 1) ? 0 : 4;
}

// Fills a record of its own rather than taking the caller's, so it can be called alone; it gives 0
// for a letter that is not a removable drive.
uint32_t probe_removable_media(char letter) {
    drive_info info{};
    const std::string root = pfafs_drive_root(char16_t(letter));
    if (!FillFromPath(root.c_str(), &info, 0) || info.type != DRIVE_TYPE_REMOVABLE) {
        return 0;
    }
    // The medium of a removable device is not reported here.
    return 11;
}

int32_t media_class_of(uint32_t t) {
    // These ranges are excluded first, so the last line sees only 2 to 5, 13, 14, 17, 18 and 20 to
    // 22. For example 7 gives 5, 13 gives 3, 22 gives 8, and 11 gives -1.
    if (t < 1 || t > 22 || t == 11 || t == 12) {
        return -1;
    }
    if (t == 1 || (t >= 6 && t <= 10) || t == 15 || t == 16 || t == 19) {
        return 5;
    }
    return t == 22 ? 8 : 3;
}

// One bit per letter from A at bit 0, so 5 hides A and C. A value that cannot be read hides
// nothing.
uint32_t pfa_no_drives_mask() {
    uint32_t mask = 0;
    if (!reg_read_dword(plat::reg::kCurrentUser, kPolicyKey, "NoDrives", &mask)) {
        return 0;
    }
    return mask;
}

// Appends to *out without clearing it, and the count returned includes whatever the vector held
// before.
int32_t list_drive_infos(std::vector<drive_info>* out) {
    if (out == nullptr) {
        return 0;
    }
    const uint32_t hidden = pfa_no_drives_mask();
    for (int i = 0; i < 26; ++i) {
        const char letter = char('A' + i);
        // Absent letters are dropped before the hook is called, which spares a full look-up for
        // each.
        if ((hidden & (1u << i)) || !DrivePresent(letter)) {
            continue;
        }
        drive_info info{};
        // Asked without volume details, so removable and remote drives may come back with empty
        // volume and file-system names.
        if (drive_info_hook(letter, &info, 0) == 0) {
            out->push_back(info);
        }
    }
    return int32_t(out->size());
}
