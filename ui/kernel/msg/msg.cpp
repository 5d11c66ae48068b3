/*
 * Formats the toolkit's messages, decides who may see them and writes them to the error stream.
 * Errors, information and debug lines each pass their own gate and then meet in _ui_msg_output,
 * which applies the rule for user audiences and prints. The switches come from the environment,
 * are read on first use and are kept in one shared settings object together with the list of
 * expected words. Errors go further: they can reach a listener, raise an exception or end the
 * process, depending on those switches and on whether an application error has been seen.
 */
#include "ui/kernel/msg/msg.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "msgcat/msg.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/msg/detail/msg_settings.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr ui_hidden_name kLevelSwitch = ui_hide("UI_MSG_LEVELS");
constexpr ui_hidden_name kAudienceSwitch = ui_hide("UI_MSG_AUDIENCE");
constexpr ui_hidden_name kFatalSwitch = ui_hide("UI_MSG_FATAL");
constexpr ui_hidden_name kExpectSwitch = ui_hide("UI_MSG_EXPECT");

constexpr uint32_t kInfoBit = 1;
constexpr uint32_t kErrorBit = 2;
// The upper 16 bits are debug categories, so they never overlap the two bits above.
constexpr uint32_t kDebugBits = 0xFFFF0000u;
constexpr size_t kMaxItem = 40;
constexpr size_t kMaxExpected = 256;

// The initial values are what applies when no switch is set, and also what ui_msg_forget_settings
// returns to.
struct Settings {
    bool read = false;
    int audience = UI_MSG_USER;
    uint32_t mask = kInfoBit | kErrorBit;
    bool raise = false;
    int fatal_audience = UI_MSG_USER;
    // Separate from read, because the expected words are fetched only when the first message is
    // about to be printed.
    bool expected_read = false;
    std::vector<std::string> expected;
};

Settings settings;
// Stays 1 after an application-level error until _ui_msg_reset or ui_msg_forget_settings clears
// it.
int sticky_application_error = 0;
// False while a continued message is still open; its parts then share one working copy of the
// expected words.
bool previous_ended = true;
bool working_loaded = false;
std::vector<std::string> working;
ui_msg_listener_fn error_listener = nullptr;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// An audience word; unknown words are reported and give USER.
int AudienceOfWord(const char* word) {
    struct Word {
        const char* text;
        int audience;
    };
    static const Word kWords[] = {{"APPLICATION", UI_MSG_APPLICATION},
                                  {"QUORVANT", UI_MSG_INTERNAL},
                                  {"COMMAND", UI_MSG_COMMAND},
                                  {"USER", UI_MSG_USER}};
    for (const Word& w : kWords) {
        if (btk_stricmp(word, w.text) == 0) {
            return w.audience;
        }
    }
    // Reporting from here is possible because ReadSettings has already marked the settings as
    // read; otherwise this call would start reading them again.
    _ui_msg_error(UI_MSG_USER, "Unknown value '%s' in audience environment variable\n", word);
    return UI_MSG_USER;
}

// Handles one word of the list, changing bits of the current mask. For " ~DEBUG )" the leading
// blank goes, then the parenthesis, then the blank before it; the remaining "~DEBUG" clears the
// upper 16 bits. A bad item is reported and leaves the mask unchanged.
void ApplyLevelItem(std::string item) {
    size_t start = 0;
    while (start < item.size() && IsBlank(item[start])) {
        ++start;
    }
    item.erase(0, start);
    if (!item.empty() && item.back() == ')') {
        item.pop_back();
    }
    while (!item.empty() && IsBlank(item.back())) {
        item.pop_back();
    }
    // The length is taken after trimming and includes the '~', so 40 characters pass and 41 do
    // not.
    if (item.size() > kMaxItem) {
        _ui_msg_error(UI_MSG_USER, "Environment item <%s> too long (max=%d)", item.c_str(), int(kMaxItem));
        return;
    }
    const bool clear = !item.empty() && item[0] == '~';
    const std::string word = clear ? item.substr(1) : item;
    uint32_t bits = 0;
    if (btk_stricmp(word.c_str(), "INFO") == 0) {
        bits = kInfoBit;
    } else if (btk_stricmp(word.c_str(), "ERROR") == 0) {
        bits = kErrorBit;
    } else if (btk_stricmp(word.c_str(), "DEBUG") == 0) {
        bits = kDebugBits;
    } else if (btk_stricmp(word.c_str(), "ALL") == 0) {
        bits = 0xFFFFFFFFu;
    } else {
        _ui_msg_error(UI_MSG_USER, "Unknown option <%s> in environment variable", item.c_str());
        return;
    }
    settings.mask = clear ? settings.mask & ~bits : settings.mask | bits;
}

// Items apply from left to right on top of the default mask 3. "(~INFO,DEBUG)" gives 2 and then
// 0xFFFF0002. The order matters: "ALL,~INFO" ends without the information bit, while "~INFO,ALL"
// ends with it.
void ReadLevelWords(const char* text) {
    settings.mask = kInfoBit | kErrorBit;
    if (*text == '(') {
        ++text;
    }
    std::string all(text);
    size_t begin = 0;
    while (true) {
        const size_t comma = all.find(',', begin);
        ApplyLevelItem(all.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) {
            break;
        }
        begin = comma + 1;
    }
}

// One switch serves two settings: an "on" word enables raising, an "off" word keeps the defaults,
// and anything else is taken as the audience for which errors end the process. One value can
// therefore never set both.
void ReadFatal(const char* text) {
    static const char* const kOn[] = {"TRUE", "ON", "YES"};
    static const char* const kOff[] = {"FALSE", "OFF", "NO"};
    for (const char* word : kOn) {
        if (btk_stricmp(text, word) == 0) {
            settings.raise = true;
            return;
        }
    }
    for (const char* word : kOff) {
        if (btk_stricmp(text, word) == 0) {
            return;
        }
    }
    settings.fatal_audience = AudienceOfWord(text);
}

// Reads the switches on the first message. Marked as read first: a bad item is itself reported
// through the channel.
void ReadSettings() {
    if (settings.read) {
        return;
    }
    settings.read = true;
    // The levels are read while the audience is still USER, so a bad item here is printed only
    // outside normal and regression runs, whatever the audience switch says.
    if (const char* levels = _ui_getenv_hidden(kLevelSwitch)) {
        ReadLevelWords(levels);
    }
    if (const char* audience = _ui_getenv_hidden(kAudienceSwitch)) {
        settings.audience = AudienceOfWord(audience);
    }
    if (const char* fatal = _ui_getenv_hidden(kFatalSwitch)) {
        ReadFatal(fatal);
    }
}

const std::vector<std::string>& ExpectedWords() {
    if (!settings.expected_read) {
        settings.expected_read = true;
        if (const char* text = _ui_getenv_hidden(kExpectSwitch)) {
            std::string all(text);
            size_t i = 0;
            while (i < all.size()) {
                while (i < all.size() && all[i] == ' ') {
                    ++i;
                }
                const size_t end = all.find(' ', i);
                // After trailing blanks i equals the size, and no empty word must be stored: it
                // would be found in every text.
                if (i < all.size()) {
                    settings.expected.push_back(
                        all.substr(i, end == std::string::npos ? std::string::npos : end - i));
                }
                i = end == std::string::npos ? all.size() : end;
            }
            // A list of more than 256 words is dropped as a whole, not cut, which leaves the
            // matching switched off.
            if (settings.expected.size() > kMaxExpected) {
                settings.expected.clear();
            }
        }
    }
    return settings.expected;
}

// Measures first and then writes, so there is no fixed length limit. Each pass works on its own
// copy of the arguments, and the caller's list stays usable; _ui_msg_verror depends on this, as it
// formats for the listener and then passes the same list on. A failed or empty measurement gives
// an empty string.
std::string Format(const char* format, va_list arguments) {
    va_list measure;
    va_copy(measure, arguments);
    const int length = btk_vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return std::string();
    }
    // One extra character makes room for the terminator that the formatter writes; the resize
    // below removes it again.
    std::string text(size_t(length) + 1, '\0');
    va_list again;
    va_copy(again, arguments);
    btk_vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(size_t(length));
    return text;
}

// Takes every expected word that the text holds off the working list; true when the list was in use
// and this message emptied it.
bool CrossOffExpected(const std::string& text) {
    // A new message starts again from the full list. With words {a, b}, a plain message must
    // contain both, but a continued one may bring a in its first part and b in a later one.
    if (previous_ended) {
        working = ExpectedWords();
        working_loaded = !working.empty();
    }
    // Runs from the end, so erasing an entry does not shift those still to be checked.
    for (size_t i = working.size(); i-- > 0;) {
        if (text.find(working[i]) != std::string::npos) {
            working.erase(working.begin() + long(i));
        }
    }
    return working_loaded && working.empty();
}

// A user audience sees no information lines, and errors only outside the normal and regression runs
// and not the toolkit's internal ones.
bool WithheldFromUsers(int level, int type) {
    return settings.audience == UI_MSG_USER &&
           (type != UI_MSG_TYPE_ERROR || (level & ~UI_MSG_CONTINUED) == UI_MSG_INTERNAL ||
            run_mode_is_normal() || run_mode_is_regression());
}

// What `_ui_msg_info` returns for a line of this level that the audience and level switches hold back,
// or -1 when the line goes on to the output.
int InfoWithheld(int level) {
    ReadSettings();
    const int audience = settings.audience;
    const int plain = level & ~UI_MSG_CONTINUED;
    // An ordinary audience sees lines up to its own level, while the COMMAND audience sees COMMAND
    // lines and nothing else.
    if ((audience < plain && audience != UI_MSG_COMMAND) ||
        (audience == UI_MSG_COMMAND && plain != UI_MSG_COMMAND)) {
        return plain;
    }
    if ((settings.mask & kInfoBit) == 0) {
        // Zero already means "held back by the level switch", which is why a line that may pass is
        // marked with -1.
        return 0;
    }
    return -1;
}

} // namespace

// The error listener is kept: it is set by code, not read from the environment.
void ui_msg_forget_settings() {
    settings = Settings();
    sticky_application_error = 0;
    previous_ended = true;
    working_loaded = false;
    working.clear();
}

extern "C" {

const char* _ui_msg_audience_name(int level) {
    // The flag bits are removed first, so a level combined with them still finds its name.
    switch (level & ~(UI_MSG_CONTINUED | UI_MSG_API)) {
    case UI_MSG_USER:
        return "USER";
    case UI_MSG_APPLICATION:
        return "APPLICATION";
    case UI_MSG_INTERNAL:
        return "UI-INTERNAL";
    case UI_MSG_COMMAND:
        return "COMMAND";
    default:
        return "";
    }
}

const char* _ui_msg_level_name(int type) {
    switch (type) {
    case UI_MSG_TYPE_INFO:
        return "INFO";
    case UI_MSG_TYPE_ERROR:
        return "ERROR";
    case UI_MSG_TYPE_DEBUG:
        return "DEBUG";
    case 15:
        return "MESSAGE";
    case 16:
        return "COMMAND";
    default:
        return "UNKNOWN";
    }
}

int _ui_msg_audience(void) {
    ReadSettings();
    return settings.audience;
}

void _ui_msg_reset(void) {
    sticky_application_error = 0;
}

int _ui_msg_output(int level, int type, const char* format, va_list arguments) {
    ReadSettings();
    // This comes before the null check, so a withheld message neither touches the expected words
    // nor changes whether a continued message is open.
    if (WithheldFromUsers(level, type)) {
        return level;
    }
    // A null format prints nothing and closes a continued message.
    if (format == nullptr) {
        previous_ended = true;
        return 0;
    }
    const std::string text = Format(format, arguments);
    const bool expected_all_seen = CrossOffExpected(text);
    const bool ends_line = !text.empty() && text.back() == '\n';
    // The finished text is passed as an argument, not as the format, so a percent sign in it is
    // printed as it stands. A USER error "bad" comes out as "%UIMSG-USER-ERROR, bad" plus the
    // newline it lacked.
    redir_fprintf(btk_stderr(), "%s%s-%s-%s, %s%s", "%", "UIMSG",
                  _ui_msg_audience_name(level & ~UI_MSG_CONTINUED), _ui_msg_level_name(type), text.c_str(),
                  ends_line ? "" : "\n");
    // Updated only after the words were crossed off, since that step needs to know how the
    // previous message ended. The breakpoint waits for the last part of a continued message.
    previous_ended = (level & UI_MSG_CONTINUED) == 0;
    if (previous_ended && expected_all_seen) {
        msg_breakpoint();
    }
    return 0;
}

void _ui_msg_set_error_listener(ui_msg_listener_fn listener) {
    error_listener = listener;
}

int _ui_msg_verror(int level, const char* format, va_list arguments) {
    ReadSettings();
    // The listener hears the error even when the output below withholds it from the user.
    if (error_listener != nullptr && format != nullptr) {
        error_listener(level, Format(format, arguments).c_str());
    }
    _ui_msg_output(level, UI_MSG_TYPE_ERROR, format, arguments);
    // Set before the tests below, so the application error being reported already counts for them.
    if (level & UI_MSG_APPLICATION) {
        sticky_application_error = 1;
    }
    if (settings.raise) {
        // An INTERNAL audience raises on any error. An APPLICATION audience needs both a recorded
        // application error and the API flag on this one.
        if (settings.audience == UI_MSG_INTERNAL ||
            (settings.audience == UI_MSG_APPLICATION && sticky_application_error && (level & UI_MSG_API))) {
            raise_noncontinuable();
        }
    }
    // Independent of the raise switch. The default USER matches neither case, so errors do not end
    // the process unless the switch names an audience.
    if (settings.fatal_audience == UI_MSG_INTERNAL ||
        (settings.fatal_audience == UI_MSG_APPLICATION && sticky_application_error)) {
        dbg_err_crash("UI", "Fatal error encountered");
    }
    return sticky_application_error;
}

int _ui_msg_error(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = _ui_msg_verror(level, format, arguments);
    va_end(arguments);
    return result;
}

// Combines both gates that _ui_msg_info passes through, so a caller can ask first and avoid
// preparing arguments for a line that would not appear.
int _ui_msg_info_shown(int level) {
    return InfoWithheld(level) < 0 && !WithheldFromUsers(level, UI_MSG_TYPE_INFO) ? 1 : 0;
}

int _ui_msg_info(int level, const char* format, ...) {
    const int withheld = InfoWithheld(level);
    if (withheld >= 0) {
        return withheld;
    }
    va_list arguments;
    va_start(arguments, format);
    const int result = _ui_msg_output(level, UI_MSG_TYPE_INFO, format, arguments);
    va_end(arguments);
    return result;
}

int _ui_msg_debug(int categories, const char* format, ...) {
    ReadSettings();
    // One shared bit is enough. With the default mask 3, category 0x10000 is dropped; after a
    // DEBUG item the mask is 0xFFFF0003 and it goes on to the output, which still withholds it
    // from a USER audience.
    if ((uint32_t(categories) & settings.mask) == 0) {
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    const int result = _ui_msg_output(UI_MSG_INTERNAL, UI_MSG_TYPE_DEBUG, format, arguments);
    va_end(arguments);
    return result;
}
}
