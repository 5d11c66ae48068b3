// The client of the installation's name server: records of text key/value
// pairs with a process id, the check and query requests over TCP, a pool of
// idle connections to the local server, and the texts of its failures.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/inc/containers.h"

#include <cstdint>

class btkIStream;
class btkOStream;

// The process id that stands for the calling process.
inline constexpr int32_t kNmsOwnProcess = -7353;
inline constexpr int32_t kNmsDefaultPort = 1239;

// Pairs sorted bytewise by key; adding a key again replaces its value.
struct btkNMSRecord {
    btkStringMap<btkString> pairs;
    int32_t process_id = 0;
};

struct btkNMSClient {
    int32_t default_port = kNmsDefaultPort;
    int32_t port = kNmsDefaultPort;
    btkString host;
    bool local = false;
};

// What a failed request returns; the code is never 0.
struct btkNMSStatus {
    btkString host;
    int32_t port = 0;
    int32_t code = 0;
};

// Answer codes of the server, and the client's own ones.
enum : int32_t {
    NMS_NO_ANSWER = 1,
    NMS_CONNECT_FAILED = 2,
    NMS_NOT_RECOGNIZED = 3,
    NMS_ALREADY_EXISTS = 4,
    NMS_NO_MATCH = 5,
    NMS_NOT_AUTHORIZED = 6,
    NMS_APP_NOT_FOUND = 7,
    NMS_SERVICE_NOT_REGISTERED = 8,
    NMS_SERVICE_NOT_RUNNING = 9,
    NMS_LAUNCH_FAILED = 10,
    NMS_REMOTE_OFF = 11,
    NMS_UNKNOWN_COMMAND = 12,
    NMS_TOO_MANY_INSTANCES = 13,
};

// Request commands on the wire.
enum : unsigned char { NMS_CMD_CHECK = 1, NMS_CMD_QUERY = 5 };
inline constexpr int32_t kNmsProtocol = 100;

// A client of `host` (null: this machine); no connection is made yet. The
// port is ROVARIDUDURO when set and not 0. Answers are awaited for
// ULMAR_NMS_TIMEOUT seconds (default 10).
btkNMSClient* nms_connect(const char* host);
void nms_disconnect(btkNMSClient* client);
// Null when the server answered the check with status 0.
btkNMSStatus* nms_check(btkNMSClient* client);
// Null on success, with the matching records appended to `results` (when
// given; the caller destroys them) and their number in `count`.
btkNMSStatus* nms_query(btkNMSClient* client, const btkNMSRecord* conditions,
                        btkXArray<btkNMSRecord*>* results, int32_t* count);
void nms_status_destroy(btkNMSStatus* status);

btkNMSRecord* nms_record_create(int32_t process_id = 0);
void nms_record_destroy(btkNMSRecord* record);
// Stores a copy of `value`; a null value is refused.
bool nms_record_add(btkNMSRecord* record, const char* key, const char* value);
const char* nms_record_find(const btkNMSRecord* record, const char* key);
bool nms_record_contains(const btkNMSRecord* record, const char* key);
void nms_record_clear(btkNMSRecord* record);

// The wire form of one record; false when the stream failed.
bool nms_write_record(btkOStream& stream, const btkNMSRecord* record);
// Reads one record into `record`; false when the answer ended or broke off.
bool nms_read_record(btkIStream& stream, btkNMSRecord* record);
// Reads `count` records and appends them; false on a short answer, which
// leaves `results` unchanged.
bool nms_read_records(btkIStream& stream, int32_t count, btkXArray<btkNMSRecord*>* results);

void nms_print_record(btkOStream& out, const btkNMSRecord* record);
void nms_error_text(btkOStream& out, const btkNMSStatus* status);
