#include "pfa/pfa_line_ends.h"

#include "pfa/pfa_file.h"
#include "pfa/pfa_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kFirstLineSize = 256;
constexpr int32_t kCopyBlock = 32768;

bool LineStartsWith(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

bool EndsWithCrLf(const char* text) {
    const size_t length = std::strlen(text);
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

// Copies the bytes without the CR of each CR LF pair; a CR that ends a block
// waits for the next block's first byte.
int32_t CopyDroppingCr(pfa* source, pfa* destination) {
    std::vector<char> in(size_t(kCopyBlock) + 1);
    std::vector<char> out;
    out.reserve(size_t(kCopyBlock) + 1);
    bool pending_cr = false;
    int32_t status = PFA_OK;
    for (;;) {
        int32_t count = 0;
        const int32_t rc = pfa_read_file_low(source, kCopyBlock, &count, in.data(), 0);
        if (rc != PFA_OK || count <= 0) {
            status = rc == PFA_EOF || rc == PFA_OK ? PFA_OK : rc;
            break;
        }
        out.clear();
        for (int32_t i = 0; i < count; ++i) {
            const char c = in[size_t(i)];
            if (pending_cr && c != '\n') {
                out.push_back('\r');
            }
            pending_cr = c == '\r';
            if (!pending_cr) {
                out.push_back(c);
            }
        }
        if (!out.empty() &&
            (status = pfa_write_file(destination, int32_t(out.size()), out.data())) != PFA_OK) {
            break;
        }
    }
    if (pending_cr && status == PFA_OK) {
        status = pfa_write_file(destination, 1, "\r");
    }
    return status;
}

} // namespace

int pfa_file_kind_from_header(pfa* file, int32_t* status, char* tag) {
    tag[0] = '\0';
    char line[kFirstLineSize] = {};
    int32_t count = 0;
    *status = pfa_read_file_low(file, 80, &count, line, '\n');
    if (*status != 0) {
        return 0;
    }
    line[std::clamp<int32_t>(count, 0, 80)] = '\0';
    int kind = 0;
    if (LineStartsWith(line, "#UGC")) {
        // The ninth field, behind the version and five numbers; a line without them has no tag.
        if (std::sscanf(line, "%*s %*s %*d %*d %*d %*d %*d %*d %4s", tag) != 1) {
            tag[0] = '\0';
        }
        if (EndsWithCrLf(line)) {
            kind = 1;
        } else {
            // The product banner tells when the first line does not.
            while (pfa_read_file_low(file, 161, &count, line, '\n') == 0 && count > 0) {
                line[std::clamp<int32_t>(count, 0, 161)] = '\0';
                if (LineStartsWith(line, "#Ozm/ENGINEER")) {
                    kind = EndsWithCrLf(line) ? 1 : 0;
                    break;
                }
            }
        }
    }
    (void)pfa_rewind(file); // a file that cannot be rewound fails its next read
    return kind;
}

int copy_converting_line_ends(pfa* source, pfa* destination, int32_t* status, char* kind) {
    *status = pfa_fopen_mb(source, PFA_VERS_AS_NAMED, "rb");
    if (*status != PFA_OK) {
        return 0;
    }
    char tag[5] = {};
    const int needs_conversion = pfa_file_kind_from_header(source, status, tag);
    if (kind != nullptr) {
        std::memcpy(kind, tag, sizeof(tag));
    }
    if (!needs_conversion) {
        (void)pfa_close(source); // opened for reading only
        return 0;
    }
    *status = pfa_set_next_version(destination);
    if (*status == PFA_OK) {
        *status = pfa_fopen_mb(destination, PFA_VERS_AS_NAMED, "wb");
    }
    if (*status != PFA_OK) {
        (void)pfa_close(source); // opened for reading only
        return 0;
    }
    *status = CopyDroppingCr(source, destination);
    (void)pfa_close(source); // opened for reading only
    const int32_t closed = pfa_close(destination);
    if (*status == PFA_OK) {
        *status = closed;
    }
    return 1;
}
