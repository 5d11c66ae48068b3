// Stand-in for the host installation's message module `ozm_comm_msg`: one
// per client process, started as "ozm_comm_msg <program> <version> <client
// pid> <in-program> <in-version>". It listens on loopback, registers its port
// in the toolkit's port map, queues the session messages posted for its
// client and answers the client's twelve procedures. It holds the lock
// "-<program>.<version>.<pid>" while nothing is queued and lets go of it while
// something is. It ends on a shutdown request or when its client ends.
// The protocol is coded here on its own, not with the client's coders, so
// that a fault on either side shows. Left out: more than one client, error
// answers (discriminant 8) other than for unknown discriminants and for a
// posted message of no known type.
#include "platform/namedmutex/namedmutex.h"
#include "toolkit/async/port_registry.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kProtocolVersion = 3;
constexpr int kCommVersion = 2;

struct Address {
    int version = 0;
    int type = 0;
    long program = 0;
    int rpc_version = 0;
    int length = 0;
    char bytes[16] = {};
};

struct Message {
    int type = 0;
    int sid[3] = {};
    u_long sid_last = 0;
    int request_id = 0;
    Address app;
    Address mm;
    int reason = 0;
    long incarnation = 0;
};

struct Entry {
    int id;
    Message message;
};

std::deque<Entry> queue;
int next_entry = 1;
long incarnation = 0;
int own_port = 0;
// The error code of the answer to a posted message of no known type.
constexpr int kErrorBadMessage = 2;
pid_t client = 0;
int lock = -1;
bool lock_held = false;
bool stop = false;

bool_t code_address(XDR* x, Address* a) {
    if (!xdr_int(x, &a->version) || !xdr_enum(x, &a->type)) {
        return 0;
    }
    if (a->type != 1) {
        return a->type == 0 || a->type == 2;
    }
    return xdr_long(x, &a->program) && xdr_int(x, &a->rpc_version) && xdr_int(x, &a->length) &&
           (a->length == 4 || a->length == 16) && xdr_opaque(x, a->bytes, 16);
}

bool_t code_message(XDR* x, Message* m) {
    return xdr_enum(x, &m->type) && xdr_int(x, &m->sid[0]) && xdr_int(x, &m->sid[1]) &&
           xdr_int(x, &m->sid[2]) && xdr_u_long(x, &m->sid_last) && xdr_int(x, &m->request_id) &&
           code_address(x, &m->app) && code_address(x, &m->mm) && xdr_enum(x, &m->reason) &&
           xdr_long(x, &m->incarnation);
}

bool_t code_entry(XDR* x, const Entry* entry) {
    int id = entry != nullptr ? entry->id : 0;
    if (!xdr_int(x, &id)) {
        return 0;
    }
    return id == 0 || code_message(x, const_cast<Message*>(&entry->message));
}

struct Request {
    int type = 0;
    Message message;
    int sid[3] = {};
    u_long sid_last = 0;
    int number = 0;
    long incarnation = 0;
    int comm_version = 0;
};

bool_t code_request(XDR* x, Request* r) {
    if (!xdr_enum(x, &r->type)) {
        return 0;
    }
    switch (r->type) {
    case 1:
        return code_message(x, &r->message);
    case 4:
        return xdr_int(x, &r->sid[0]) && xdr_int(x, &r->sid[1]) && xdr_int(x, &r->sid[2]) &&
               xdr_u_long(x, &r->sid_last);
    case 6:
    case 12:
        return xdr_int(x, &r->number);
    case 7:
        return xdr_int(x, &r->number) && xdr_long(x, &r->incarnation) && xdr_enum(x, &r->comm_version);
    case 9:
        return xdr_bool(x, &r->number);
    case 11:
        return xdr_enum(x, &r->comm_version);
    default:
        return 1;
    }
}

// The reply being sent: its discriminant and what follows it.
struct Reply {
    int type = 0;
    long value = 0;
    const Entry* entry = nullptr;
    std::vector<Entry> all;
};

bool_t code_reply(XDR* x, Reply* r) {
    if (!xdr_int(x, &r->type)) {
        return 0;
    }
    switch (r->type) {
    case 1:
    case 2:
        return xdr_long(x, &r->value);
    case 3:
    case 4:
    case 12:
        return code_entry(x, r->entry);
    case 5: {
        u_int count = static_cast<u_int>(r->all.size());
        if (!xdr_u_int(x, &count)) {
            return 0;
        }
        for (const Entry& entry : r->all) {
            if (!code_entry(x, &entry)) {
                return 0;
            }
        }
        return 1;
    }
    case 7:
    case 8:
    case 10:
    case 11: {
        int value = static_cast<int>(r->value);
        return r->type == 7 ? xdr_int(x, &value) : xdr_enum(x, &value);
    }
    default:
        return 1;
    }
}

// Held while nothing is queued, so that the client's zero-time test of the lock finds it held.
void update_lock() {
    if (queue.empty() && !lock_held) {
        lock_held = plat::mutex::wait(lock);
    } else if (!queue.empty() && lock_held) {
        plat::mutex::release(lock);
        lock_held = false;
    }
}

template <class Match> Entry* take_first(Match match, Entry* out) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (match(*it)) {
            *out = *it;
            queue.erase(it);
            return out;
        }
    }
    return nullptr;
}

bool same_session(const Message& m, const Request& r) {
    return m.sid[0] == r.sid[0] && m.sid[1] == r.sid[1] && m.sid[2] == r.sid[2] && m.sid_last == r.sid_last;
}

void answer(SVCXPRT* transport, Reply& reply) {
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(code_reply), reinterpret_cast<char*>(&reply));
}

void dispatch(svc_req* call, SVCXPRT* transport) {
    if (call->rq_proc == NULLPROC) {
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                      nullptr);
        return;
    }
    if (call->rq_proc == 10) {
        int version = 0;
        if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_int),
                         reinterpret_cast<char*>(&version))) {
            svcerr_decode(transport);
            return;
        }
        int ours = kProtocolVersion;
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_int), reinterpret_cast<char*>(&ours));
        return;
    }
    if (call->rq_proc > 12) {
        svcerr_noproc(transport);
        return;
    }
    Request request;
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(code_request),
                     reinterpret_cast<char*>(&request))) {
        svcerr_decode(transport);
        return;
    }
    Reply reply;
    Entry taken = {};
    switch (call->rq_proc) {
    case 1:
        // A message of no known type is refused with an error answer and not queued.
        if (request.message.type < 1 || request.message.type > 5) {
            reply.type = 8;
            reply.value = kErrorBadMessage;
            break;
        }
        queue.push_back({next_entry++, request.message});
        reply.type = 1;
        reply.value = incarnation;
        break;
    case 2:
        // Answers for the client process: 0 once it has ended.
        reply.type = 2;
        reply.value = kill(client, 0) == 0 ? incarnation : 0;
        break;
    case 3:
        reply.type = 3;
        reply.entry = take_first([](const Entry&) { return true; }, &taken);
        break;
    case 4:
        reply.type = 4;
        reply.entry = take_first(
            [&](const Entry& e) { return e.message.type != 1 && same_session(e.message, request); }, &taken);
        break;
    case 12:
        reply.type = 12;
        reply.entry = take_first(
            [&](const Entry& e) {
                return e.message.type != 1 && std::abs(e.message.request_id) == std::abs(request.number);
            },
            &taken);
        break;
    case 5:
        reply.type = 5;
        for (const Entry& entry : queue) {
            if (entry.message.type == 1 || entry.message.type == 4 || entry.message.type == 5) {
                reply.all.push_back(entry);
            }
        }
        break;
    case 6:
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->id == request.number) {
                queue.erase(it);
                break;
            }
        }
        reply.type = 6;
        break;
    case 7:
        // The value assigned at initialize: the port this module listens on.
        reply.type = 7;
        reply.value = own_port;
        break;
    case 8:
        reply.type = 9;
        stop = true;
        break;
    case 9:
        reply.type = 10;
        reply.value = kCommVersion;
        break;
    case 11:
        reply.type = 11;
        reply.value = kCommVersion;
        break;
    default:
        reply.type = 8;
        break;
    }
    answer(transport, reply);
    update_lock();
}

int number(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: ozm_comm_msg program version client-pid in-program in-version\n");
        return 2;
    }
    const int program = number(argv[1]);
    const int version = number(argv[2]);
    client = static_cast<pid_t>(number(argv[3]));
    const char* fixed = std::getenv("OZM_COMM_MSG_INCARNATION");
    incarnation = fixed != nullptr ? std::strtol(fixed, nullptr, 10) : static_cast<long>(std::time(nullptr));
    const std::string lock_name =
        "-" + std::to_string(program) + "." + std::to_string(version) + "." + argv[3];
    lock = plat::mutex::create(lock_name.c_str());
    update_lock();

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("ozm_comm_msg: listen");
        return 1;
    }
    own_port = ntohs(address.sin_port);
    SVCXPRT* transport = svctcp_create(listener, 0, 0);
    // The client reserved the number with a port of its own (find_free_program_number); a real
    // portmapper refuses a second mapping, so the reservation goes first.
    ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), static_cast<uint32_t>(version));
    if (transport == nullptr ||
        !svc_register(transport, static_cast<rpcprog_t>(program), static_cast<rpcvers_t>(version), dispatch,
                      0) ||
        !ulmar_rpc::pmap_set(static_cast<uint32_t>(program), static_cast<uint32_t>(version), IPPROTO_TCP,
                             ntohs(address.sin_port))) {
        std::fprintf(stderr, "ozm_comm_msg: cannot register %d %d\n", program, version);
        return 1;
    }
    while (!stop && kill(client, 0) == 0) {
        std::vector<pollfd> fds(svc_pollfd, svc_pollfd + svc_max_pollfd);
        const int ready = poll(fds.data(), fds.size(), 500);
        if (ready > 0) {
            svc_getreq_poll(fds.data(), ready);
        }
    }
    ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), static_cast<uint32_t>(version));
    return 0;
}
