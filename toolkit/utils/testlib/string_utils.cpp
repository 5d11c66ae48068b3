#include "toolkit/utils/testlib/string_utils.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/arrays/arrays.h"
#include "toolkit/utils/local_calls.h"
#include "toolkit/utils/testlib/test_log.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kReadChars = 80;

int upper(char c) {
    return std::toupper(static_cast<unsigned char>(c));
}

// Compares at most `limit` characters (all when negative) by their upper-case forms.
int compare_nocase(const char* a, const char* b, long limit) {
    for (long i = 0; limit < 0 || i < limit; ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        }
        if (a[i] == 0) {
            return 0;
        }
    }
    return 0;
}

char* case_copy(const char* source, char* out, bool to_upper) {
    size_t i = 0;
    for (; source[i] != 0; ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        out[i] = static_cast<char>(to_upper ? std::toupper(c) : std::tolower(c));
    }
    out[i] = 0;
    return out;
}

} // namespace

namespace testlib {

std::string narrow(const char16_t* wide) {
    if (wide == nullptr) {
        return {};
    }
    int length = 0;
    OzmWstringLength(wide, &length);
    // Up to 4 bytes per wide character.
    std::string out(static_cast<size_t>(length) * 4 + 1, '\0');
    OzmWstringToString(out.data(), wide);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::u16string widen(const char* text) {
    // A multibyte text never needs more wide units than it has bytes.
    std::u16string out(std::strlen(text) + 1, u'\0');
    OzmStringToWstring(out.data(), text);
    int length = 0;
    OzmWstringLength(out.c_str(), &length);
    out.resize(static_cast<size_t>(length));
    return out;
}

} // namespace testlib

extern "C" {

int64_t OzmUtilTime(int64_t* out) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (out) {
        *out = now;
    }
    return now;
}

const char* OzmUtilCtime(const int64_t* time) {
    if (!time || *time < 0) {
        return nullptr;
    }
    const std::time_t when = static_cast<std::time_t>(*time);
    return std::ctime(&when);
}

int OzmUtilStrcmpNocase(const char* a, const char* b) {
    return compare_nocase(a, b, -1);
}

int OzmUtilStrncmpNocase(const char* a, const char* b, int count) {
    return compare_nocase(a, b, static_cast<long>(count) + 1);
}

char* OzmUtilStrToUpper(const char* source, char* out) {
    return case_copy(source, out, true);
}

char* OzmUtilStrToLower(const char* source, char* out) {
    return case_copy(source, out, false);
}

int OzmUtilStrcpy(char* out, const char* source) {
    if (!out) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memmove(out, source, std::strlen(source) + 1);
    return OZM_TK_NO_ERROR;
}

int OzmUtilStrcat(char* out, const char* source) {
    if (!out) {
        return OZM_TK_BAD_INPUTS;
    }
    std::strcat(out, source);
    return OZM_TK_NO_ERROR;
}

int OzmUtilStrncpy(char* out, const char* source, int count) {
    if (!out || !source || count <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    int i = 0;
    for (; i < count && source[i] != 0; ++i) {
        out[i] = source[i];
    }
    for (; i < count; ++i) {
        out[i] = 0;
    }
    return OZM_TK_NO_ERROR;
}

int OzmUtilWideStrcmp(const char16_t* a, const char16_t* b) {
    int result = 0;
    OzmWstringCmp(a, b, -1, &result);
    return result;
}

int OzmUtilWideStrcmpNocase(const char16_t* a, const char16_t* b) {
    return OzmUtilStrcmpNocase(testlib::narrow(a).c_str(), testlib::narrow(b).c_str());
}

int OzmUtilWideStrncmpNocase(const char16_t* a, const char16_t* b, int count) {
    return OzmUtilStrncmpNocase(testlib::narrow(a).c_str(), testlib::narrow(b).c_str(), count);
}

char16_t* OzmUtilWideStrcpy(char16_t* out, const char16_t* source) {
    OzmWstringCpy(source, out, -1);
    return out;
}

int OzmUtilWideStrlen(const char16_t* text) {
    int length = 0;
    OzmWstringLength(text, &length);
    return length;
}

char16_t* OzmUtilWideStrcat(char16_t* out, const char16_t* source) {
    OzmWstringCat(source, out, -1);
    return out;
}

int OzmUtilStrWstrCmp(const char* text, const char16_t* wide) {
    return OzmUtilWideStrcmp(testlib::widen(text).c_str(), wide);
}

int OzmUtilStrWstrncmpNocase(const char* text, const char16_t* wide, int count) {
    const std::string head(text, strnlen(text, count > 0 ? static_cast<size_t>(count) : 0));
    return OzmUtilWideStrncmpNocase(testlib::widen(head.c_str()).c_str(), wide, count);
}

char16_t* OzmUtilWideStrcatStr(char16_t* out, const char* text) {
    return OzmUtilWideStrcat(out, testlib::widen(text).c_str());
}

char* OzmUtilStrcatWstr(char* out, const char16_t* wide) {
    std::strcat(out, testlib::narrow(wide).c_str());
    return out;
}

int OzmUtilWideStrPrintPadded(const char16_t* text, int width) {
    char format[32];
    std::snprintf(format, sizeof format, "%%-%ds", width);
    OzmPrintf(format, testlib::narrow(text).c_str());
    return 0;
}

int OzmUtilWstringArrayToFile(OzmArray strings, const char16_t* file_name) {
    FILE* file = tk_test_marked_open(testlib::narrow(file_name).c_str(), "w");
    if (!file) {
        return OZM_TK_CANT_WRITE;
    }
    int size = 0;
    const int status = OzmArraySizeGet(strings, &size);
    tk_test_call_report("OzmArraySizeGet", "OzmUtilWstringArrayToFile", status, status != 0);
    if (status != 0) {
        btk_fclose(file);
        return status;
    }
    for (int i = 0; i < size; ++i) {
        const std::string line = testlib::narrow(static_cast<char16_t**>(strings)[i]) + "\n";
        btk_fputs(line.c_str(), file);
    }
    btk_fclose(file);
    return OZM_TK_NO_ERROR;
}

int OzmUtilFileToWstringArray(const char16_t* file_name, OzmArray* strings) {
    FILE* file = tk_test_marked_open(testlib::narrow(file_name).c_str(), "r");
    if (!file) {
        return OZM_TK_CANT_OPEN;
    }
    char line[kReadChars + 1];
    bool first = true;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // The writer above marks its files as UTF-8; the mark is no part of the first string.
        const char* text = line;
        if (first && std::strncmp(line, "\xEF\xBB\xBF", 3) == 0) {
            text += 3;
        }
        first = false;
        std::u16string wide = testlib::widen(text);
        char16_t* one[] = {wide.data()};
        const int status = OzmWstringArrayObjectAdd(strings, -1, 1, one);
        tk_test_call_report("OzmWstringArrayObjectAdd", "OzmUtilFileToWstringArray", status, status != 0);
        if (status != 0) {
            btk_fclose(file);
            return status;
        }
    }
    btk_fclose(file);
    return OZM_TK_NO_ERROR;
}
}
