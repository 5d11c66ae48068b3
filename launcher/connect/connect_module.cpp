// The connect module's entry: a session of this user and display from the name server, then the
// model loaded and shown, or the URL shown, in it.
#include "launcher/connect_show.h"
#include "launcher/log.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/cad_connect.h"
#include "toolkit/utils/local_calls.h"

#include <vector>

namespace {

constexpr int kConnectSeconds = 25;
constexpr double kBrowserPercent = 99.0;

int show_url(const std::string& url, const char16_t* wide) {
    rvnLog(" URL: ", url);
    rvnLog(" URL Len = ", static_cast<long long>(url.size()));
    int window = 0;
    int status = OzmWindowCurrentGet(&window);
    if (status != 0) {
        rvnLog("OzmWindowCurrentGet failed with error: ", status);
        return status;
    }
    if (const int size_status = OzmWindowBrowserSizeSet(window, kBrowserPercent); size_status != 0) {
        rvnLog("OzmWindowBrowserSizeSet failed with error: ", size_status);
    }
    status = OzmWindowURLShow(window, wide);
    if (status != 0) {
        rvnLog("OzmWindowURLShow failed with error: ", status);
    } else {
        rvnLog("OzmWindowURLShow is good!");
    }
    return status;
}

// A model the session has no window for yet gets a new one.
int display_in_new_window(OzmMdl model) {
    OzmName name = {};
    int type = 0;
    int window = 0;
    int status = OzmMdlNameGet(model, name);
    if (status == 0) {
        status = OzmMdlTypeGet(model, &type);
    }
    if (status == 0) {
        status = OzmObjectwindowCreate(name, static_cast<OzmMdlType>(type), &window);
    }
    if (status == 0) {
        status = OzmWindowCurrentSet(window);
    }
    if (status == 0) {
        status = OzmMdlDisplay(model);
    }
    if (status == 0) {
        status = OzmWindowActivate(window);
    }
    return status;
}

int load_model(const std::string& path, const char16_t* wide) {
    rvnLog(" Object Path: ", path);
    OzmMdl model = nullptr;
    // Type -1: the session takes the type from the file.
    const int status = OzmMdlLoad(wide, static_cast<OzmMdlType>(-1), 0, &model);
    if (status != 0) {
        rvnLog("OzmMdlLoad failed with ERROR: ", status);
        return status;
    }
    int window = 0;
    if (OzmMdlWindowGet(model, &window) == 0) {
        return OzmWindowActivate(window);
    }
    return display_in_new_window(model);
}

} // namespace

extern "C" int rvn_connect_and_show(const char* target_text, int is_url, rvnLogHook log) {
    rvnLogSetHook(log);
    const std::string target = target_text != nullptr ? target_text : "";
    // The session must be this user's on this display: "" asks for both, where no display and no
    // user would take any session of the computer, another user's too.
    char user[1] = "";
    peer_handle session = {};
    int random_choice = 0;
    int status = ozm_session_connect("", "", user, "", 1, kConnectSeconds, &random_choice, &session);
    if (status != 0 || target.empty()) {
        rvnLog("TKConnectLoad failed with Error ", status);
        if (target.empty()) {
            rvnLog("obj_path is NULL!!");
        }
        return status == 0 ? 1 : 0;
    }
    std::vector<char16_t> wide(2 * target.size() + 2, 0);
    OzmStringToWstring(wide.data(), target.c_str());
    status = is_url ? show_url(target, wide.data()) : load_model(target, wide.data());
    // The session has done its part or failed; the disconnect's own status changes nothing.
    (void)ozm_session_disconnect(&session, kConnectSeconds);
    return status == 0 ? 1 : 0;
}
