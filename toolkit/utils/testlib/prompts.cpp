#include "toolkit/utils/testlib/prompts.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr int kPromptChars = 260;
constexpr int kAnswerChars = 4;

// A failed read is expected (the user may just press Enter): it takes the default.
template <class T, class Read>
int number_get(const char* call, const char* caller, Read read, const T* default_value, T* value) {
    T number{};
    const int status = read(&number);
    tk_test_call_report(call, caller, status, 0);
    if (status == 0) {
        *value = number;
        return 1;
    }
    if (default_value) {
        *value = *default_value;
        return 1;
    }
    return 0;
}

} // namespace

extern "C" {

void OzmUtilMsgPrint(const char* word, const char* key, void* a1, void* a2, void* a3, void* a4, void* a5,
                     void* a6, void* a7, void* a8, void* a9, void* a10) {
    const std::u16string file = testlib::widen((std::string(word) + "_msg.txt").c_str());
    // The message's own status is no concern of a prompt.
    OzmMessageDisplay(file.c_str(), key, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

int OzmUtilIntGet(const int* range, const int* default_value, int* value) {
    return number_get(
        "OzmMessageIntegerRead", "OzmUtilIntGet",
        [&](int* read) { return OzmMessageIntegerRead(range, read); }, default_value, value);
}

int OzmUtilDoubleGet(const double* range, const double* default_value, double* value) {
    return number_get(
        "OzmMessageDoubleRead", "OzmUtilDoubleGet",
        [&](double* read) { return OzmMessageDoubleRead(range, read); }, default_value, value);
}

int OzmUtilStringGet(char16_t* text, const char16_t* default_text, int max_length) {
    char16_t read[kPromptChars] = {};
    const int status = OzmMessageStringRead(std::clamp(max_length, 0, kPromptChars - 1), read);
    tk_test_call_report("OzmMessageStringRead", "OzmUtilStringGet", status, 0);
    // An empty answer takes the default, as the host's read does.
    if (status == 0 && read[0] != 0) {
        OzmWstringCpy(read, text, -1);
        return 1;
    }
    if (default_text) {
        OzmWstringCpy(default_text, text, -1);
        return 1;
    }
    return 0;
}

int OzmUtilYesnoGet(const char16_t* default_text) {
    for (;;) {
        char16_t answer[kPromptChars] = {};
        const bool read = OzmUtilStringGet(answer, nullptr, kAnswerChars) == 1;
        if (!read && default_text) {
            OzmWstringCpy(default_text, answer, -1);
        }
        const std::string text = testlib::narrow(answer);
        const int first = text.empty() ? 0 : std::toupper(static_cast<unsigned char>(text[0]));
        if (first == 'Y') {
            return 1;
        }
        if (first == 'N') {
            return 0;
        }
        // Without an answer and without a usable default nobody is there to ask again.
        if (!read) {
            return 0;
        }
        OzmUtilMsgPrint("gen", "UTIL Please answer Y or N : ", nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}
}
