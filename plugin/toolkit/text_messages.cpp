// The message calls of CKRZ_Text over the host's message area.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <string>
#include <vector>

namespace {

constexpr std::size_t key_chars = 80;
constexpr std::size_t narrow_key_bytes = 81;

// The message key as the host takes it: at most 80 characters, multibyte.
std::string host_key(std::u16string_view prefix, std::u16string_view key) {
    std::u16string joined(prefix);
    joined.append(key);
    char16_t cut[key_chars + 1];
    btk::u16::copy(cut, key_chars + 1, joined);
    char narrow[narrow_key_bytes];
    CKRZ_Text::ToNarrow(narrow, cut, sizeof narrow);
    return narrow;
}

void host_file(OzmFileName file, const char16_t* name) {
    btk::u16::copy(file, 32, btk::u16::view(name));
}

} // namespace

int CKRZ_Text::MessageToBuffer(const char16_t* key, const char16_t* file, const char16_t* prefix,
                               char16_t* out, std::size_t size) {
    btk::u16::copy(out, size, btk::u16::view(key));
    OzmFileName name;
    host_file(name, file);
    OzmLine line = u"";
    std::string prefixed = host_key(btk::u16::view(prefix), btk::u16::view(key));
    int status = OzmMessageToBuffer(line, name, prefixed.c_str(), nullptr);
    if (status != 0 && status != -32) {
        std::string bare = host_key(u"", btk::u16::view(key));
        status = OzmMessageToBuffer(line, name, bare.c_str(), nullptr);
        if (status != 0) {
            return status;
        }
    }
    btk::u16::copy(out, size, btk::u16::view(line));
    return 0;
}

void CKRZ_Text::MessageDisplay(const char16_t* key_or_text, const char16_t* file) {
    OzmFileName name;
    host_file(name, file);
    std::string key = host_key(btk::u16::view(g_szMsgPrefix), btk::u16::view(key_or_text));
    OzmLine line = u"";
    int found = OzmMessageToBuffer(line, name, key.c_str(), nullptr);
    if (found == 0 || found == -32) {
        OzmMessageDisplay(name, key.c_str(), nullptr);
        return;
    }
    std::string literal_key = host_key(btk::u16::view(g_szMsgPrefix), u"allg_Stringausgabe %0s");
    std::u16string_view text = btk::u16::view(key_or_text);
    std::vector<char> converted(text.size() * 3 + 1);
    ToNarrow(converted.data(), key_or_text, converted.size());
    OzmMessageDisplay(name, literal_key.c_str(), converted.data(), nullptr);
    OzmMessageClear();
}

int CKRZ_Text::MessageToBufferEx(char16_t* out, const char16_t* file, const char16_t* key,
                                 const char16_t* arg) {
    if (btk::u16::length(key) > 81) {
        return -2;
    }
    char16_t name[40];
    btk::u16::copy(name, sizeof name / sizeof name[0], btk::u16::view(file));
    OzmLine line = u"";
    std::string narrow_key = host_key(u"", btk::u16::view(key));
    int status = OzmMessageToBuffer(line, name, narrow_key.c_str(), arg, nullptr);
    btk::u16::copy(out, 256, status == 0 ? btk::u16::view(line) : btk::u16::view(key));
    return status;
}

int CKRZ_Text::MessageDisplayKey(const char16_t* file, const char16_t* prefix, const char16_t* key,
                                 const void* arg1, const void* arg2) {
    if (btk::u16::length(key) > 81) {
        return -2;
    }
    OzmFileName name;
    host_file(name, file);
    std::string narrow_key = host_key(btk::u16::view(prefix), btk::u16::view(key));
    // The argument list ends at the first null, so a missing first argument ends it.
    return OzmMessageDisplay(name, narrow_key.c_str(), arg1, arg1 ? arg2 : nullptr, nullptr);
}

int CKRZ_Text::MessageStringRead(char16_t* out, int count) {
    std::vector<char16_t> text(static_cast<std::size_t>(count > 0 ? count : 1) + 1, 0);
    int status = OzmMessageStringRead(count, text.data());
    if (status == 0 && count > 0) {
        btk::u16::copy(out, static_cast<std::size_t>(count), btk::u16::view(text.data()));
    }
    return status;
}
