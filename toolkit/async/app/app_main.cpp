#include "toolkit/async/app/app_main.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/build_code.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "coretools/lang/lang.h"
#include "pfa/name_find.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/async_server.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/async/xdr_ext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kTextRootBytes = 256;
constexpr int kTextPathBytes = 260;
constexpr int32_t kServeSeconds = 2000;

char app_text_root[kTextRootBytes];

bool_t code_nothing(XDR*, void*) {
    return TRUE;
}

// The four text folders of an application whose texts lie below `root`.
void add_text_dirs(const std::u16string& root) {
    // The system's one separator.
    const std::u16string sep(1, u'/');
    app_text_path_add(1, (root + sep + u"text").c_str());
    app_text_path_add(1, (root + sep + u"text" + sep + u"manufact").c_str());
    app_text_path_add(2, (root + sep + u"text" + sep + u"menus").c_str());
    app_text_path_add(4, (root + sep + u"fullhelp").c_str());
}

[[noreturn]] void fail_start(const char* program, const char* what) {
    redir_printf("%s: %s\n", program, what);
    std::exit(1);
}

int setup_server_side(int32_t program, int32_t read_handle, int32_t write_handle, int32_t kind) {
    return setup_serverside_rpc(0, service_table_of_callbacks(), kCallbackServiceCount, rpc_request_coder,
                                rpc_reply_coder, ozm_cb_xdr_in, ozm_cb_xdr_out, rpc_max_request_size,
                                rpc_max_reply_size, kCallbackArgumentBytes, kCallbackResultBytes, program,
                                read_handle, write_handle, kind);
}

// The connection's own record: the version hook, with auxiliaries that always succeed. Equal records
// share one row, so a second start adds none.
void register_connection_hooks() {
    rpc_callback_entry record = {};
    record.function = reinterpret_cast<rpc_callback_fn>(frnpgm_get_version_number);
    record.aux1 = rpc_noop_decoder;
    record.aux2 = rpc_noop_decoder;
    rpc_register_callback_record(&record);
}

int toolkit_status_of_setup(int result) {
    switch (result) {
    case 101:
        return OZM_TK_CANT_ACCESS;
    case 102:
        return OZM_TK_NOT_EXIST;
    case 103:
        return OZM_TK_E_IN_USE;
    case 104:
    case 107:
        return OZM_TK_ABORT;
    case 105:
        return OZM_TK_CANT_MODIFY;
    case 106:
        return OZM_TK_CANT_OPEN;
    default:
        return OZM_TK_COMM_ERROR;
    }
}

} // namespace

extern "C" void set_app_text_root(const char* root) {
    std::memset(app_text_root, 0, sizeof app_text_root);
    if (root != nullptr) {
        // At most 255 characters are kept.
        std::memcpy(app_text_root, root, std::min(std::strlen(root), sizeof app_text_root - 1));
    }
}

extern "C" const char* get_app_text_root() {
    return app_text_root;
}

extern "C" ozm_xdr_coder interface4_arg_coder_lookup(int32_t function_number) {
    switch (function_number) {
    case kSessionStartFunction:
        return rpc_status_text_coder;
    case kSessionEndFunction:
        return code_nothing;
    default:
        return nullptr;
    }
}

extern "C" ozm_xdr_coder interface4_result_coder_lookup(int32_t function_number) {
    return function_number == kSessionStartFunction || function_number == kSessionEndFunction ? code_nothing
                                                                                              : nullptr;
}

extern "C" comm_service_fn svc_not_advertised(int32_t) {
    redir_fprintf(stderr, "svcozmdev- function not advertised \n");
    return nullptr;
}

extern "C" int session_start_timeout_report() {
    redir_fprintf(stderr, "TIMEOUT occurred!! \n");
    return 1;
}

extern "C" void rpc_app_main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "ozmdevelop";
    if (argc > 1 && std::strcmp(argv[1], "-verify") == 0) {
        redir_printf("%s %s\n", program, build_code_string());
        std::exit(0);
    }
    lang_determine_locale();
    if (argc < 3) {
        redir_printf("%s: insufficient arguments; need 2 arguments:\n", program);
        redir_printf("(1) own RPC program #\n");
        redir_printf("(2) root directory path for application text files.\n");
        std::exit(1);
    }
    const std::u16string root = btk::u16::widen(argv[2]);
    rpc_set_app_dir(root.c_str());
    rpc_trace_level();
    add_text_dirs(root);
    register_connection_hooks();
    const int32_t own_program = static_cast<int32_t>(std::strtol(argv[1], nullptr, 10));
    const PeerChannelAddress no_address = {};
    peer_handle peer = {};
    if (argc == 3) {
        set_mm_mode(1);
        if (setup_server_side(own_program, -1, -1, 0) != 1) {
            fail_start(program, "setup_serverside_rpc failed");
        }
        if (!add_peer("Ozm/Develop", kCommTypeRpc, -1, -1, -1, &no_address, 1, &peer)) {
            fail_start(program, "add_peer failed");
        }
    } else if (argc == 4) {
        // The pipe form needs both inherited handles.
        fail_start(program, "the pipe form needs a read and a write handle");
    } else {
        const int32_t read_handle = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
        const int32_t write_handle = static_cast<int32_t>(std::strtol(argv[4], nullptr, 10));
        set_mm_mode(3);
        if (setup_server_side(own_program, read_handle, write_handle, 1) != 1) {
            fail_start(program, "setup_serverside_rpc failed");
        }
        if (!add_peer("Ozm/Develop", kCommTypePipes, -1, read_handle, write_handle, &no_address, 1, &peer)) {
            fail_start(program, "add_peer failed");
        }
        if (!set_peer_mm_addr_initialized(peer, 0)) {
            fail_start(program, "could not initialize mm_addr");
        }
        unsigned char channel[kPeerChannelSize];
        if (!comm_pipe_record_open(read_handle, write_handle, 1, channel) || !set_peer_out_channel(peer, channel)) {
            fail_start(program, "could not open the pipe streams");
        }
    }
    int pass = 0;
    while (comm_layer_is_on()) {
        pass = (pass + 1) % 100;
        comm_engine_serve(kServeSeconds, 0);
        int32_t mm_flag = 0;
        if (get_mm_mode() == 3 && get_peer_mm_addr_initialized(peer, &mm_flag) && mm_flag && pass == 0 &&
            !peer_is_alive(peer, 0)) {
            break;
        }
    }
    std::exit(1);
}

extern "C" void rpc_app_main_forward(int argc, char** argv) {
    rpc_app_main(argc, argv);
}

extern "C" void rpc_app_main_from_client() {
    char* arguments[1] = {};
    rpc_app_main(0, arguments);
}

extern "C" int toolkit_client_start(int server_index) {
    lang_determine_locale();
    rpc_set_app_dir(btk::u16::widen(app_text_root).c_str());
    if (comm_request_coder_generator(kSessionInterface, 0) == nullptr) {
        comm_register_request_coder_generator(kSessionInterface, 0, interface4_arg_coder_lookup);
    }
    if (comm_reply_coder_generator(kSessionInterface, 0) == nullptr) {
        comm_register_reply_coder_generator(kSessionInterface, 0, interface4_result_coder_lookup);
    }
    if (service_fcn_generator(kUnadvertisedInterface, 0) == nullptr) {
        comm_register_service_generator(kUnadvertisedInterface, 0, svc_not_advertised);
    }
    if (server_index >= 0 && rpc_async_server_running(server_index)) {
        redir_fprintf(stderr, "Another ozmdevelop with index %d is already running.\n", server_index);
        return OZM_TK_E_FOUND;
    }
    register_connection_hooks();
    set_mm_mode(1);
    const int result = setup_server_side(kProgramPlaceholder, -1, -1, 0);
    if (result != 1) {
        return toolkit_status_of_setup(result);
    }
    rpc_set_prod_mode(0, 1);
    return OZM_TK_NO_ERROR;
}

extern "C" int ozm_session_start(const PeerChannelAddress* address, int connect, const char* path,
                                 int timeout_seconds, peer_handle* peer) {
    set_mm_address_override(address);
    char text_path[kTextPathBytes] = "";
    if (const int status = rpc_normalize_text_root(path, text_path, sizeof text_path); status != 0) {
        return status;
    }
    set_app_text_root(text_path);
    if (const int status = toolkit_client_start(-1); status != 0) {
        return status;
    }
    if (!add_peer("OzmE", kCommTypeRpc, -1, -1, -1, address, 1, peer)) {
        return OZM_TK_COMM_ERROR;
    }
    rpc_status_text argument = {-1, nullptr};
    if (connect) {
        argument.code = -3;
    } else if (path != nullptr && *path != 0) {
        argument.code = -2;
    }
    if (argument.code != -1) {
        argument.text = static_cast<char*>(getmem(std::strlen(text_path) + 1));
        if (argument.text == nullptr) {
            return OZM_TK_OUT_OF_MEMORY;
        }
        std::strcpy(argument.text, text_path);
    }
    rpc_status_text* request = &argument;
    void* reply = nullptr;
    int32_t p_error = 0;
    comm_request(*peer, kSessionInterface, kSessionStartFunction, 0, reinterpret_cast<void**>(&request),
                 &reply, timeout_seconds, 0, &p_error);
    freemem(argument.text);
    if (p_error != 0) {
        invalidate_peer(*peer);
    }
    switch (p_error) {
    case 0:
        return OZM_TK_NO_ERROR;
    case 1:
        return OZM_TK_E_DEADLOCK;
    case 2:
        return OZM_TK_E_NOT_FOUND;
    case 7:
        session_start_timeout_report();
        return OZM_TK_E_BUSY;
    default:
        return OZM_TK_COMM_ERROR;
    }
}

extern "C" int rpc_connect_from_args(int argc, char** argv) {
    wsa_startup();
    int32_t program = 0;
    char path[kTextPathBytes] = "";
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "-rpc", 4) == 0) {
            int consumed = 0;
            int32_t number = 0;
            if (std::sscanf(argv[i], "-rpc:%d:%n", &number, &consumed) == 1 && consumed > 0) {
                program = number;
                std::snprintf(path, sizeof path, "%s", argv[i] + consumed);
            }
        }
    }
    // The session runs on this computer, whose channels listen on the own address (loopback) that
    // the host name need not resolve to.
    unsigned char own[32] = {};
    const int32_t length = comm_own_address_bytes(own);
    PeerChannelAddress address = {};
    if (length == 0 || !make_sunrpc_add(&address, program, own, length)) {
        return OZM_TK_COMM_ERROR;
    }
    peer_handle peer = {};
    const int status = ozm_session_start(&address, 1, path, 100, &peer);
    if (status == 0) {
        comm_poll_and_serve(100, 0, 100, 0);
    }
    return status;
}
