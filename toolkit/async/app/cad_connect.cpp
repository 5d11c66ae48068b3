#include "toolkit/async/app/cad_connect.h"

#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/srcnet/nms_client.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "coretools/sys_info.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/app_main.h"
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/version_skew.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr int kHostNameChars = 260;

void upper_in_place(char* text) {
    for (; *text != 0; ++text) {
        *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
    }
}

const char* shown(const char* text) {
    return text != nullptr ? text : "NULL";
}

// The name-service store functions in the shape the address reader takes.
const char* record_get(void* record, const char* key) {
    return nms_record_get(static_cast<const btkNMSRecord*>(record), key);
}

int hex_decode(const char* text, unsigned char* out, int count) {
    return nms_hex_to_bytes(text, count, out);
}

// Adds the query keys in the table's order; false when one cannot be added.
bool add_query_keys(btkNMSRecord* query, const char* display, char* user, const char16_t* workspace,
                    const char* domain, const char* database_path, const char* process_id) {
    if (display != nullptr) {
        char own[kHostNameChars];
        std::string value = display;
        if (value.empty() && nms_own_display(own, sizeof own)) {
            value = own;
        }
        for (char& c : value) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!nms_query_add_key(query, "_Display", value.c_str())) {
            return false;
        }
    }
    if (user != nullptr) {
        upper_in_place(user);
        const std::string value = *user != 0 ? std::string(user) : btk::u16::narrow(sys_user_name_upper());
        if (!nms_query_add_key(query, "_UserID", value.c_str())) {
            return false;
        }
    }
    if (workspace != nullptr &&
        !nms_query_add_key(query, "_Workspace", btk::u16::narrow(workspace).c_str())) {
        return false;
    }
    if (domain != nullptr && !nms_query_add_key(query, "_DomainID", domain)) {
        return false;
    }
    if (database_path != nullptr && !nms_query_add_key(query, "_LDBPath", database_path)) {
        return false;
    }
    if (process_id != nullptr && !nms_query_add_key(query, "_ProcessID", process_id)) {
        return false;
    }
    return nms_query_add_key(query, "_ProcessName", "Ozm/Engineer") &&
           nms_query_add_key(query, "_PeerType", "1") && nms_query_add_key(query, "_ContactFlag", "1");
}

// Version check and address of the chosen record; the status and whether an address came out.
int take_record(const btkNMSRecord* record, PeerChannelAddress** address, int* status) {
    const char* version = nms_record_get(record, "_Version");
    const char* date_code = nms_record_get(record, "_Datecode");
    if (version == nullptr || date_code == nullptr) {
        *status = OZM_TK_E_NOT_FOUND;
        return 0;
    }
    rpc_set_peer_release(version, date_code);
    char16_t message[1024] = {};
    if (const int skew = tk_uinit_VersionSkewCheck("", u"", message); skew != 0) {
        *status = skew;
        return 0;
    }
    // "_Adr1" only says that the record carries an address; the address itself is in the
    // "_RPC_*" keys.
    if (!nms_record_has(record, "_Adr1")) {
        *status = OZM_TK_E_NOT_FOUND;
        return 0;
    }
    if (!nms_get_peer_address(address, const_cast<btkNMSRecord*>(record), record_get, hex_decode)) {
        *status = OZM_TK_OUT_OF_MEMORY;
        return 0;
    }
    *status = OZM_TK_NO_ERROR;
    return 1;
}

void trace_connect_arguments(const char* host_id, const char* display, const char* user,
                             const char16_t* workspace, const char* text_path, int allow_random,
                             int timeout_seconds) {
    redir_printf("Data...\n");
    redir_printf("\thost_id: '%s'\n", shown(host_id));
    redir_printf("\tdisplay: '%s'\n", shown(display));
    redir_printf("\t%suser: '%s'\n", "", shown(user));
    redir_printf("\tworkspace: '%s'\n", workspace != nullptr ? btk::u16::narrow(workspace).c_str() : "NULL");
    redir_printf("\ttextpath: '%s'\n", shown(text_path));
    redir_printf("\tallow_random: %s\n", allow_random ? "TRUE" : "FALSE");
    redir_printf("\ttimeout_sec: %d\n", timeout_seconds);
    redir_printf("Done displaying data\n");
    std::fflush(stdout);
}

void trace_connect_result(int status, int random_choice, const PeerChannelAddress* address,
                          const peer_handle* session) {
    char host[64] = "";
    if (address != nullptr) {
        for (int i = 0; i < 8; ++i) {
            std::snprintf(host + 2 * i, 3, "%02X", address->address[i]);
        }
    }
    redir_printf("Data...\n");
    redir_printf("\tstatus: %d\n", status);
    redir_printf("\trandom_choice: %s\n", random_choice ? "TRUE" : "FALSE");
    redir_printf("\taddress (derived):\n");
    redir_printf("\t\taddress_version: %d\n", address != nullptr ? address->address_version : 0);
    redir_printf("\t\taddress:\n");
    redir_printf("\t\t\ttype: %d\n", address != nullptr ? address->address_type : 0);
    redir_printf("\t\t\taddress: %d\n", 0);
    redir_printf("\t\t\t\trpcnum: %ld\n", static_cast<long>(address != nullptr ? address->program : 0));
    redir_printf("\t\t\t\tversion: %d\n", address != nullptr ? address->version : 0);
    redir_printf("\t\t\t\tinetaddr: '%s'\n", host);
    redir_printf("\t\t\t\trpcnum: %d\n", address != nullptr ? address->length : 0);
    redir_printf("\tp_handle\n\t\tarray_index: %d\n\t\tauth_key: %ld\n", session->index,
                 static_cast<long>(session->serial));
    redir_printf("Done displaying data\n");
    std::fflush(stdout);
}

} // namespace

btkNMSClient* nms_client_open(const char* host) {
    return nms_connect(host);
}

void nms_client_free(btkNMSClient** client) {
    if (client != nullptr && *client != nullptr) {
        nms_disconnect(*client);
        *client = nullptr;
    }
}

btkNMSStatus* nms_client_status(btkNMSClient* client) {
    return client != nullptr ? nms_check(client) : nullptr;
}

btkNMSRecord* nms_query_new() {
    return nms_record_create();
}

void nms_query_free(btkNMSRecord** query) {
    if (query != nullptr && *query != nullptr) {
        nms_record_destroy(*query);
        *query = nullptr;
    }
}

int nms_query_add_key(btkNMSRecord* query, const char* key, const char* value) {
    return query != nullptr && nms_record_add(query, key, value) ? 1 : 0;
}

void nms_print_query(const btkNMSRecord* query) {
    if (query == nullptr) {
        return;
    }
    for (int32_t i = 0; i < query->pairs.Count(); ++i) {
        const auto& pair = query->pairs.PairAt(i);
        redir_printf("\t%s: %s\n", pair.key.c_str(), pair.value.c_str());
    }
}

btkNMSStatus* nms_client_query(btkNMSClient* client, const btkNMSRecord* query,
                               btkXArray<btkNMSRecord*>** records, int32_t* count) {
    *records = new btkXArray<btkNMSRecord*>(4);
    *count = 0;
    return nms_query(client, query, *records, count);
}

btkNMSRecord* nms_record_at(btkXArray<btkNMSRecord*>* records, int32_t index) {
    return records != nullptr && index >= 0 && index < records->Count() ? (*records)[index] : nullptr;
}

const char* nms_record_get(const btkNMSRecord* record, const char* key) {
    return record != nullptr ? nms_record_find(record, key) : nullptr;
}

int nms_record_has(const btkNMSRecord* record, const char* key) {
    return record != nullptr && nms_record_contains(record, key) ? 1 : 0;
}

void nms_free_records(btkXArray<btkNMSRecord*>** records) {
    if (records == nullptr || *records == nullptr) {
        return;
    }
    for (int32_t i = 0; i < (*records)->Count(); ++i) {
        nms_record_destroy((**records)[i]);
    }
    delete *records;
    *records = nullptr;
}

void nms_print_status(const btkNMSStatus* status) {
    if (status == nullptr) {
        redir_printf("Ok\n");
        return;
    }
    std::stringbuf text;
    {
        btkBufferStream out(&text, nullptr);
        nms_error_text(out, status);
    }
    redir_printf("%s\n", text.str().c_str());
}

void nms_free_string(btkNMSStatus** status) {
    if (status != nullptr && *status != nullptr) {
        nms_status_destroy(*status);
        *status = nullptr;
    }
}

extern "C" int nms_hex_to_bytes(const char* hex, int count, unsigned char* out) {
    if (hex == nullptr || out == nullptr) {
        return 0;
    }
    const auto digit = [](char c) -> int {
        static const char digits[] = "0123456789ABCDEF";
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        const char* at = c != 0 ? std::strchr(digits, c) : nullptr;
        return at != nullptr ? static_cast<int>(at - digits) : -1;
    };
    for (int i = 0; i < count; ++i) {
        const int high = digit(hex[2 * i]);
        const int low = high < 0 ? -1 : digit(hex[2 * i + 1]);
        if (low < 0) {
            return 0;
        }
        out[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return 1;
}

extern "C" int nms_own_display(char* out, int size) {
    const char* display = sys_display_host();
    char host[kHostNameChars] = "";
    if (display == nullptr || *display == 0) {
        if (sys_get_host_name(host, sizeof host) != 0) {
            return 0;
        }
        display = host;
    }
    std::snprintf(out, static_cast<size_t>(size), "%s", display);
    upper_in_place(out);
    return 1;
}

extern "C" int nms_find_cad_session(const char* display, char* user, const char16_t* workspace,
                                    const char* domain, const char* database_path, const char* process_id,
                                    int allow_random, int* random_choice, PeerChannelAddress** address,
                                    int* status) {
    char host[kHostNameChars] = "";
    sys_get_host_name(host, sizeof host);
    btkNMSClient* client = nms_client_open(host);
    btkNMSStatus* client_error = client != nullptr ? nms_client_status(client) : nullptr;
    if (client == nullptr || client_error != nullptr) {
        nms_free_string(&client_error);
        nms_client_free(&client);
        *status = OZM_TK_E_NOT_FOUND;
        return 0;
    }
    btkNMSRecord* query = nms_query_new();
    if (query == nullptr) {
        nms_client_free(&client);
        *status = OZM_TK_OUT_OF_MEMORY;
        return 0;
    }
    if (!add_query_keys(query, display, user, workspace, domain, database_path, process_id)) {
        nms_print_query(query);
        nms_query_free(&query);
        nms_client_free(&client);
        *status = OZM_TK_OUT_OF_MEMORY;
        return 0;
    }
    btkXArray<btkNMSRecord*>* records = nullptr;
    int32_t count = 0;
    btkNMSStatus* query_error = nms_client_query(client, query, &records, &count);
    nms_query_free(&query);
    int result = 0;
    if (count == 0) {
        *status = OZM_TK_E_NOT_FOUND;
    } else if (count > 1 && !allow_random) {
        *status = OZM_TK_E_AMBIGUOUS;
    } else {
        *random_choice = count > 1 ? 1 : 0;
        result = take_record(nms_record_at(records, 0), address, status);
    }
    if (query_error != nullptr) {
        nms_print_status(query_error);
    }
    nms_free_string(&query_error);
    nms_client_free(&client);
    nms_free_records(&records);
    return result;
}

extern "C" int ozm_session_resolve(const char* host_id, const char* display, char* user,
                                   const char16_t* workspace, int allow_random, int* random_choice,
                                   PeerChannelAddress** address, int* status) {
    if (host_id != nullptr && *host_id != 0) {
        std::string work(std::strlen(host_id) + 1, '\0');
        char* host = nullptr;
        if (GetOzmEngineerAddressByID(host_id, work.data(), address, &host)) {
            freemem(host);
            *random_choice = 0;
            *status = OZM_TK_NO_ERROR;
            return 1;
        }
    }
    return nms_find_cad_session(display, user, workspace, nullptr, nullptr, nullptr, allow_random,
                                random_choice, address, status);
}

extern "C" int OzmEngineerConnectWS(const char* host_id, const char* display, char* user,
                                    const char16_t* workspace, const char* text_path, int allow_random,
                                    int timeout_seconds, int* random_choice, peer_handle* session) {
    const int trace = rpc_trace_level();
    wsa_startup();
    PeerChannelAddress* address = nullptr;
    int status = OZM_TK_NO_ERROR;
    int choice = 0;
    if (!ozm_session_resolve(host_id, display, user, workspace, allow_random, &choice, &address, &status)) {
        if (status != OZM_TK_E_AMBIGUOUS || !ozm_session_resolve(host_id, display, user, workspace,
                                                                 allow_random, &choice, &address, &status)) {
            freemem(address);
            return status;
        }
    }
    if (random_choice != nullptr) {
        *random_choice = choice;
    }
    if (trace & 1) {
        redir_printf("Foreign program : [OzmEngineerConnectWS] (Running)\n");
        std::fflush(stdout);
    }
    if (trace & 2) {
        trace_connect_arguments(host_id, display, user, workspace, text_path, allow_random, timeout_seconds);
    }
    status = ozm_session_start(address, 0, text_path, timeout_seconds, session);
    if (trace & 2) {
        trace_connect_result(status, choice, address, session);
    }
    int init_status = 0;
    rpc_init_status_get(&init_status);
    if (init_status != 0) {
        status = init_status;
    }
    freemem(address);
    if (trace & 1) {
        redir_printf("Foreign program : [OzmEngineerConnectWS] (Done)\n");
        redir_printf("----------------------------------------------\n");
        std::fflush(stdout);
    }
    return status;
}

extern "C" int ozm_session_connect(const char* host_id, const char* display, char* user,
                                   const char* text_path, int allow_random, int timeout_seconds,
                                   int* random_choice, peer_handle* session) {
    return OzmEngineerConnectWS(host_id, display, user, nullptr, text_path, allow_random, timeout_seconds,
                                random_choice, session);
}

extern "C" int ozm_session_disconnect(const peer_handle* session, int timeout_seconds) {
    if (session == nullptr || !peer_handle_valid(*session)) {
        return OZM_TK_BAD_INPUTS;
    }
    void* request = nullptr;
    void* reply = nullptr;
    int32_t p_error = 0;
    comm_request_noreply(*session, kSessionInterface, kSessionEndFunction, 0, &request, &reply,
                         timeout_seconds, 0, &p_error);
    switch (p_error) {
    case 0:
        invalidate_peer(*session);
        return OZM_TK_NO_ERROR;
    case 1:
        return OZM_TK_E_DEADLOCK;
    case 7:
        session_start_timeout_report();
        return OZM_TK_E_BUSY;
    default:
        return OZM_TK_COMM_ERROR;
    }
}
