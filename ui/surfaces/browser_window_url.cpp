// The names a BrowserWindow may load: "about:blank" and local "file:" names, nothing else.
#include "ui/surfaces/browser_window_api.h"

#include <string_view>

namespace {

// Decides whether a URL is about:blank or a file: name that can be opened, and turns a path back
// into such a URL. ui_browser_check_url first refuses anything but printable ASCII, which is what
// lets the helpers narrow each char16_t to char without loss. It then strips the scheme and
// authority and hands the rest to DecodePath, which undoes the escapes before it judges the path.
// A refusal returns the result as it was first constructed.
char Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char(c - u'A' + 'a') : char(c);
}

// Whether the text begins with the ASCII prefix, without regard to case; the prefix is lower case.
bool StartsWithFolded(std::u16string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Well-formed UTF-8 without overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(std::string_view bytes) {
    // The lead byte gives the length and the first bits, and each following byte adds six more: E2
    // 82 AC gives 0x20AC. The index moves on by whole sequences.
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        size_t length = 0;
        uint32_t value = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            value = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            value = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            value = b & 0x07;
        } else {
            return false;
        }
        // Checked before the following bytes are read, so a sequence cut off at the end is refused
        // instead of read past.
        if (i + length > bytes.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // Catches what the lead byte alone does not show: E0 80 AF decodes to 0x2F, below the
        // 0x800 that three bytes must reach.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The decoded path of the part after the authority; empty when refused.
std::string DecodePath(std::u16string_view part) {
    std::string bytes;
    for (size_t i = 0; i < part.size(); ++i) {
        const char16_t c = part[i];
        if (c != u'%') {
            bytes.push_back(char(c));
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused, while "%41" gives 4
        // * 16 + 1 = 65, the letter A.
        const int high = i + 2 < part.size() ? HexValue(part[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(part[i + 2]) : -1;
        if (low < 0) {
            return {};
        }
        bytes.push_back(char(high * 16 + low));
        i += 2;
    }
    // An accepted path starts with "/" and so is not empty, which leaves the empty string free to
    // mean refusal.
    if (bytes.empty() || bytes[0] != '/' || !IsUtf8(bytes)) {
        return {};
    }
    // Every part between separators ("\" counts as one) must be a plain name.
    size_t start = 1;
    // Runs on the decoded bytes, so escaped dots, separators and control characters are judged
    // like plain ones: "/a/%2E%2E/b" has become "/a/../b" and is refused at its second piece. The
    // index goes one past the end so that the last piece is checked too.
    for (size_t i = 1; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size() || bytes[i] == '/' || bytes[i] == '\\';
        if (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x20 || b == 0x7F) {
                return {};
            }
        }
        if (end) {
            const std::string_view piece(bytes.data() + start, i - start);
            if (piece == "." || piece == "..") {
                return {};
            }
            start = i + 1;
        }
    }
    return bytes;
}

} // namespace

ui_browser_url ui_browser_check_url(std::u16string_view url) {
    ui_browser_url result;
    // A URL is ASCII without blanks: anything else must come escaped.
    for (const char16_t c : url) {
        if (c <= u' ' || c >= 0x7F) {
            return result;
        }
    }
    // The length test makes the prefix match an exact one, so "about:blank#x" is not taken as
    // blank.
    if (url.size() == 11 && StartsWithFolded(url, "about:blank")) {
        result.kind = ui_browser_url_kind::blank;
        return result;
    }
    if (!StartsWithFolded(url, "file:")) {
        return result;
    }
    std::u16string_view rest = url.substr(5);
    // Only a literal "?" or "#" is refused; an escaped one, such as "%3F", is decoded later as
    // part of the name.
    if (rest.find_first_of(u"?#") != std::u16string_view::npos) {
        return result;
    }
    if (rest.substr(0, 2) == u"//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find(u'/');
        if (slash == std::u16string_view::npos) {
            return result;
        }
        const std::u16string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && StartsWithFolded(host, "localhost"))) {
            return result;
        }
        rest.remove_prefix(slash);
    }
    std::string path = DecodePath(rest);
    if (!path.empty()) {
        result.kind = ui_browser_url_kind::file;
        result.path = std::move(path);
    }
    return result;
}

ui_browser_url ui_browser_check_url(const char16_t* url) {
    return url != nullptr ? ui_browser_check_url(std::u16string_view(url)) : ui_browser_url{};
}

std::u16string ui_browser_file_url(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::u16string url = u"file://";
    for (const char c : path) {
        // Unsigned, because a negative char would give a negative index into kHex below.
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) {
            url.push_back(char16_t(b));
        } else {
            url.push_back(u'%');
            url.push_back(char16_t(kHex[b >> 4]));
            url.push_back(char16_t(kHex[b & 15]));
        }
    }
    return url;
}
