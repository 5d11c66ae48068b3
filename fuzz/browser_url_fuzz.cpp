// The names a BrowserWindow may load. The input is the name, each byte one UTF-16 unit, and also read
// as UTF-16 pairs; whatever is accepted must be "about:blank" or a local, absolute, decoded path with
// no "." or ".." part, no NUL or control character and valid UTF-8, and its file URL must check back
// to the same path.
#include "ui/surfaces/browser_window_api.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > bytes.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

bool Folded(std::u16string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i];
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != char16_t(prefix[i])) {
            return false;
        }
    }
    return true;
}

void Check(const std::u16string& url) {
    const ui_browser_url checked = ui_browser_check_url(url);
    switch (checked.kind) {
    case ui_browser_url_kind::refused:
        return;
    case ui_browser_url_kind::blank:
        if (url.size() != 11 || !Folded(url, "about:blank")) {
            std::abort();
        }
        return;
    case ui_browser_url_kind::file:
        break;
    }
    const std::string& path = checked.path;
    if (!Folded(url, "file:") || url.find_first_of(u"?#") != std::u16string::npos || path.empty() ||
        path[0] != '/' || !IsUtf8(path)) {
        std::abort();
    }
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            std::abort();
        }
    }
    const std::string padded = "/" + path + "/";
    for (const char* part : {"/./", "/../", "\\.\\", "\\..\\", "/.\\", "/..\\", "\\./", "\\../"}) {
        if (padded.find(part) != std::string::npos) {
            std::abort();
        }
    }
    const ui_browser_url again = ui_browser_check_url(ui_browser_file_url(path));
    if (again.kind != ui_browser_url_kind::file || again.path != path) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(std::u16string(data, data + size));
    std::u16string pairs;
    for (size_t i = 0; i + 1 < size; i += 2) {
        pairs.push_back(char16_t(data[i] | data[i + 1] << 8));
    }
    Check(pairs);
    return 0;
}
