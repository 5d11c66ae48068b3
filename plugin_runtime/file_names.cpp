#include "plugin_runtime/file_names.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "pfa/name_find.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class C> bool is_name_separator(C c) {
    return c == C('\\') || c == C('/');
}

} // namespace

extern "C" {

int path_split_version(const char* name, char* out) {
    std::strcpy(out, name);
    const size_t length = std::strlen(out);
    if (length > 0 && is_name_separator(out[length - 1])) {
        out[length - 1] = '\0';
        return 0;
    }
    char* base = out;
    for (char* p = out; *p != '\0'; ++p) {
        if (is_name_separator(*p)) {
            base = p + 1;
        }
    }
    char* dot = std::strrchr(base, '.');
    if (dot == nullptr || dot[1] == '\0' || std::strspn(dot + 1, "0123456789") != std::strlen(dot + 1)) {
        return 0;
    }
    const int version = std::atoi(dot + 1);
    *dot = '\0';
    return version;
}

int path_split_parts(const char16_t* path, char16_t* directory, char16_t* base, char16_t* extension) {
    const std::u16string text(path);
    size_t name_at = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_name_separator(text[i])) {
            name_at = i + 1;
        }
    }
    const size_t dot = text.find(u'.', name_at + 1);
    const size_t base_end = dot == std::u16string::npos ? text.size() : dot;
    const std::u16string parts[3] = {text.substr(0, name_at), text.substr(name_at, base_end - name_at),
                                     text.substr(base_end)};
    char16_t* outs[3] = {directory, base, extension};
    for (int i = 0; i < 3; ++i) {
        std::copy(parts[i].begin(), parts[i].end(), outs[i]);
        outs[i][parts[i].size()] = u'\0';
    }
    return 0;
}

void size_to_text(uint64_t size, char* out) {
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = kKilo * kKilo;
    constexpr uint64_t kGiga = kMega * kKilo;
    const unsigned long n = static_cast<unsigned long>(size);
    if (size < kKilo) {
        btk_sprintf(out, "%lu bytes", n);
    } else if (size < kMega) {
        btk_sprintf(out, "%lu Kbytes", n / kKilo);
    } else if (size >= kGiga) {
        btk_sprintf(out, "%lu Gbytes", n / kGiga);
    } else {
        btk_sprintf(out, "%lu Mbytes", n / kMega);
    }
}

int parse_filename_buffer_w(const char16_t* name, char16_t* location, char16_t* base, char16_t* extension,
                            char16_t* version) {
    parse_filename_buffer(name, location, base, extension, version);
    return 1;
}

} // extern "C"
