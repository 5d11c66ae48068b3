// The client calls of a toolkit application that are written by hand: ending the session, the
// server-exit notice, the calls that must not wait long, and the calls whose replies carry texts
// that are copied out.
#pragma once

#include <cstdint>

extern "C" {

int ozm_get_startup_mode();

// The call of the group that has nothing to ask the session: answers 0 and sends nothing.
int tk_client_nop();
// Always through call_client; -1 when not delivered.
int ozmdev_pass_version_info(int value);
// The buffer holds at least kPortInfoTextSize bytes.
constexpr int kPortInfoTextSize = 256;
int get_prod_port_info(char* buffer, int* number);
// Four buffers of 260 wide units each.
int ozmdev_pass_ozmdevdat_info(char16_t* version_info_path, char16_t* text_root, char16_t* application_dir,
                               char16_t* user_dir, int* word1, int* word2);
int ozm_get_language();
int OzmEngineerAbort();
int OzmEngineerRunmode(int* mode);
// Asked with a time-out of 1 second unless OZMTK_STATUS_GET_TIMEOUT_DISABLE is set; -1 when not
// delivered.
int ozm_get_value_disp_mode();
// 1 in prod mode when the session answers the value-display-mode request, else 0.
int tk_session_answers();

typedef void (*ozm_svr_exit_fn)();
// Registers (or with null removes) the function the session's exit notice calls; 0 or -1.
int ozm_notify_on_svr_exit(ozm_svr_exit_fn callback);
ozm_svr_exit_fn ozm_svr_exit_callback();
// Ends the session; -11 when not delivered, else the communication tables are reset and, in prod
// mode, 0; outside it the application's main routine is entered, when one was handed over.
int ozm_term();
// The application's start-up hands over its main routine here (the application library sits above
// this one); null takes it back.
typedef void (*tk_app_main_fn)();
void tk_set_app_main_from_client(tk_app_main_fn main_routine);

// The placeholders "%0".."%9" of a message text: their count and kind by number (4 text, 3 wide
// text, 1 integer, 2 floating).
struct tk_message_placeholders {
    int32_t count;
    int32_t kinds[10];
};
// Looks the key up in the session, loading the message file when the text is missing: 0, -11, -28 no
// text, -29 an empty text, -30 a malformed placeholder, or the load's status.
int tk_message_lookup(const char16_t* file, const char* key, tk_message_placeholders* out);
}
