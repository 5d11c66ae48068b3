#include "basictk/baselib/srcnet/nms_client.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kNmsPoolLimit = 16;
constexpr double kNmsDefaultAnswerSeconds = 10.0;

// Idle connections to the local server, oldest first, each with the port it
// reaches, so a client never takes a connection to another server.
struct NmsPooledStream {
    btkSocketStream* stream;
    int32_t port;
};
NmsPooledStream nms_pool[kNmsPoolLimit];
int32_t nms_pool_count = 0;

btkSocketStream* nms_pool_take(int32_t port) {
    btkSocketStream* taken = nullptr;
    thr_lib_lock();
    for (int32_t i = 0; i < nms_pool_count; ++i) {
        if (nms_pool[i].port == port) {
            taken = nms_pool[i].stream;
            std::memmove(nms_pool + i, nms_pool + i + 1,
                         sizeof(NmsPooledStream) * static_cast<size_t>(nms_pool_count - i - 1));
            --nms_pool_count;
            break;
        }
    }
    thr_lib_unlock();
    return taken;
}

// False when the pool is full.
bool nms_pool_put(btkSocketStream* stream, int32_t port) {
    bool kept = false;
    thr_lib_lock();
    if (nms_pool_count < kNmsPoolLimit) {
        nms_pool[nms_pool_count++] = {stream, port};
        kept = true;
    }
    thr_lib_unlock();
    return kept;
}

btkTimeVal nms_answer_timeout() {
    const char* setting = std::getenv("ULMAR_NMS_TIMEOUT");
    double seconds = setting != nullptr ? std::atof(setting) : 0.0;
    return btkTimeVal::FromSeconds(seconds > 0.0 ? seconds : kNmsDefaultAnswerSeconds);
}

btkNMSStatus* nms_make_status(const btkNMSClient* client, int32_t code) {
    auto* status = new btkNMSStatus;
    status->host = client->host;
    status->port = client->port;
    status->code = code;
    return status;
}

btkSocketStream* nms_open_stream(const btkNMSClient* client) {
    if (client->local) {
        while (btkSocketStream* stream = nms_pool_take(client->port)) {
            char ignored = 0;
            if (stream->IsGood() && stream->TryReadChar(ignored) != BTK_TRY_READ_CLOSED) {
                return stream;
            }
            delete stream;
        }
    }
    auto* stream = new btkSocketStream;
    btkNetAddress address(client->port, client->host.c_str());
    if (!stream->Connect(address, btkTimeVal{btkTimeVal::kNoLimit, 0})) {
        delete stream;
        return nullptr;
    }
    stream->SetReadTimeout(nms_answer_timeout());
    return stream;
}

void nms_finish_stream(const btkNMSClient* client, btkSocketStream* stream) {
    if (!client->local || !stream->IsGood()) {
        delete stream;
        return;
    }
    stream->Flush();
    if (!stream->IsGood() || !nms_pool_put(stream, client->port)) {
        delete stream;
    }
}

void nms_write_header(btkOStream& stream, unsigned char command) {
    // The protocol number goes raw in little-endian order, whatever the serializer.
    const unsigned char protocol[4] = {kNmsProtocol & 0xFF, 0, 0, 0};
    stream.WriteBytes(protocol, sizeof protocol);
    stream.WriteBytes(&command, 1);
}

// The status byte, or -1 when none came.
int32_t nms_read_status(btkIStream& stream) {
    unsigned char status = 0;
    return stream.ReadBytes(&status, 1) == 1 ? status : -1;
}

const char* nms_error_message(int32_t code) {
    switch (code) {
    case NMS_NOT_RECOGNIZED:
        return "the request is not recognized.";
    case NMS_ALREADY_EXISTS:
        return "this record already exist(s) in the NameServer database.";
    case NMS_NO_MATCH:
        return "could not find a matching record in the NameServer database.";
    case NMS_NOT_AUTHORIZED:
        return "you are not authorized to perform this request.";
    case NMS_APP_NOT_FOUND:
        return "requested application is not found.";
    case NMS_SERVICE_NOT_REGISTERED:
        return "requested service is not registered.";
    case NMS_SERVICE_NOT_RUNNING:
        return "service with requested id is not running.";
    case NMS_LAUNCH_FAILED:
        return "attempt to launch requested application failed.";
    case NMS_REMOTE_OFF:
        return "using remote services is switched off";
    case NMS_UNKNOWN_COMMAND:
        return "unknown or non-implemented command";
    case NMS_TOO_MANY_INSTANCES:
        return "too many service instances already running";
    default:
        return "internal error occured.";
    }
}

} // namespace

btkNMSClient* nms_connect(const char* host) {
    auto* client = new btkNMSClient;
    const char* setting = std::getenv("ROVARIDUDURO");
    int32_t port = setting != nullptr ? static_cast<int32_t>(std::atoi(setting)) : 0;
    client->port = port != 0 ? port : client->default_port;
    const char* loopback = btk_local_host_has_ipv4() ? "127.0.0.1" : "::1";
    btkString local_name;
    if (btk_short_host_name(&local_name) != 1) {
        local_name = loopback;
    }
    if (host != nullptr && local_name != host) {
        client->host = host;
        client->local = false;
    } else {
        client->host = loopback;
        client->local = true;
    }
    return client;
}

void nms_disconnect(btkNMSClient* client) {
    delete client;
}

btkNMSStatus* nms_check(btkNMSClient* client) {
    btkSocketStream* stream = nms_open_stream(client);
    if (stream == nullptr) {
        return nms_make_status(client, NMS_CONNECT_FAILED);
    }
    nms_write_header(*stream, NMS_CMD_CHECK);
    stream->Flush();
    int32_t status = nms_read_status(*stream);
    nms_finish_stream(client, stream);
    if (status < 0) {
        return nms_make_status(client, NMS_NO_ANSWER);
    }
    return status != 0 ? nms_make_status(client, status) : nullptr;
}

btkNMSStatus* nms_query(btkNMSClient* client, const btkNMSRecord* conditions,
                        btkXArray<btkNMSRecord*>* results, int32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    btkSocketStream* stream = nms_open_stream(client);
    if (stream == nullptr) {
        return nms_make_status(client, NMS_CONNECT_FAILED);
    }
    nms_write_header(*stream, NMS_CMD_QUERY);
    btkNMSRecord empty;
    nms_write_record(*stream, conditions != nullptr ? conditions : &empty);
    stream->Flush();
    int32_t status = nms_read_status(*stream);
    if (status != 0) {
        nms_finish_stream(client, stream);
        return nms_make_status(client, status < 0 ? NMS_NO_MATCH : status);
    }
    int32_t announced = -1;
    stream->Read(announced);
    int32_t before = results != nullptr ? results->Count() : 0;
    // An answer that breaks off is a failure: its records may be any part of the match.
    bool complete = stream->IsGood() && announced >= 0 && nms_read_records(*stream, announced, results);
    nms_finish_stream(client, stream);
    if (!complete) {
        return nms_make_status(client, NMS_NO_ANSWER);
    }
    if (count != nullptr) {
        *count = results != nullptr ? results->Count() - before : announced;
    }
    return nullptr;
}

void nms_status_destroy(btkNMSStatus* status) {
    delete status;
}

btkNMSRecord* nms_record_create(int32_t process_id) {
    auto* record = new btkNMSRecord;
    record->process_id = process_id == kNmsOwnProcess ? sys_get_pid() : process_id;
    return record;
}

void nms_record_destroy(btkNMSRecord* record) {
    delete record;
}

bool nms_record_add(btkNMSRecord* record, const char* key, const char* value) {
    if (record == nullptr || key == nullptr || value == nullptr) {
        return false;
    }
    record->pairs.Set(btkString(key), btkString(value));
    return true;
}

const char* nms_record_find(const btkNMSRecord* record, const char* key) {
    if (record == nullptr || key == nullptr) {
        return nullptr;
    }
    const btkString* value = record->pairs.Find(btkString(key));
    return value != nullptr ? value->c_str() : nullptr;
}

bool nms_record_contains(const btkNMSRecord* record, const char* key) {
    return nms_record_find(record, key) != nullptr;
}

void nms_record_clear(btkNMSRecord* record) {
    record->pairs.RemoveAll();
}

bool nms_write_record(btkOStream& stream, const btkNMSRecord* record) {
    int32_t pairs = record->pairs.Count();
    stream.Write(record->process_id);
    stream.Write(pairs);
    for (int32_t i = 0; i < pairs; ++i) {
        const auto& pair = record->pairs.PairAt(i);
        stream.Write(static_cast<int32_t>(pair.key.Length()));
        stream.Write(pair.key);
        stream.Write(static_cast<int32_t>(pair.value.Length()));
        stream.Write(pair.value);
    }
    return stream.IsGood();
}

bool nms_read_record(btkIStream& stream, btkNMSRecord* record) {
    int32_t process_id = 0;
    int32_t pairs = -1;
    stream.Read(process_id).Read(pairs);
    if (!stream.IsGood() || pairs < 0) {
        return false;
    }
    record->process_id = process_id;
    // The count is only a claim: pairs are taken one by one while the answer holds them.
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t length = 0;
        std::string key;
        std::string value;
        stream.Read(length);
        stream.ReadUntil(key, BTK_READ_TO_END);
        stream.Read(length);
        stream.ReadUntil(value, BTK_READ_TO_END);
        if (!stream.IsGood()) {
            return false;
        }
        nms_record_add(record, key.c_str(), value.c_str());
    }
    return true;
}

bool nms_read_records(btkIStream& stream, int32_t count, btkXArray<btkNMSRecord*>* results) {
    btkXArray<btkNMSRecord*> read;
    bool complete = true;
    for (int32_t i = 0; i < count; ++i) {
        btkNMSRecord* record = nms_record_create();
        if (!nms_read_record(stream, record)) {
            nms_record_destroy(record);
            complete = false;
            break;
        }
        read.Append(record);
    }
    for (int32_t i = 0; i < read.Count(); ++i) {
        if (complete && results != nullptr) {
            results->Append(read[i]);
        } else {
            nms_record_destroy(read[i]);
        }
    }
    return complete;
}

void nms_print_record(btkOStream& out, const btkNMSRecord* record) {
    if (!out.IsGood() || record == nullptr) {
        return;
    }
    out.Write("{").Apply(btk_endl);
    for (int32_t i = 0; i < record->pairs.Count(); ++i) {
        const auto& pair = record->pairs.PairAt(i);
        out.Write("\t").Write(pair.key).Write(": ").Write(pair.value).Apply(btk_endl);
    }
    if (record->process_id != 0 && record->process_id != -1) {
        out.Apply(btk_endl).Write("Associated process, ID = ").Write(record->process_id).Apply(btk_endl);
    }
    out.Write("}").Apply(btk_endl);
}

void nms_error_text(btkOStream& out, const btkNMSStatus* status) {
    if (status == nullptr) {
        return;
    }
    out.Write("ERROR: NMS client: ");
    if (status->code == NMS_CONNECT_FAILED) {
        out.Write("could not connect to the Name Server. (host ")
            .Write(status->host)
            .Write(", port ")
            .Write(status->port)
            .Write(")");
    } else {
        out.Write(nms_error_message(status->code));
    }
    out.Apply(btk_endl);
}
