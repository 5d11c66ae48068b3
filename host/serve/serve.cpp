#include "host/serve/serve.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/sys_info.h"
#include "host/generated/api_functions.h"
#include "host/serve/services.h"
#include "host/session.h"
#include "toolkit/async/app/app_main.h"
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/app/cad_connect.h"
#include "toolkit/async/async_server.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/version_skew.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// kormo carries the toolkit client for serving; its module's version codes.
TK_MODULE_VERSION(340000000, "2019292");

namespace kormo {
namespace {

volatile sig_atomic_t stop_requested = 0;
int sessions_ended = 0;
int sessions_wanted = 0;
// The application that started this session; serving ends when it is gone.
bool started_by_application = false;
peer_handle starter = {};

void on_terminate(int) {
    stop_requested = 1;
}

std::string block_marker() {
    return "# kormo session " + std::to_string(getpid());
}

int put_pair(void* record, const char* key, const char* value) {
    *static_cast<std::string*>(record) += std::string(key) + "=" + value + "\n";
    return 1;
}

int bytes_to_hex(const unsigned char* bytes, int count, char* out) {
    for (int i = 0; i < count; ++i) {
        std::snprintf(out + 2 * i, 3, "%02X", bytes[i]);
    }
    return 1;
}

// The records file without this process's block.
std::string records_without_own(const std::string& file) {
    std::ifstream in(file);
    std::string kept;
    std::string line;
    bool own = false;
    while (std::getline(in, line)) {
        if (line == block_marker()) {
            own = true;
        } else if (own && line.empty()) {
            own = false;
            continue;
        }
        if (!own) {
            kept += line + "\n";
        }
    }
    return kept;
}

// Rewrites the records file in one step, so the name server never reads half of it.
bool replace_records(const std::string& file, const std::string& text) {
    const std::string temporary = file + ".kormo-" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

// The session's record: who it is and where its message module listens.
bool publish(const Session& s, const std::string& file) {
    PeerChannelAddress mm = {};
    get_mm_address(&mm);
    char display[260] = "";
    nms_own_display(display, sizeof display);
    std::string block = block_marker() + "\n";
    put_pair(&block, "_ProcessName", "Ozm/Engineer");
    put_pair(&block, "_PeerType", "1");
    put_pair(&block, "_ContactFlag", "1");
    put_pair(&block, "_Display", display);
    put_pair(&block, "_UserID", btk::u16::narrow(sys_user_name_upper()).c_str());
    put_pair(&block, "_ProcessID", std::to_string(getpid()).c_str());
    put_pair(&block, "_Version", s.settings.version.c_str());
    put_pair(&block, "_Datecode", s.settings.build.c_str());
    // A presence flag: the address itself travels in the "_RPC_*" pairs.
    put_pair(&block, "_Adr1", "1");
    if (!nms_put_peer_address(&mm, &block, put_pair, bytes_to_hex)) {
        return false;
    }
    block += "@process=" + std::to_string(getpid()) + "\n\n";
    std::string text = records_without_own(file);
    if (!text.empty() && text.back() != '\n') {
        text += "\n";
    }
    if (!text.empty() && text.size() >= 2 && text.substr(text.size() - 2) != "\n\n") {
        text += "\n";
    }
    return replace_records(file, text + block);
}

void unpublish(const std::string& file) {
    replace_records(file, records_without_own(file));
}

// Calls the start callback of the application whose peer this is; its status, or -11 when the
// call did not get through. The application's server slot is named by its message module's program.
int call_start_callback(Session& s, peer_handle application) {
    PeerChannelAddress mm = {};
    const int32_t program = get_peer_mm_address(application, &mm) ? mm.program : 0;
    const int32_t slot = rpc_find_free_server_slot(0);
    if (slot < 0 || !rpc_register_server_peer(0, slot, "Ozm/Develop", program, application, 0) ||
        !rpc_set_current_server(0, slot)) {
        s.record("remote", "callback 2 failed: no server slot");
        return OZM_TK_COMM_ERROR;
    }
    std::vector<char*> words;
    for (std::string& word : s.argv) {
        words.push_back(word.data());
    }
    rpc_user_initialize_args args = {static_cast<int32_t>(words.size()), words.data(),
                                     s.settings.version.data(), s.settings.build.data()};
    rpc_call_header_cs request = {};
    // The application's reply goes out under this code, and only its coder reads the status back.
    request.function_code = kCallbackUserInitialize;
    request.data = &args;
    rpc_reply_record reply = {};
    const bool called =
        call_server(0, rpc_current_server_marker, kCallbackUserInitialize, &request, &reply, 1);
    // The reply's record (made for the call, also when the call failed) and its text are the caller's.
    const auto release_reply = [&reply] {
        if (reply.data != nullptr) {
            xdr_free(reinterpret_cast<xdrproc_t>(xdr_user_initialize_result), static_cast<char*>(reply.data));
            freemem(reply.data);
        }
    };
    if (!called || reply.data == nullptr) {
        release_reply();
        s.record("remote", "callback 2 failed: error " + std::to_string(rpc_get_server_call_error()));
        return OZM_TK_COMM_ERROR;
    }
    const int status = static_cast<const rpc_user_initialize_result*>(reply.data)->status;
    release_reply();
    s.record("remote", "callback 2 status=" + std::to_string(status));
    return status;
}

// Interface 4: a program asks for a session (function 3) or ends it (function 4).
int serve_session_start(void** in, void (*release)(void*, void*), void* release_argument, void** out,
                        void**) {
    Session& s = session();
    const auto* argument = static_cast<const rpc_status_text*>(*in);
    std::string what = "session start code=" + std::to_string(argument != nullptr ? argument->code : 0);
    if (argument != nullptr && argument->text != nullptr) {
        what += " path=\"" + std::string(argument->text) + "\"";
    }
    release(release_argument, *in);
    s.record("remote", what);
    peer_handle caller = {};
    if (get_handle_to_last_caller(&caller)) {
        call_start_callback(s, caller);
    }
    *out = nullptr;
    return 1;
}

int serve_session_end(void** in, void (*release)(void*, void*), void* release_argument, void** out, void**) {
    release(release_argument, *in);
    session().record("remote", "session end");
    ++sessions_ended;
    *out = nullptr;
    return 1;
}

comm_service_fn session_service(int32_t function) {
    switch (function) {
    case kSessionStartFunction:
        return reinterpret_cast<comm_service_fn>(serve_session_start);
    case kSessionEndFunction:
        return reinterpret_cast<comm_service_fn>(serve_session_end);
    default:
        return nullptr;
    }
}

// The message module of an application on `host`. This computer's channels listen on the own
// address (loopback), which its host name may not resolve to.
bool application_address(const std::string& host, int32_t program, PeerChannelAddress* out) {
    char own_host[260] = "";
    if (gethostname(own_host, sizeof own_host) == 0 && host == own_host) {
        unsigned char bytes[32] = {};
        const int32_t length = comm_own_address_bytes(bytes);
        return length != 0 && make_sunrpc_add(out, program, bytes, length);
    }
    return make_sunrpc_add_byname(out, program, host.c_str()) != 0;
}

// "-rpc:host:program:directory:-1[:index]": the application that started this session.
int start_application(Session& s, const std::string& argument) {
    const std::string text = argument.substr(std::strlen("-rpc:"));
    const size_t host_end = text.find(':');
    const size_t program_end = host_end == std::string::npos ? host_end : text.find(':', host_end + 1);
    if (program_end == std::string::npos) {
        std::cerr << "kormo: the start argument \"" << argument << "\" names no host and program\n";
        return exit_usage;
    }
    const std::string host = text.substr(0, host_end);
    const int32_t program = static_cast<int32_t>(std::strtol(text.substr(host_end + 1).c_str(), nullptr, 10));
    // The directory runs to the port field ":-1" (or ":-1:<index>") at the end.
    std::string directory = text.substr(program_end + 1);
    if (const size_t port = directory.rfind(":-1"); port != std::string::npos) {
        directory.resize(port);
    }
    set_remote_text_root(directory);
    s.record("remote", "started by " + argument);
    PeerChannelAddress address = {};
    peer_handle application = {};
    if (!application_address(host, program, &address) ||
        !add_session_peer("Ozm/Develop", &address, &application)) {
        s.record("remote", "callback 2 failed: no peer for " + host);
        return exit_ok;
    }
    started_by_application = true;
    starter = application;
    call_start_callback(s, application);
    return exit_ok;
}

bool should_stop() {
    return stop_requested != 0 || (sessions_wanted > 0 && sessions_ended >= sessions_wanted) ||
           (started_by_application && !peer_is_alive(starter, 1));
}

} // namespace

int serve(Session& s, const ServeOptions& options) {
    sessions_wanted = options.sessions;
    struct sigaction action = {};
    action.sa_handler = on_terminate;
    sigaction(SIGTERM, &action, nullptr);
    comm_register_request_coder_generator(kSessionInterface, 0, interface4_arg_coder_lookup);
    comm_register_reply_coder_generator(kSessionInterface, 0, interface4_result_coder_lookup);
    comm_register_service_generator(kSessionInterface, 0, session_service);
    rpc_register_start_coders();
    if (!setup_clientside_rpc(0, remote_service_table(), kRpcFunctionCount, rpc_request_coder,
                              rpc_reply_coder, ozm_cb_xdr_in, ozm_cb_xdr_out, rpc_max_request_size,
                              rpc_max_reply_size, kCallbackArgumentBytes, kCallbackResultBytes, nullptr, 0)) {
        std::cerr << "kormo: the asynchronous protocol could not be set up\n";
        return exit_usage;
    }
    if (!options.publish_file.empty() && !publish(s, options.publish_file)) {
        std::cerr << "kormo: could not publish the session in " << options.publish_file << "\n";
        return exit_usage;
    }
    s.record("remote", "serving");
    std::cout << "kormo: serving" << std::endl;
    int status = exit_ok;
    if (!options.start_argument.empty()) {
        status = start_application(s, options.start_argument);
    }
    while (status == exit_ok && !should_stop()) {
        comm_engine_serve(1, 0);
    }
    if (!options.publish_file.empty()) {
        unpublish(options.publish_file);
    }
    comm_shutdown(0);
    return status;
}

} // namespace kormo
