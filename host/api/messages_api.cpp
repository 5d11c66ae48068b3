// The message area, message dialogs, mouse tracking and the trail file. Messages are formatted from
// the plug-in's message file with the system's catalogue reader and recorded with their text.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dialogs_toolkit.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/message_catalogue.h"
#include "host/session.h"
#include "platform/win/input.h"
#include "ui/kernel/api/ui_api.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kormo::api {

namespace {

// Gives the success, not-found and format-error events of OzmMessageDisplay_v the same beginning,
// so they can be matched by file and key. The caller has already checked that neither pointer is
// null.
std::string message_event(const char16_t* file, const char* key) {
    return "file=" + quote_text(btk::u16::to_utf8(file)) + " key=" + quote_text(key);
}

// A number typed in the message area: an empty line answers -1 (the caller takes its default); a text
// that is not a number of the range fails the script, as the host would ask the user again.
template <class T, class Parse> int read_number(const char* request, const T* range, T* value, Parse parse) {
    // Only value must be given. A null range is allowed and means that no limits are checked.
    if (!value) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    const Step& step = s.input(request, {StepKind::text, StepKind::quit, StepKind::escape});
    // Quit and escape steps end alike, as a user quit, and leave *value unwritten.
    if (step.kind != StepKind::text) {
        s.record("input", "number quit");
        return OZM_TK_MSG_USER_QUIT;
    }
    // The value is not written here either, so whatever the caller stored in it beforehand stays.
    if (step.rest.empty()) {
        s.record("input", "number none");
        return OZM_TK_GENERAL_ERROR;
    }
    T number{};
    // Receives how many characters parse consumed. The standard parsers stop at the first
    // character that does not fit and still succeed, so "12abc" gives 12 with used = 2. Comparing
    // that with the length of 5 is what rejects it.
    std::size_t used = 0;
    bool parsed = false;
    try {
        number = parse(step.rest, &used);
        parsed = used == step.rest.size();
    } catch (const std::exception&) {
        // std::stoi and std::stod throw when there is no number at all and when it does not fit
        // the type. Both cases join the check below instead of leaving the API call as an
        // exception.
        parsed = false;
    }
    // Both limits belong to the range: with {1, 10} the numbers 1 and 10 pass, while 0 and 11
    // fail. The limits are looked at only after a full parse, since number is otherwise still zero
    // or only part of the text.
    if (!parsed || (range && (number < range[0] || number > range[1]))) {
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": " + request + " takes no " +
                      quote_text(step.rest));
    }
    *value = number;
    // Records the text as typed, not the parsed number, so "007" stays "007" in the event.
    s.record("input", "number " + step.rest);
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmMessageIntegerRead_v(int, const int* range, int* value) {
    // Reads decimal integers. "1.5" fails because only its first character is consumed, and a
    // number too large for int fails because std::stoi throws.
    return read_number("OzmMessageIntegerRead", range, value,
                       [](const std::string& text, std::size_t* used) { return std::stoi(text, used); });
}

int OzmMessageDoubleRead_v(int, const double* range, double* value) {
    // Exponent forms count as numbers here: "1e3" is consumed whole and gives 1000.
    return read_number("OzmMessageDoubleRead", range, value,
                       [](const std::string& text, std::size_t* used) { return std::stod(text, used); });
}

int OzmMessageDisplay_v(int, const char16_t* file, const char* key, const void* arg0, const void* arg1,
                        const void* arg2, const void* arg3, const void* arg4, const void* arg5,
                        const void* arg6, const void* arg7, const void* arg8, const void* arg9,
                        const char* text_dir) {
    if (!file || !key) {
        return OZM_TK_BAD_INPUTS;
    }
    // Puts the ten separate arguments in one array, so that argN is at index N for format_message.
    const void* const args[] = {arg0, arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9};
    std::u16string text;
    int status = format_message(text_dir, file, key, args, text);
    // A failed message leaves the session's prompt as it was. The status goes back unchanged, and
    // every failure other than not found is recorded as a format error.
    if (status != 0) {
        session().record("message", message_event(file, key) +
                                        (status == OZM_TK_MSG_NOT_FOUND ? " not found" : " format error"));
        return status;
    }
    // The prompt keeps the last message displayed until another replaces it or OzmMessageClear_v
    // empties it.
    session().prompt = btk::u16::to_utf8(text);
    session().record("message", message_event(file, key) + " text=" + quote_text(session().prompt));
    return OZM_TK_NO_ERROR;
}

// Formats as OzmMessageDisplay_v does, but writes to the caller's buffer and leaves both the
// prompt and the record alone.
int OzmMessageToBuffer_v(int, char16_t* line, const char16_t* file, const char* key, const void* arg0,
                         const void* arg1, const void* arg2, const void* arg3, const void* arg4,
                         const void* arg5, const void* arg6, const void* arg7, const void* arg8,
                         const void* arg9, const char* text_dir) {
    if (!line || !file || !key) {
        return OZM_TK_BAD_INPUTS;
    }
    // Emptied before formatting, so a caller that ignores a failure status reads an empty line and
    // not old contents.
    line[0] = 0;
    const void* const args[] = {arg0, arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9};
    std::u16string text;
    if (int status = format_message(text_dir, file, key, args, text)) {
        return status;
    }
    // The caller's line holds 80 characters; a longer message is cut and said to be so.
    return btk::u16::copy(line, sizeof(OzmLine) / sizeof(char16_t), text) ? OZM_TK_NO_ERROR
                                                                          : OZM_TK_MSG_TOO_LONG;
}

// The information window shows a text file; nothing is drawn here, the file is recorded.
int OzmInfoWindowDisplay_v(int, const char16_t* file) {
    if (!file) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("info-window", quote_text(btk::u16::to_utf8(file)));
    return OZM_TK_NO_ERROR;
}

int OzmMessageClear_v(int) {
    session().prompt.clear();
    session().record("message", "clear");
    return OZM_TK_NO_ERROR;
}

int OzmMessageStringRead_v(int, int max_length, char16_t* text) {
    // A length below 1 must be refused before the cast to std::size_t further down, which would
    // turn a negative length into a huge one.
    if (!text || max_length < 1) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    const Step& step = s.input("OzmMessageStringRead", {StepKind::text, StepKind::quit, StepKind::escape});
    // Only quit and escape end the read early. An empty text is a valid answer here, unlike in
    // read_number, and gives an empty string.
    if (step.kind != StepKind::text) {
        s.record("input", "text quit");
        return OZM_TK_MSG_USER_QUIT;
    }
    btk::u16::copy(text, static_cast<std::size_t>(max_length), btk::u16::from_utf8(step.rest));
    // The event holds the whole text of the step, even where the copy had to shorten it to
    // max_length.
    s.record("input", "text " + quote_text(step.rest));
    return OZM_TK_NO_ERROR;
}

namespace {

// The host's button codes and the toolkit message box's buttons for them.
struct BoxButton {
    // The code as it appears in the caller's button array and in *pressed. No button has code 0,
    // so 0 is free to mean "none".
    int code;
    // One bit for each button, so a set of buttons is the OR of its bits: codes 4 and 5 give 8 |
    // 16 = 24.
    int bit;
};
// The bits do not follow from the codes by a shift, as code 7 goes with 128 and not 64, so the
// pairs are listed. Both lookups below search this table, and a button added here becomes showable
// in the dialog.
constexpr BoxButton kBoxButtons[] = {{4, 8}, {5, 16}, {6, 32}, {7, 128}};

// Answers 0 for a code that is not in the table. The dialog relies on this to detect buttons it
// cannot show.
int box_bit(int code) {
    for (const BoxButton& b : kBoxButtons) {
        if (b.code == code) {
            return b.bit;
        }
    }
    return 0;
}

// Expects a single bit. A combination such as 24 matches no entry and answers 0, as does a result
// that stands for no button.
int box_code(int bit) {
    for (const BoxButton& b : kBoxButtons) {
        if (b.bit == bit) {
            return b.code;
        }
    }
    return 0;
}

} // namespace

// The message dialog is the toolkit's message box; the script's answer presses its button as a person
// would, an escape step presses Escape and aborts the box.
int OzmUIMessageDialogDisplay_v(int, int type, const char16_t* title, const char16_t* message,
                                OzmArray buttons, int default_button, int* pressed) {
    if (!title || !message || !pressed) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    // Built once, so that the refused, escape and pressed events all describe the dialog in the
    // same words.
    std::string what = "type=" + std::to_string(type) + " title=" + quote_text(btk::u16::to_utf8(title)) +
                       " message=" + quote_text(btk::u16::to_utf8(message)) +
                       " default=" + std::to_string(default_button);
    std::vector<int> offered;
    int offered_count = 0;
    // An array whose size cannot be read leaves offered empty, and the dialog is then refused
    // below as one without buttons.
    if (OzmArraySizeGet_v(0, buttons, &offered_count) == OZM_TK_NO_ERROR) {
        offered.assign(static_cast<const int*>(buttons), static_cast<const int*>(buttons) + offered_count);
    }
    std::string offers;
    int bits = 0;
    for (const int code : offered) {
        offers += " " + std::to_string(code);
        // An unknown code adds 0 and so leaves no trace in bits. That is why each code is checked
        // again on its own below.
        bits |= box_bit(code);
    }
    // The box shows only the four kinds and the buttons it has; anything else is the caller's mistake.
    const bool showable = type >= 0 && type <= 3 && !offered.empty() &&
                          std::all_of(offered.begin(), offered.end(), [](int code) { return box_bit(code) != 0; });
    if (!showable) {
        std::cerr << "kormo: a message dialog of type " << type << " with the buttons"
                  << (offers.empty() ? std::string(" none") : offers) << " cannot be shown\n";
        s.record("dialog", what + " refused");
        return OZM_TK_BAD_INPUTS;
    }
    // Only looks at the next step. It stays in the script until s.input takes it further down.
    const Step* next = s.script.peek();
    const bool scripted = next && (next->kind == StepKind::answer || next->kind == StepKind::escape);
    // A person is asked only when the next step is neither an answer nor an escape. With no person
    // present, control goes on to s.input even without a fitting step.
    if (!scripted && s.dialogs.person_present()) {
        // Nothing in the script answers it: the person at the display does.
        const int code = box_code(ui::toolkit::message_box(type, title, message, bits, box_bit(default_button), {}));
        // A result that is no known button counts as an escape, and *pressed stays unwritten.
        if (code == 0) {
            s.record("dialog", what + " escape");
            return OZM_TK_USER_ABORT;
        }
        *pressed = code;
        s.record("dialog", what + " pressed=" + std::to_string(code));
        return OZM_TK_NO_ERROR;
    }
    const Step& step = s.input("OzmUIMessageDialogDisplay", {StepKind::answer, StepKind::escape},
                               "with the message " + quote_text(btk::u16::to_utf8(message)) +
                                   " and the buttons" + offers);
    // The answer must be one of the dialog's buttons, as a user can press no other.
    if (step.kind == StepKind::answer && std::find(offered.begin(), offered.end(), step.number) == offered.end()) {
        // The answer is compared with the buttons of this dialog, not with the whole table: with 4
        // and 5 offered, an answer of 6 fails although box_bit knows it.
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": the dialog \"" +
                      btk::u16::to_utf8(message) + "\" has no button " + std::to_string(step.number));
    }
    const bool escaped = step.kind == StepKind::escape;
    // With 0 for an escape, box_bit(answer) is 0 as well, the value the box is closed with in that
    // case.
    const int answer = escaped ? 0 : step.number;
    // The callback receives the name of the box and acts on it while message_box is still running.
    // It captures locals by reference, so it must not be kept beyond this call.
    const int shown = ui::toolkit::message_box(
        type, title, message, bits, box_bit(default_button), [&](const std::string& box) {
            // The picture comes first, because the key or click that follows ends the box.
            s.dialogs.take_picture(box, "message_dialog");
            if (escaped) {
                ui::toolkit::key(box, plat::win::VK_ESCAPE);
                ui_exit_device(box.c_str(), 0);
            } else if (!ui::toolkit::queue_click(ui::toolkit::find(box, ui::toolkit::message_box_button(box_bit(answer))))) {
                // When the click cannot be queued, the box is closed directly with the bit that
                // its button stands for.
                ui_exit_device(box.c_str(), box_bit(answer));
            }
        });
    if (escaped) {
        s.record("dialog", what + " escape");
        return OZM_TK_USER_ABORT;
    }
    // message_box answers with a bit while the script gives a code, so the result is translated
    // first: 16 becomes 5 and matches an answer of 5. *pressed is written only after this check.
    if (box_code(shown) != answer) {
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) + ": the message box \"" +
                      btk::u16::to_utf8(message) + "\" did not take the press of its button " + std::to_string(answer));
    }
    *pressed = answer;
    s.record("dialog", what + " pressed=" + std::to_string(answer));
    return OZM_TK_NO_ERROR;
}

int OzmMouseTrack_v(int, int options, int* button, double* position) {
    // The position must have room for three doubles, as all three are written on success.
    if (!button || !position) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    const Step& step = s.input("OzmMouseTrack", {StepKind::mouse, StepKind::escape});
    // An escape leaves the button, the position and the session's held state as they were.
    if (step.kind == StepKind::escape) {
        s.record("input", "mouse escape");
        return OZM_TK_USER_ABORT;
    }
    *button = step.number;
    // Kept in the session beyond this call, and overwritten by each mouse step, so a step that is
    // not held releases the button.
    s.left_button_down = step.held;
    position[0] = step.x;
    position[1] = step.y;
    // A mouse step has only x and y, so the third coordinate is set to zero.
    position[2] = 0;
    // The options do not change the outcome; they only appear in the event.
    s.record("input", "mouse options=" + std::to_string(options) + " button=" + std::to_string(step.number) +
                          " at=(" + num(step.x) + " " + num(step.y) + ")" + (step.held ? " held" : ""));
    return OZM_TK_NO_ERROR;
}

int OzmTrailfileCommentWrite_v(int, const char16_t* comment) {
    if (!comment) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string text(comment);
    // The limit counts UTF-16 units before the conversion to UTF-8. A comment of 255 units is
    // written, while one of 256 is refused whole and not cut.
    if (text.size() > 255) {
        return OZM_TK_LINE_TOO_LONG;
    }
    session().trail_comment(btk::u16::to_utf8(text));
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
