// Image-library adaptors and small file-layer routines.
#include "pfa/pfa_stdio.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/charclass.h"
#include "pfa/pfa.h"
#include "pfa/pfa_drive.h"
#include "pfa/pfa_file.h"
#include "pfa/pfafs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Held by ozm_tempnam for its whole run, because it rewrites process-wide environment variables;
// two overlapping calls could otherwise save and restore each other's values.
std::mutex tempnam_lock;

// Reduces the last component after the prefix; true when something had to change.
bool clean_last_component(std::string& name, size_t prefix_length) {
    const size_t slash = name.find_last_of('/');
    // The prefix keeps its own spelling, as cleaning starts behind it. With "/tmp/ABcD.x" and a
    // prefix of 2 bytes, the slash is at 4 and start is 7, so the result is "/tmp/ABcd_x".
    const size_t start = (slash == std::string::npos ? 0 : slash + 1) + prefix_length;
    bool changed = false;
    for (size_t i = start; i < name.size(); ++i) {
        char& c = name[i];
        char cleaned = c;
        // A dash is allowed further on but not as the first character of the component, where
        // command-line tools would take the name for an option. A prefix already fills that place,
        // hence the test for length 0.
        if (i == start && c == '-' && prefix_length == 0) {
            cleaned = '_';
        } else if (c >= 'A' && c <= 'Z') {
            cleaned = static_cast<char>(c - 'A' + 'a');
        } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            cleaned = '_';
        }
        changed |= cleaned != c;
        c = cleaned;
    }
    return changed;
}

// The length comes from the lead byte alone and the bytes after it are not looked at, so a caller
// has to keep the result within its text.
size_t char_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (btk_unicode_enabled()) {
        return lead >= 0xE0 ? 3 : 2;
    }
    return lead == 0x8F ? 3 : 2;
}

// Maps unit by unit, so the result has exactly as many units as the text.
std::u16string map_case(const char16_t* text, uint32_t (*map)(uint32_t)) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = static_cast<char16_t>(map(c));
    }
    return out;
}

// Points the temporary-folder variables that are set at the asked folder for one call and puts
// them back after it. TMP as asked; TMPDIR and TEMP too, which this runtime's tempnam reads before
// the folder it is given.
class TempFolderVariables {
public:
    // A null directory leaves the environment alone, and kept_ stays empty so the destructor has
    // nothing to put back. Variables that are not set are not created, which is why plain
    // reassignment is enough to restore.
    explicit TempFolderVariables(const char* directory) {
        if (directory == nullptr) {
            return;
        }
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            if (const char* value = btk_getenv(name)) {
                // The old value has to be copied before the putenv that replaces it.
                kept_.push_back(std::string(name) + "=" + value);
                btk_putenv((std::string(name) + "=" + directory).c_str());
            }
        }
    }
    ~TempFolderVariables() {
        for (const std::string& assignment : kept_) {
            btk_putenv(assignment.c_str());
        }
    }
    TempFolderVariables(const TempFolderVariables&) = delete;
    TempFolderVariables& operator=(const TempFolderVariables&) = delete;

private:
    std::vector<std::string> kept_;
};

} // namespace

extern "C" {

int pfa_stdio_fclose(pfa* file) {
    // The call gets the address of this function's own parameter, so the caller's pointer is not
    // cleared and must not be used after a successful close.
    return pfa_dispose(&file) == PFA_OK ? 0 : -1;
}

size_t pfa_stdio_fread(void* buffer, size_t size, size_t count, pfa* file) {
    const size_t wanted = size * count;
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < wanted) {
        // The file layer counts in int32_t, so a large request goes in pieces of at most 1 << 30
        // bytes. A short piece does not end the loop; a failure or a piece of 0 bytes does, and
        // what was read before it is still returned.
        const auto piece = static_cast<int32_t>(std::min<size_t>(wanted - done, 1 << 30));
        int32_t got = 0;
        if (pfa_read_file(file, piece, &got, bytes + done) != PFA_OK || got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

int pfa_stdio_fseek(pfa* file, int64_t offset, int origin) {
    int64_t position = 0;
    switch (origin) {
    case 0:
        return pfa_set_file_position(file, offset) == PFA_OK ? 0 : -1;
    case 1:
        if (pfa_get_file_position(file, &position) != PFA_OK) {
            return -1;
        }
        return pfa_set_file_position(file, position + offset) == PFA_OK ? 0 : -1;
    // The end is reached by a real seek, and its position is then read to add the offset, usually
    // a negative one. If a later step fails, the file is left at the end.
    case 2:
        if (pfa_seek_end(file) != PFA_OK) {
            return -1;
        }
        if (offset == 0) {
            return 0;
        }
        if (pfa_get_file_position(file, &position) != PFA_OK) {
            return -1;
        }
        return pfa_set_file_position(file, position + offset) == PFA_OK ? 0 : -1;
    default:
        return -1;
    }
}

size_t pfa_stdio_fwrite(const void* buffer, size_t size, size_t count, pfa* file) {
    const size_t total = size * count;
    const auto* bytes = static_cast<const char*>(buffer);
    for (size_t done = 0; done < total;) {
        const auto piece = static_cast<int32_t>(std::min<size_t>(total - done, 1 << 30));
        // A failed write is reported, so that an image writer does not keep a truncated file.
        if (pfa_write_file(file, piece, bytes + done) != PFA_OK) {
            return 0;
        }
        done += static_cast<size_t>(piece);
    }
    return total;
}

char* ct_tempnam(const char* directory, const char* prefix) {
    return btk_tempnam(directory, prefix);
}

int ozm_tempnam(const char* directory, const char* prefix, const char* suffix, char* out) {
    if (out == nullptr) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(tempnam_lock);
    const TempFolderVariables asked(directory);
    // Needed by the cleaning step, which must not alter the caller's prefix.
    const size_t prefix_length = prefix != nullptr ? std::strlen(prefix) : 0;
    for (int attempt = 0; attempt < 1024; ++attempt) {
        char* drawn = btk_tempnam(directory, prefix);
        if (drawn == nullptr) {
            continue;
        }
        std::string name = drawn;
        std::free(drawn);
        // Cleaning can turn two drawn names into one, as "aB" and "ab" both give "ab". The
        // exclusive create below therefore decides whether the name is free, not the drawing.
        clean_last_component(name, prefix_length);
        if (suffix != nullptr) {
            name += suffix;
        }
        // At most 259 bytes pass, which with the terminator fills the caller's 260. The suffix is
        // counted, as it was added before this test.
        if (name.size() >= 260) {
            continue;
        }
        // Taken only when this call creates it: no other process can pick the same name between.
        const int fd = pfa_c_open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd >= 0) {
            // Just the descriptor is closed. The empty file stays to hold the name, and removing
            // it is up to the caller.
            btk_close(fd);
            std::memcpy(out, name.c_str(), name.size() + 1);
            return 1;
        }
    }
    return 0;
}

int ct_memset(void* buffer, size_t length, int byte) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (size_t done = 0; done < length;) {
        // Fills in pieces of 65535 bytes: a length of 70000 takes one full piece and one of 4465.
        const size_t piece = std::min<size_t>(length - done, 65535);
        std::memset(bytes + done, byte, piece);
        done += piece;
    }
    return byte;
}

void truncate_to_format_precision(const char* format, char* text) {
    const char* p = format;
    // Steps over "%%", which prints a percent sign and converts nothing: in "100%% %.3s" the
    // search goes on to "%.3s".
    while ((p = std::strchr(p, '%')) != nullptr && p[1] == '%') {
        p += 2;
    }
    if (p == nullptr) {
        return;
    }
    const char* end = std::strchr(p, 's');
    const char* dot = std::strchr(p, '.');
    // A dot behind the 's' belongs to the following text, as in "%s.txt", so there is no precision
    // and the text stays whole.
    if (end == nullptr || dot == nullptr || dot > end) {
        return;
    }
    const size_t precision = std::strtoul(dot + 1, nullptr, 10);
    const size_t length = std::strlen(text);
    if (length <= precision) {
        return;
    }
    // Moves on by whole characters while they fit. For a one-byte character followed by a two-byte
    // one and precision 2, keep becomes 1, the next end would be 3, and the cut falls after the
    // first character.
    size_t keep = 0;
    while (keep < length) {
        const size_t next = keep + char_length(static_cast<unsigned char>(text[keep]));
        if (next > precision) {
            break;
        }
        keep = next;
    }
    // A first character longer than the precision is kept whole.
    if (keep == 0) {
        // The minimum keeps the terminator inside the text when its only character is incomplete.
        keep = std::min(length, char_length(static_cast<unsigned char>(text[0])));
    }
    text[keep] = 0;
}

int ct_wcsupr(const char16_t* text, char16_t* out) {
    // The mapping works on a copy, so `out` may be the same buffer as `text`. It needs room for
    // the text and its terminator, which is copied too.
    const std::u16string upper = map_case(text, btk_towupper);
    std::copy(upper.begin(), upper.end() + 1, out);
    return 1;
}

int ct_wcslwr(const char16_t* text, char16_t* out) {
    const std::u16string lower = map_case(text, btk_towlower);
    std::copy(lower.begin(), lower.end() + 1, out);
    return 1;
}

uint32_t ct_towlower_call(uint32_t c) {
    return btk_towlower(c);
}

int cmp_text_bytes(const char* left, const char* right) {
    const int c = std::strcmp(left, right);
    return (c > 0) - (c < 0);
}

int64_t pfafs_get_attributes(const char16_t* path) {
    const uint32_t attributes = btk_GetFileAttributesW(path);
    // Widening to 64 bits keeps -1 apart from real attribute values, including those with the top
    // bit set.
    return attributes == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(attributes);
}

int pfafs_volume_info(const char16_t* root, char16_t* volume_name, char16_t* file_system) {
    if (root == nullptr || root[0] == 0 || root[1] != u':') {
        return 0;
    }
    drive_info drive{};
    // Here 0 means success. On failure both output buffers are left untouched.
    if (get_win32_drive_info(static_cast<char>(root[0]), &drive, 1) != 0) {
        return 0;
    }
    btk::u16::copy(volume_name, 260, btk::u16::from_utf8(drive.volume));
    btk::u16::copy(file_system, 32, btk::u16::from_utf8(drive.file_system));
    return 1;
}

} // extern "C"
