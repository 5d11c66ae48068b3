// The host's file-open and file-save dialogs: the scripted user answers with a "file" step (the
// path as typed, taken from the dialog's start folder when relative) or cancels with Escape.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <filesystem>

namespace kormo::api {

namespace {

int file_dialog(const char* request, bool must_exist, const char16_t* title, const char16_t* start_dir,
                char16_t* chosen) {
    if (!chosen) {
        return OZM_TK_BAD_INPUTS;
    }
    Session& s = session();
    std::string what = std::string(must_exist ? "file-open" : "file-save") +
                       " title=" + quote_text(btk::u16::to_utf8(title));
    const Step& step = s.input(request, {StepKind::file, StepKind::escape});
    if (step.kind == StepKind::escape) {
        s.record("input", what + " escape");
        return OZM_TK_USER_ABORT;
    }
    std::string path = step.rest;
    std::string dir = btk::u16::to_utf8(start_dir);
    if (!path.empty() && path[0] != '/' && !dir.empty() && dir != ".") {
        path = dir + (dir.back() == '/' ? "" : "/") + path;
    }
    std::error_code ec;
    // An open dialog offers only the files there are.
    if (must_exist && !std::filesystem::is_regular_file(path, ec)) {
        s.fail_script(s.script.name() + ":" + std::to_string(step.line) +
                      ": the file-open dialog has no file " + path);
    }
    if (!btk::u16::copy(chosen, sizeof(OzmPath) / sizeof(char16_t), btk::u16::from_utf8(path))) {
        chosen[0] = 0;
        s.record("input", what + " path=" + quote_text(path) + " too long");
        return OZM_TK_LINE_TOO_LONG;
    }
    s.record("input", what + " path=" + quote_text(path));
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmFileMdlnameOpen_v(int, const char16_t* title, const char16_t*, const char16_t* start_dir, OzmArray,
                         OzmArray, const char16_t*, char16_t* chosen_path) {
    return file_dialog("OzmFileMdlnameOpen", true, title, start_dir, chosen_path);
}

int OzmFileMdlnameSave_v(int, const char16_t* title, const char16_t*, const char16_t* start_dir, OzmArray,
                         OzmArray, const char16_t*, char16_t* chosen_path) {
    return file_dialog("OzmFileMdlnameSave", false, title, start_dir, chosen_path);
}

} // namespace kormo::api
