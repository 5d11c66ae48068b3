/*
 * Turns a name written in a document into a path joined to a base directory. The order matters:
 * percent escapes are decoded once, the decoded text is checked, and then backslashes become
 * slashes and the base goes in front. So "%2e%2e/x" is checked as "../x" and refused.
 */
#include "ui/native/html/resolve.h"

#include "ui/native/html/html_internal.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstring>
#include <string>

namespace {


std::string percent_decoded(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) {
        int high = -1;
        int low = -1;
        if (*p == '%' && (high = ui_html::hex_value(p[1])) >= 0 && (low = ui_html::hex_value(p[2])) >= 0) {
            out += char(high * 16 + low);
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

bool refused(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/' || name[0] == '\\') {
        return true;
    }
    const size_t separator = name.find_first_of("/\\");
    // npos is the largest size_t, so without a separator a colon anywhere refuses the name, and
    // without a colon the test fails. "c:x" is refused, "a/b:c" goes on to the next check.
    if (name.find(':') < separator) {
        return true;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

char* _ui_html_resolve_name(const char* base_dir, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    std::string decoded = percent_decoded(name);
    if (refused(decoded)) {
        return nullptr;
    }
    for (char& c : decoded) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string result = (base_dir != nullptr && *base_dir) ? std::string(base_dir) + "/" + decoded : decoded;
    char* out = static_cast<char*>(getmem(int32_t(result.size() + 1)));
    if (out != nullptr) {
        std::memcpy(out, result.c_str(), result.size() + 1);
    }
    return out;
}
