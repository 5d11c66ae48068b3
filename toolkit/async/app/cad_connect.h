// Finding a running host CAD session in the local name service and opening a
// client session with it, the matching disconnection, and the thin layer over
// the name-server client that the look-up uses.
#pragma once

#include "toolkit/async/peer_db.h"

#include <cstdint>

struct btkNMSClient;
struct btkNMSRecord;
struct btkNMSStatus;
template <typename T> class btkXArray;

extern "C" {

// A session handle is the peer's handle: index and authentication key.
int ozm_session_connect(const char* host_id, const char* display, char* user, const char* text_path,
                        int allow_random, int timeout_seconds, int* random_choice, peer_handle* session);
int OzmEngineerConnectWS(const char* host_id, const char* display, char* user, const char16_t* workspace,
                         const char* text_path, int allow_random, int timeout_seconds, int* random_choice,
                         peer_handle* session);
// 1 with a peer address (from getmem), or 0 with the status set.
int ozm_session_resolve(const char* host_id, const char* display, char* user, const char16_t* workspace,
                        int allow_random, int* random_choice, PeerChannelAddress** address, int* status);
int nms_find_cad_session(const char* display, char* user, const char16_t* workspace, const char* domain,
                         const char* database_path, const char* process_id, int allow_random,
                         int* random_choice, PeerChannelAddress** address, int* status);
int ozm_session_disconnect(const peer_handle* session, int timeout_seconds);

// Pairs of hexadecimal digits, high digit first; 0 for a missing text or output or a non-digit.
int nms_hex_to_bytes(const char* hex, int count, unsigned char* out);
// The display a session registers under and a look-up asks for when given "": the display host
// of this computer, else its host name; upper case.
int nms_own_display(char* out, int size);
}

// The name-server client layer, one call of the client each.
btkNMSClient* nms_client_open(const char* host);
void nms_client_free(btkNMSClient** client);
btkNMSStatus* nms_client_status(btkNMSClient* client);
btkNMSRecord* nms_query_new();
void nms_query_free(btkNMSRecord** query);
int nms_query_add_key(btkNMSRecord* query, const char* key, const char* value);
void nms_print_query(const btkNMSRecord* query);
btkNMSStatus* nms_client_query(btkNMSClient* client, const btkNMSRecord* query,
                               btkXArray<btkNMSRecord*>** records, int32_t* count);
btkNMSRecord* nms_record_at(btkXArray<btkNMSRecord*>* records, int32_t index);
const char* nms_record_get(const btkNMSRecord* record, const char* key);
int nms_record_has(const btkNMSRecord* record, const char* key);
void nms_free_records(btkXArray<btkNMSRecord*>** records);
void nms_print_status(const btkNMSStatus* status);
void nms_free_string(btkNMSStatus** status);
