// The stand-in name server: answers the check and query requests of the
// name-server client on loopback with the records of its records file.
#include "basictk/baselib/srcnet/nms_client.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "host/nameserver/records.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <vector>

namespace {

// The initial values apply where neither the environment nor the command line gives one. An empty
// records_file means that no file is read at all.
struct Settings {
    std::string records_file;
    std::string host = "127.0.0.1";
    int32_t port = kNmsDefaultPort;
};

// Guards records, which the detached connection threads share. It is held to swap in a new list or
// to match against the current one, never during file or socket work.
std::mutex records_lock;
std::vector<NameServerRecord> records;

// The file is read again for every query, so whoever publishes records only
// rewrites it; a file that does not parse keeps the records read before.
bool load_records(const std::string& path, std::string* error) {
    // Without a file the load succeeds and the list stays empty, so each query is answered with
    // NMS_NO_MATCH.
    if (path.empty()) {
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    // Parsing fills a local list outside the lock; the shared list is replaced in one step, so a
    // query in another thread sees the old list or the new one, never a mixture.
    std::vector<NameServerRecord> fresh;
    if (!parse_records(text.str(), &fresh, error)) {
        *error = path + ": " + *error;
        return false;
    }
    std::lock_guard<std::mutex> hold(records_lock);
    records = std::move(fresh);
    return true;
}

// Writes the whole answer to a query: a status byte, then, only if something matched, an int32
// count and the records. Two matches give 0, 2, record, record; none gives the single byte
// NMS_NO_MATCH. A failed reload is only logged, and the query is answered from the list in memory.
void answer_query(btkSocketStream& stream, const btkNMSRecord& conditions, const std::string& path) {
    std::string error;
    if (!load_records(path, &error)) {
        std::fprintf(stderr, "nameserver: %s\n", error.c_str());
    }
    // Matches are copied out under the lock, so a client that reads slowly cannot hold up the
    // other threads during the writes below.
    std::vector<btkNMSRecord> matches;
    {
        std::lock_guard<std::mutex> hold(records_lock);
        for (const NameServerRecord& record : records) {
            if (record_matches(record, conditions)) {
                btkNMSRecord& match = matches.emplace_back();
                match.process_id = record.process_id;
                for (const auto& [key, value] : record.pairs) {
                    nms_record_add(&match, key.c_str(), value.c_str());
                }
            }
        }
    }
    unsigned char status = matches.empty() ? NMS_NO_MATCH : 0;
    stream.WriteBytes(&status, 1);
    if (!matches.empty()) {
        stream.Write(static_cast<int32_t>(matches.size()));
        for (const btkNMSRecord& match : matches) {
            nms_write_record(stream, &match);
        }
    }
}

// One connection: requests one after another until the client leaves.
void serve(btkStreamSocket* socket, std::string path) {
    btkSocketStream stream;
    stream.AttachSocket(socket);
    for (;;) {
        // Four protocol bytes, low byte first, followed by one command byte. A short read counts
        // as the client leaving.
        unsigned char header[5];
        if (stream.ReadBytes(header, 4) != 4 || stream.ReadBytes(header + 4, 1) != 1) {
            return;
        }
        const unsigned char protocol[4] = {kNmsProtocol, 0, 0, 0};
        unsigned char status = 0;
        if (std::memcmp(header, protocol, sizeof protocol) != 0) {
            status = NMS_NOT_RECOGNIZED;
        } else if (header[4] == NMS_CMD_QUERY) {
            btkNMSRecord conditions;
            // A record that cannot be read ends the connection without an answer.
            if (!nms_read_record(stream, &conditions)) {
                return;
            }
            answer_query(stream, conditions, path);
            stream.Flush();
            // answer_query has already sent its own status byte, so the shared write below must be
            // skipped.
            continue;
        } else if (header[4] != NMS_CMD_CHECK) {
            status = NMS_UNKNOWN_COMMAND;
        }
        stream.WriteBytes(&status, 1);
        stream.Flush();
        // A successful check keeps the connection open for the next request; a refused header gets
        // its status and then ends it.
        if (status != 0 || !stream.IsGood()) {
            return;
        }
    }
}

void usage() {
    std::fprintf(stderr, "usage: nameserver [-records FILE] [-port N] [-host ADDRESS]\n");
}

bool parse_arguments(int argc, char** argv, Settings* settings) {
    // Read before the arguments, so -port overrides it. Text that atoi turns into 0 leaves the
    // default in place.
    if (const char* port = std::getenv("ROVARIDUDURO"); port != nullptr && std::atoi(port) != 0) {
        settings->port = std::atoi(port);
    }
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // Every option takes a value, so this one test keeps each argv[++i] below within bounds; a
        // lone "-port" is rejected here.
        if (i + 1 >= argc) {
            return false;
        }
        if (word == "-records") {
            settings->records_file = argv[++i];
        } else if (word == "-port") {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            // Trailing characters are refused, so "80x" fails because end stops at the x.
            if (*end != '\0' || port < 0 || port > 65535) {
                return false;
            }
            settings->port = static_cast<int32_t>(port);
        } else if (word == "-host") {
            settings->host = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse_arguments(argc, argv, &settings)) {
        usage();
        return 2;
    }
    // A stand-in never outlives the test or session that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::string error;
    // At startup a bad file is fatal, unlike during a query, since there is no earlier list to
    // fall back on.
    if (!load_records(settings.records_file, &error)) {
        std::fprintf(stderr, "nameserver: %s\n", error.c_str());
        return 2;
    }
    btkServerSocket server;
    if (!server.Listen(settings.port, settings.host.c_str())) {
        std::fprintf(stderr, "nameserver: cannot listen on %s port %d\n", settings.host.c_str(),
                     static_cast<int>(settings.port));
        return 1;
    }
    std::printf("nameserver: listening on port %d\n", static_cast<int>(server.GetPort()));
    // Output to a pipe is buffered, so without the flush a waiting parent process would not see
    // the line.
    std::fflush(stdout);
    for (;;) {
        if (!server.WaitForClient(btkTimeVal{btkTimeVal::kNoLimit, 0})) {
            continue;
        }
        if (btkStreamSocket* socket = server.AcceptSocket()) {
            // The thread gets its own copy of the path and runs detached, so a long connection
            // does not delay the next accept.
            std::thread(serve, socket, settings.records_file).detach();
        }
    }
}
