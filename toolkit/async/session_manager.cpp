#include "toolkit/async/session_manager.h"

#include "coretools/dbg_err.h"
#include "platform/clock/clock.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/wait_hook.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <thread>

namespace {

constexpr int64_t kCacheSeconds = 3600;

int32_t request_counter = 0;
int32_t accepted_request = 0;
int32_t pending_prods = 0;
bool portmapper_down = false;
PeerChannelAddress saved_own_address = {};

struct CancelEntry {
    int32_t request_id;
    PeerChannelAddress app_address;
    int64_t expiry;
};

struct AbortEntry {
    Session_Id session;
    int32_t reason;
    int64_t expiry;
};

std::list<CancelEntry> cancel_cache;
std::list<AbortEntry> abort_cache;

// The caches' clock is the system's one clock, so that their hour can be stepped through in tests.
int64_t now_seconds() {
    return plat::clock::wall_now().seconds;
}

// Walks the cache from its head, dropping expired entries on the way; the first match or end.
template <class Entry, class Match>
typename std::list<Entry>::iterator find_in(std::list<Entry>& cache, Match match) {
    const int64_t now = now_seconds();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->expiry <= now) {
            it = cache.erase(it);
        } else if (match(*it)) {
            return it;
        } else {
            ++it;
        }
    }
    return cache.end();
}

void sleep_us(int64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void destroy_peer_mm_channel(peer_handle peer) {
    unsigned char channel[kPeerChannelSize] = {};
    if (get_peer_mm_channel(peer, channel)) {
        CLIENT* client = nullptr;
        std::memcpy(&client, channel, sizeof client);
        if (client != nullptr) {
            clnt_destroy(client);
        }
    }
    const unsigned char empty[kPeerChannelSize] = {};
    if (!set_peer_mm_channel(peer, empty)) {
        ozm_net_log_at(kNetLogLevel, "destroy_peer_mm_channel", "set_peer_mm_channel failed on peer %d", peer.index);
    }
}

CLIENT* peer_mm_client(peer_handle peer) {
    unsigned char channel[kPeerChannelSize] = {};
    if (!get_peer_mm_channel(peer, channel)) {
        return nullptr;
    }
    CLIENT* client = nullptr;
    std::memcpy(&client, channel, sizeof client);
    return client;
}

void store_peer_mm_client(peer_handle peer, CLIENT* client) {
    unsigned char channel[kPeerChannelSize] = {};
    std::memcpy(channel, &client, sizeof client);
    set_peer_mm_channel(peer, channel);
}

bool same_request(int32_t a, int32_t b) {
    return std::abs(a) == std::abs(b);
}

// The accepted request's peer: its handle from the record, for an abort towards it.
void abort_towards(const accepted_session& accepted, const Session_Id& session, int32_t reason) {
    peer_handle peer = accepted.peer;
    if (peer.index >= 0) {
        abort_comm_session(peer, &session, reason);
    }
}

// Waits for the own message module's lock to become free (messages queued); false when the peer went
// away while waiting (result set), or when the time ran out (result set).
bool wait_for_own_lock(peer_handle peer, int32_t* seconds, int32_t* result, int32_t* retry) {
    const ulmar_lock lock = get_mm_lock();
    while (*seconds > 0) {
        bool free = false;
        if (rpc_wait_hook_installed()) {
            for (int test = 0; test < 50 && !free; ++test) {
                free = !ulmar_is_locked(lock, 200);
                rpc_call_wait_hook();
            }
        } else {
            free = !ulmar_is_locked(lock, 10000);
        }
        if (free) {
            return true;
        }
        *seconds -= 10;
        if (!peer_is_alive(peer, 0)) {
            ozm_net_log_at(1, "initiate_session", "peer %d not responding", peer.index);
            *result = SR_NOT_ALIVE;
            *retry = 0;
            return false;
        }
    }
    return lock < 0 || !ulmar_is_locked_now(lock);
}

} // namespace

extern "C" {

int32_t next_request_id() {
    return ++request_counter;
}

int32_t get_last_request_id() {
    return request_counter;
}

void set_accepted_request_id(int32_t id) {
    accepted_request = id;
}

int32_t get_accepted_request_id() {
    return accepted_request;
}

void note_prod_sent() {
    ++pending_prods;
}

int consume_pending_prod() {
    if (pending_prods > 0) {
        --pending_prods;
        return 1;
    }
    return 0;
}

void cancel_cache_add(int32_t request_id, const PeerChannelAddress* app_address) {
    if (cancel_cache_find(request_id, app_address)) {
        return;
    }
    cancel_cache.push_back({request_id, *app_address, now_seconds() + kCacheSeconds});
}

int cancel_cache_find(int32_t request_id, const PeerChannelAddress* app_address) {
    return find_in(cancel_cache, [&](const CancelEntry& entry) {
               return same_request(entry.request_id, request_id) &&
                      peer_channel_address_match(&entry.app_address, app_address);
           }) != cancel_cache.end();
}

void abort_cache_add(const Session_Id* session, int32_t reason) {
    int32_t known = 0;
    if (abort_cache_find(session, &known)) {
        return;
    }
    abort_cache.push_back({*session, reason, now_seconds() + kCacheSeconds});
}

int abort_cache_find(const Session_Id* session, int32_t* reason) {
    const auto found = find_in(
        abort_cache, [&](const AbortEntry& entry) { return sid_compare(&entry.session, session) == 0; });
    if (found == abort_cache.end()) {
        return 0;
    }
    *reason = found->reason;
    return 1;
}

int build_session_message(const Session_Id* session, int32_t type, session_message* out) {
    if (out == nullptr) {
        return 1;
    }
    *out = {};
    out->msg_type = type;
    out->session_id = *session;
    get_in_channel_address(&out->app_address);
    get_mm_address(&out->mm_address);
    out->incarnation = get_own_incarnation();
    return 0;
}

int32_t send_session_request(peer_handle peer, session_message* message) {
    ozm_net_log_at(1, "send_session_request", "sending %s message to peer %d",
                   sm_msg_type_name(message->msg_type), peer.index);
    if (!peer_uses_message_module(peer)) {
        ozm_net_log_at(kNetLogLevel, "send_session_request", "Peer %d has no message module", peer.index);
        return COM_SES_PROTO_ERR;
    }
    PeerChannelAddress mm = {};
    unsigned char channel[kPeerChannelSize] = {};
    if (!get_peer_mm_channel(peer, channel)) {
        ozm_net_log_at(kNetLogLevel, "send_session_request", "get_peer_mm_channel failed on peer %d",
                       peer.index);
        return COM_SES_ADDR_ERR;
    }
    if (!get_peer_mm_address(peer, &mm)) {
        ozm_net_log_at(kNetLogLevel, "send_session_request", "get_peer_mm_address failed on peer %d",
                       peer.index);
        return COM_SES_ADDR_ERR;
    }
    CLIENT* client = peer_mm_client(peer);
    if (client == nullptr) {
        ozm_net_log_at(1, "send_session_request", "Reconnecting to peer message module");
        client = peer_client_create(&mm);
        if (client == nullptr) {
            ozm_net_log_at(kNetLogLevel, "send_session_request", "client_create failed %s\n",
                           mm_channel_text(&mm));
            if (!invalidate_peer(peer)) {
                ozm_net_log_at(kNetLogLevel, "send_session_request", "invalidate_peer failed \n");
            }
            return COM_SES_PROC_ERR;
        }
        store_peer_mm_client(peer, client);
    }
    mm_request request = {};
    request.type = SM_TYPE_MESSAGE;
    request.body.message = *message;
    mm_reply* reply = mm_message_1(&request, client);
    if (reply == nullptr) {
        ozm_net_log_at(kNetLogLevel, "send_session_request", "RPC to message module failed");
        rpc_err error = {};
        clnt_geterr(client, &error);
        destroy_peer_mm_channel(peer);
        invalidate_peer(peer);
        return error.re_status == RPC_TIMEDOUT ? COM_SES_TIMEOUT_ERR : COM_SES_TRANSP_ERR;
    }
    // Only a message answer carries the module's incarnation; an error answer's word is its code, which
    // kept as the incarnation would make the live peer look restarted at its next liveness test.
    int32_t known = 0;
    if (reply->type == SM_TYPE_MESSAGE) {
        if (!get_peer_incarnation_number(peer, &known)) {
            ozm_net_log_at(kNetLogLevel, "send_session_request", "get_peer_incarnation_number failed");
        } else if (known != 0 && known != reply->body.incarnation) {
            ozm_net_log_at(kNetLogLevel, "send_session_request", "incarnation number mismatch \n");
        } else if (known == 0 && !set_peer_incarnation_number(peer, reply->body.incarnation)) {
            ozm_net_log_at(kNetLogLevel, "send_session_request", "set_peer_incarnation_number failed");
        }
    }
    if (reply->type == SM_TYPE_MESSAGE) {
        if (reply->body.incarnation != 0) {
            return COM_SES_SUCCESS;
        }
        ozm_net_log_at(kNetLogLevel, "send_session_request", "Peer %d is not alive", peer.index);
        invalidate_peer(peer);
        return COM_SES_PROC_ERR;
    }
    if (reply->type == SM_TYPE_ERROR) {
        ozm_net_log_at(kNetLogLevel, "send_session_request", "message module returned error result");
        return COM_SES_APPL_ERR;
    }
    return COM_SES_UNKNOWN_ERR;
}

int32_t reply_session_message(const session_message* request, int32_t type, int32_t reason) {
    ozm_net_log_at(1, "reply_session_message", "Sending reply of type %s to request %d",
                   sm_msg_type_name(type), request->request_id);
    session_message answer = {};
    build_session_message(&request->session_id, type, &answer);
    answer.request_id = std::abs(request->request_id);
    answer.reason = reason;
    peer_handle peer = {};
    CLIENT* client = nullptr;
    bool keep = false;
    if (get_peer_by_mm_address(&request->mm_address, &peer)) {
        unsigned char channel[kPeerChannelSize] = {};
        if (!get_peer_mm_channel(peer, channel)) {
            ozm_net_log_at(kNetLogLevel, "reply_session_message", " get_peer_mm_channel failed \n");
            return COM_SES_TRANSP_ERR;
        }
        client = peer_mm_client(peer);
        keep = client == nullptr;
    } else {
        peer = {-1, -1};
    }
    bool temporary = false;
    if (client == nullptr) {
        ozm_net_log_at(0, "reply_session_message", "clnt_create to %s",
                       mm_channel_text(&request->mm_address));
        client = peer_client_create(&request->mm_address);
        if (client == nullptr) {
            ozm_net_log_at(kNetLogLevel, "reply_session_message", "client_create to %ld %d  failed",
                           static_cast<long>(request->mm_address.program), request->mm_address.version);
            return COM_SES_TRANSP_ERR;
        }
        if (keep) {
            store_peer_mm_client(peer, client);
        } else {
            temporary = true;
        }
    }
    mm_request message = {};
    message.type = SM_TYPE_MESSAGE;
    message.body.message = answer;
    mm_reply* reply = mm_message_1(&message, client);
    int32_t status = COM_SES_SUCCESS;
    if (reply == nullptr) {
        ozm_net_log_at(kNetLogLevel, "reply_session_message", "RPC to message module failed");
        status = COM_SES_TRANSP_ERR;
    } else if (reply->type == SM_TYPE_ERROR) {
        ozm_net_log_at(kNetLogLevel, "reply_session_message", "message module returned error result");
        status = COM_SES_PROTO_ERR;
    } else if (reply->body.incarnation == 0) {
        ozm_net_log_at(kNetLogLevel, "reply_session_message", "Peer is not alive");
        status = COM_SES_PROC_ERR;
    }
    if (temporary) {
        clnt_destroy(client);
    }
    return status;
}

peer_handle sn_add_or_update_peer(const PeerChannelAddress* app_address, const PeerChannelAddress* mm_address,
                                  int32_t kind, int32_t type, int32_t comm_version) {
    peer_handle peer = {-1, -1};
    const bool by_mm = mm_address->address_type != kAddressUninitialized;
    const bool found = by_mm ? get_peer_by_mm_address(mm_address, &peer) != 0
                             : get_peer_by_req_address(app_address, &peer) != 0;
    if (!found) {
        int32_t version = comm_version;
        if (version == -1 && !request_peer_comm_version(mm_address, &version)) {
            version = 1;
        }
        if (version > 1) {
            version = 2;
        }
        if (add_peer("Comm Peer", kind, version, -1, -1, mm_address, type, &peer)) {
            ozm_net_log_at(1, "sn_add_or_update_peer", "Added new peer at index %d", peer.index);
        }
    }
    if (peer.index < 0) {
        ozm_net_log_at(kNetLogLevel, "sn_add_or_update_peer", "Could not find or add peer");
        raise_noncontinuable();
    }
    // A peer found by its application address has it already; one found or added otherwise learns it.
    if ((by_mm || !found) && !set_peer_out_request_channel(peer, app_address)) {
        ozm_net_log_at(kNetLogLevel, "sn_add_or_update_peer", "set_peer_out_request_address failed");
        raise_noncontinuable();
    }
    return peer;
}

int32_t process_sess_request(session_message* request, int in_session, accepted_session* accepted,
                             int32_t* was_accepted) {
    *was_accepted = 0;
    Session_Id current = {};
    const bool has_current = in_session && ozm_session_id_get_current(&current);
    const bool compat = request->session_id.sequence == -1;
    if (compat) {
        accepted->prod = request->session_id.process_id == 0 ? 1 : 0;
        ozm_net_log_at(1, "process_sess_request", "received COMPAT%s request",
                       accepted->prod ? "_PROD" : "_NO_PROD");
        if (accepted->prod && consume_pending_prod()) {
            return COM_SES_SUCCESS;
        }
        if (has_current) {
            accepted->session_id = current;
        } else {
            ozm_session_id_new(&accepted->session_id);
        }
        if (!accepted->prod) {
            accepted->peer = {-1, -1};
        } else if (!get_compat_peer(&accepted->peer) &&
                   !add_peer("ASYNC_COMPAT", 1, 0, -1, -1, &request->mm_address, 5, &accepted->peer)) {
            ozm_net_log_at(kNetLogLevel, "process_sess_request", "could not find or add async peer");
            return COM_SES_PROC_ERR;
        }
    } else {
        accepted->prod = 0;
        accepted->session_id = has_current ? current : request->session_id;
        accepted->peer = sn_add_or_update_peer(&request->app_address, &request->mm_address, 1, 1, -1);
        int32_t known = 0;
        if (get_peer_incarnation_number(accepted->peer, &known)) {
            if (known != 0 && known != request->incarnation) {
                ozm_net_log_at(kNetLogLevel, "process_sess_request", " incarnation number mismatch");
                if (!set_peer_comm_version(accepted->peer, -1)) {
                    ozm_net_log_at(kNetLogLevel, "process_sess_request", "set_peer_comm_version failed");
                }
            } else if (known == 0) {
                set_peer_incarnation_number(accepted->peer, request->incarnation);
            }
        }
        ozm_net_log_at(0, "process_sess_request", "received request from app address %s",
                       mm_channel_text(&request->app_address));
        ozm_net_log_at(0, "process_sess_request", "received request from mm address %s",
                       mm_channel_text(&request->mm_address));
        int32_t reason = 0;
        if (abort_cache_find(&accepted->session_id, &reason)) {
            ozm_net_log_at(1, "process_sess_request", "session %s was previously aborted for %s",
                           session_id_text(&accepted->session_id), sm_reason_name(reason));
            return reply_session_message(request, SM_MSG_ABORT, reason);
        }
    }
    if (cancel_cache_find(request->request_id, &request->app_address)) {
        ozm_net_log_at(1, "process_sess_request", "Request %d was previously cancelled", request->request_id);
        return COM_SES_SUCCESS;
    }
    if (!compat) {
        request->session_id = accepted->session_id;
        const int32_t status = reply_session_message(request, SM_MSG_ACCEPT, SM_REASON_NULL);
        if (status != COM_SES_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, "process_sess_request", "reply_session_message failed with %s",
                           com_ses_status_name(status));
            return status;
        }
    }
    *was_accepted = 1;
    set_accepted_request_id(std::abs(request->request_id));
    accepted->app_address = request->app_address;
    accepted->mm_address = request->mm_address;
    comm_make_session_current(&accepted->session_id);
    ozm_net_log_at(1, "process_sess_request", "Accepted request from peer %d", accepted->peer.index);
    return COM_SES_SUCCESS;
}

int32_t get_session_message(session_message_query* query) {
    *query->message_type = 0;
    ozm_net_log_at(0, "get_session_message", "getting messages for session %s",
                   session_id_text(query->session));
    mm_queued_array all = {};
    const int fetched = pcm_get_all_request_message(&all);
    if (fetched < 0) {
        ozm_net_log_at(kNetLogLevel, "get_session_message", "pcm_get_all_request_messages failed");
        return COM_SES_TRANSP_ERR;
    }
    bool accepted_cancelled = false;
    bool session_aborted = false;
    int32_t accepted_here = 0;
    const auto delete_entry = [](int32_t entry_id) {
        if (!delete_queued_request(entry_id)) {
            ozm_net_log_at(kNetLogLevel, "get_session_message", "delete_queued_request failed");
            raise_noncontinuable();
        }
    };
    if (fetched > 0) {
        ozm_net_log_at(1, "get_session_message", "received %d requests", static_cast<int>(all.count));
        for (u_int i = 0; i < all.count; ++i) {
            session_message& message = all.entries[i].message;
            if (message.msg_type == SM_MSG_REQUEST) {
                continue;
            }
            if (message.msg_type == SM_MSG_CANCEL) {
                ozm_net_log_at(1, "get_session_message", "received cancel from %s for request %d",
                               mm_channel_text(&message.mm_address), message.request_id);
                cancel_cache_add(message.request_id, &message.app_address);
                delete_entry(all.entries[i].entry_id);
                accepted_cancelled = accepted_cancelled || message.request_id == get_accepted_request_id();
            } else if (message.msg_type == SM_MSG_ABORT) {
                ozm_net_log_at(1, "get_session_message", "received abort from %s for session %s, reason %s",
                               mm_channel_text(&message.mm_address), session_id_text(&message.session_id),
                               sm_reason_name(message.reason));
                abort_cache_add(&message.session_id, message.reason);
                delete_entry(all.entries[i].entry_id);
                session_aborted = session_aborted || sid_compare(&message.session_id, query->session) == 0;
            } else {
                ozm_net_log_at(kNetLogLevel, "get_session_message", "Unexpected message type %d",
                               message.msg_type);
                fatal_crash_log_hook("get_session_message", "Unexpected message type %d", message.msg_type);
            }
        }
        bool may_reject = true;
        for (u_int i = 0; i < all.count && !accepted_cancelled && !session_aborted; ++i) {
            session_message& message = all.entries[i].message;
            if (message.msg_type != SM_MSG_REQUEST) {
                continue;
            }
            ozm_net_log_at(1, "get_session_message", "received session request from %s for session %s",
                           mm_channel_text(&message.mm_address), session_id_text(&message.session_id));
            if (cancel_cache_find(message.request_id, &message.app_address)) {
                ozm_net_log_at(1, "get_session_message", "Request was previously cancelled");
                delete_entry(all.entries[i].entry_id);
                continue;
            }
            const int c = sid_compare(query->session, &message.session_id);
            const bool opens_or_compat = message.request_id < 0 || message.session_id.sequence == -1;
            if (c == 0 || (query->mode == 2 && opens_or_compat)) {
                ozm_net_log_at(1, "get_session_message", "Request is for same session");
                if (c == 0 && query->mode == 0) {
                    ozm_net_log_at(1, "get_session_message", "Request for same new session %s",
                                   session_id_text(&message.session_id));
                } else {
                    int32_t was_accepted = 0;
                    const int32_t status = process_sess_request(&message, 1, query->accepted, &was_accepted);
                    if (status != COM_SES_SUCCESS) {
                        pcm_free_request_array(&all);
                        return status;
                    }
                    if (was_accepted) {
                        accepted_here = 1;
                    }
                }
                delete_entry(all.entries[i].entry_id);
                continue;
            }
            const bool inferior = c > 0 || (c < 0 && query->mode != 2 && message.request_id > 0 &&
                                            message.session_id.sequence != -1);
            if (inferior) {
                ozm_net_log_at(1, "get_session_message", "Incoming request is inferior");
                if (c < 0 && query->retry != nullptr) {
                    *query->retry = 0;
                }
                if (may_reject) {
                    reply_session_message(&message, SM_MSG_REJECT, SM_REJECT_DEADLOCK);
                    delete_entry(all.entries[i].entry_id);
                }
                continue;
            }
            ozm_net_log_at(1, "get_session_message", "Incoming request is superior");
            if (message.session_id.sequence == -1) {
                if (consume_pending_prod()) {
                    ozm_net_log_at(1, "get_session_message", "Discarding abandoned prod");
                    delete_entry(all.entries[i].entry_id);
                }
                continue;
            }
            int32_t reason = 0;
            if (abort_cache_find(&message.session_id, &reason)) {
                ozm_net_log_at(1, "get_session_message", "Requested session was previously aborted");
                reply_session_message(&message, SM_MSG_ABORT, reason);
                delete_entry(all.entries[i].entry_id);
                continue;
            }
            if (query->peer_mm_address != nullptr &&
                peer_channel_address_match(query->peer_mm_address, &message.mm_address)) {
                if (query->retry != nullptr) {
                    *query->retry = 0;
                }
                ozm_net_log_at(1, "get_session_message", "request received is from same address");
                ozm_net_log_at(1, "get_session_message", "(address %s)",
                               mm_channel_text(&message.mm_address));
            }
            may_reject = false;
        }
        pcm_free_request_array(&all);
    }
    if (session_aborted) {
        *query->message_type = SM_MSG_ABORT;
        return COM_SES_SUCCESS;
    }
    if (accepted_cancelled) {
        *query->message_type = SM_MSG_CANCEL;
        return COM_SES_SUCCESS;
    }
    session_message message = {};
    int found = pcm_getnext_sess_msg(query->session, &message);
    if (found == 0 && query->request_id != 0) {
        found = pcm_getnext_request_msg(query->request_id, &message);
    }
    if (found < 0) {
        ozm_net_log_at(kNetLogLevel, "get_session_message", "pcm_getnext_sess_msg failed");
        return COM_SES_TRANSP_ERR;
    }
    int32_t type = 0;
    if (found == 0) {
        ozm_net_log_at(0, "get_session_message", "No non-requests specific to session %s",
                       session_id_text(query->session));
    } else {
        ozm_net_log_at(1, "get_session_message", "received %s from %s", sm_msg_type_name(message.msg_type),
                       mm_channel_text(&message.mm_address));
        type = message.msg_type;
        switch (message.msg_type) {
        case SM_MSG_ACCEPT:
            if (same_request(message.request_id, get_last_request_id())) {
                if (query->accepting_address != nullptr) {
                    *query->accepting_address = message.app_address;
                }
                *query->session = message.session_id;
            } else {
                ozm_net_log_at(1, "get_session_message", "accepted ID (%d) doesn't match request ID (%d)",
                               message.request_id, get_last_request_id());
                type = 0;
            }
            break;
        case SM_MSG_REJECT:
            if (!same_request(message.request_id, get_last_request_id())) {
                ozm_net_log_at(1, "get_session_message", "rejected ID (%d) doesn't match request ID (%d)",
                               message.request_id, get_last_request_id());
                type = 0;
            }
            break;
        case SM_MSG_CANCEL:
            if (message.request_id != get_accepted_request_id()) {
                ozm_net_log_at(1, "get_session_message", "cancel for unknown request %d added to cache",
                               message.request_id);
                cancel_cache_add(message.request_id, &message.app_address);
                type = 0;
            } else if (accepted_here) {
                ozm_net_log_at(1, "get_session_message", "cancel overrides previous accept");
                accepted_here = 0;
                type = 0;
            }
            break;
        case SM_MSG_ABORT:
            ozm_net_log_at(1, "get_session_message", "session aborted for reason %s",
                           sm_reason_name(message.reason));
            abort_cache_add(&message.session_id, message.reason);
            if (accepted_here && sid_compare(&query->accepted->session_id, &message.session_id) == 0) {
                abort_towards(*query->accepted, message.session_id, message.reason);
                accepted_here = 0;
            }
            break;
        default:
            ozm_net_log_at(1, "get_session_message", "Ignoring unrecognized message");
            // A request here was never accepted: as a result it would claim an accept.
            if (type == SM_MSG_REQUEST) {
                type = 0;
            }
            break;
        }
    }
    *query->message_type = type == 0 && accepted_here ? SM_MSG_REQUEST : type;
    return COM_SES_SUCCESS;
}

int wait_for_retry(int64_t limit_us, int64_t* delay_us, int64_t* spent_us) {
    const int64_t micros = plat::clock::wall_now().nanoseconds / 1000;
    const int64_t jitter = micros % 1000;
    *spent_us += jitter + *delay_us;
    if (*spent_us > (limit_us < 10000000 ? limit_us : 10000000)) {
        return 0;
    }
    ozm_net_log_at(1, "wait_for_retry", "waiting to retry");
    sleep_us(jitter + *delay_us);
    *delay_us *= 2;
    return 1;
}

int check_portmapper() {
    if (pm_use_real_portmapper()) {
        portmapper_down = false;
        return 1;
    }
    portmapper_down = true;
    get_mm_address(&saved_own_address);
    ozm_net_log_at(kNetLogLevel, "check_portmapper", "portmapper is down");
    return 0;
}

int32_t initiate_session(peer_handle peer, int32_t seconds, int32_t* result) {
    ozm_net_log_at(0, "initiate_session", "Entered");
    if (!peer_handle_valid(peer)) {
        ozm_net_log_at(kNetLogLevel, "initiate_session", "invalid_peer or peer not found %d\n", peer.index);
        return COM_SES_ADDR_ERR;
    }
    Session_Id session = {};
    const bool in_session = ozm_session_id_get_current(&session) != 0;
    peer_handle last_caller = {};
    if (!in_session) {
        ozm_session_id_new(&session);
        ozm_net_log_at(1, "initiate_session", "Sending request to peer %d start new session", peer.index);
    } else if (comm_session_override_armed() && !comm_stack_is_empty() &&
               get_handle_to_last_caller(&last_caller) &&
               (last_caller.index != peer.index || last_caller.serial != peer.serial)) {
        comm_begin_session_override();
        ozm_session_id_get_current(&session);
        ozm_net_log_at(1, "initiate_session",
                       "Sending request to peer %d start new session due to different recipient than caller",
                       peer.index);
    } else if (comm_session_aborted()) {
        ozm_net_log_at(1, "initiate_session", "Existing session %s was previously aborted",
                       session_id_text(&session));
        *result = SR_ABORTED;
        return COM_SES_SUCCESS;
    } else {
        ozm_net_log_at(1, "initiate_session", "Sending request to peer %d for existing session", peer.index);
    }
    ozm_net_log_at(1, "initiate_session", "session ID: %s", session_id_text(&session));
    if (!peer_uses_message_module(peer)) {
        int32_t type = 0;
        if (get_peer_type(peer, &type) && type == kPeerTypeCompat && !comm_stack_has_peer(peer)) {
            // A version-1 peer is woken before anything is sent to it.
            if (const int32_t prodded = prod_peer(peer); prodded != 0) {
                return prodded;
            }
        }
        ozm_net_log_at(1, "initiate_session", "Simulating ACCEPT from peer without message module");
        comm_make_session_current(&session);
        *result = SR_ACCEPTED;
        return COM_SES_SUCCESS;
    }
    PeerChannelAddress peer_mm = {};
    if (!get_peer_mm_address(peer, &peer_mm)) {
        ozm_net_log_at(kNetLogLevel, "initiate_session", "get_peer_mm_address failed \n");
        return COM_SES_ADDR_ERR;
    }
    if (portmapper_down && std::memcmp(peer_mm.address, saved_own_address.address,
                                       static_cast<size_t>(saved_own_address.length)) != 0) {
        ozm_net_log_at(kNetLogLevel, "initiate_session", "Remote request not sent, portmapper is down");
        *result = SR_NOT_ALIVE;
        return COM_SES_SUCCESS;
    }
    const int64_t limit = static_cast<int64_t>(seconds) * 1000000;
    int64_t retry_delay = 80000;
    int64_t spent = 0;
    int32_t retry = 1;
    int32_t status = COM_SES_SUCCESS;
    int32_t remaining = seconds;
    while (retry) {
        session_message request = {};
        build_session_message(&session, SM_MSG_REQUEST, &request);
        request.request_id = next_request_id();
        ozm_net_log_at(1, "initiate_session", "sending request %d", request.request_id);
        if (!in_session) {
            request.request_id = -request.request_id;
        }
        status = send_session_request(peer, &request);
        if (status == COM_SES_TIMEOUT_ERR) {
            ozm_net_log_at(kNetLogLevel, "initiate_session", "session request timed out");
            cancel_comm_session(peer, &session, request.request_id);
            return status;
        }
        if (status != COM_SES_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, "initiate_session", "session request failed with status %s",
                           com_ses_status_name(status));
            return status;
        }
        bool waiting = true;
        int64_t interval = 200;
        int64_t slept = 0;
        int64_t next_alive_check = 9992000;
        while (waiting) {
            if (!wait_for_own_lock(peer, &remaining, result, &retry)) {
                if (*result != SR_NOT_ALIVE) {
                    cancel_comm_session(peer, &session, request.request_id);
                    *result = SR_TIMEOUT;
                    retry = 0;
                }
                return status;
            }
            int32_t type = 0;
            PeerChannelAddress accepting = {};
            accepted_session ignored = {};
            session_message_query query = {
                &session, &peer_mm, std::abs(request.request_id), 0, &retry, &accepting, &ignored, &type};
            status = get_session_message(&query);
            if (status != COM_SES_SUCCESS) {
                ozm_net_log_at(kNetLogLevel, "initiate_session", "get_session_message returned %s",
                               com_ses_status_name(status));
                return status;
            }
            if (type == SM_MSG_ACCEPT) {
                ozm_net_log_at(1, "initiate_session", "Session accepted");
                *result = SR_ACCEPTED;
                if (!set_peer_out_request_channel(peer, &accepting)) {
                    ozm_net_log_at(kNetLogLevel, "initiate_session", "set_peer_out_request_address failed");
                }
                comm_make_session_current(&session);
                return status;
            }
            if (type == SM_MSG_REJECT) {
                ozm_net_log_at(1, "initiate_session", "Request rejected, should %sretry",
                               retry ? "" : "not ");
                *result = SR_REJECTED;
                break;
            }
            if (type == SM_MSG_ABORT) {
                ozm_net_log_at(1, "initiate_session", "Session aborted");
                *result = SR_ABORTED;
                return status;
            }
            if (type != 0) {
                ozm_net_log_at(1, "initiate_session", "Unrecognized message type %d", type);
            }
            spent += interval;
            if (spent > limit) {
                ozm_net_log_at(1, "initiate_session",
                               "Session request timed out; time_spent = %ld, local_timeout=%ld",
                               static_cast<long>(spent), static_cast<long>(limit));
                cancel_comm_session(peer, &session, request.request_id);
                *result = check_portmapper() ? SR_TIMEOUT : SR_NOT_ALIVE;
                return status;
            }
            ozm_net_log_at(0, "initiate_session", "waiting for reply");
            sleep_us(interval / 1000 * 1000);
            if (interval < 1000) {
                std::this_thread::yield();
            }
            slept += interval;
            interval = interval * 2 > 100000 ? 100000 : interval * 2;
            if (slept >= next_alive_check) {
                next_alive_check += 10000000;
                if (!peer_is_alive(peer, 0)) {
                    ozm_net_log_at(1, "initiate_session", "peer %d not responding", peer.index);
                    *result = SR_NOT_ALIVE;
                    return status;
                }
            }
        }
        if (retry && !wait_for_retry(limit, &retry_delay, &spent)) {
            ozm_net_log_at(1, "initiate_session", "Retry timed out, abandoning request");
            *result = SR_REJECTED;
            retry = 0;
        }
    }
    return status;
}

int32_t cancel_comm_session(peer_handle peer, const Session_Id* session, int32_t request_id) {
    if (peer.index < 0 || !peer_slot_in_use(peer.index)) {
        return COM_SES_ADDR_ERR;
    }
    ozm_net_log_at(1, "cancel_comm_session", "cancelling request %d", request_id);
    session_message message = {};
    build_session_message(session, SM_MSG_CANCEL, &message);
    message.request_id = request_id;
    message.reason = SM_CANCEL_PROTO;
    return send_session_request(peer, &message);
}

int32_t abort_comm_session(peer_handle peer, const Session_Id* session, int32_t reason) {
    if (peer.index < 0) {
        return COM_SES_ADDR_ERR;
    }
    ozm_net_log_at(1, "abort_comm_session", "aborting session %s, reason %s", session_id_text(session),
                   sm_reason_name(reason));
    session_message message = {};
    build_session_message(session, SM_MSG_ABORT, &message);
    message.reason = reason;
    return send_session_request(peer, &message);
}

int32_t process_session_message(const Session_Id* session, int32_t mode, int32_t* waiting,
                                accepted_session* accepted, int32_t* kind) {
    *waiting = 1;
    *kind = 0;
    ozm_net_log_at(0, "process_session_message", "Entered");
    Session_Id concerned = *session;
    int32_t type = 0;
    session_message_query query = {&concerned, nullptr, 0, mode, nullptr, nullptr, accepted, &type};
    const int32_t status = get_session_message(&query);
    if (status != COM_SES_SUCCESS) {
        ozm_net_log_at(kNetLogLevel, "process_session_message", "get_session_message failed, status = %s",
                       com_ses_status_name(status));
        return status;
    }
    switch (type) {
    case 0:
        if (accepted->prod) {
            *waiting = 0;
        }
        break;
    case SM_MSG_REQUEST:
        ozm_net_log_at(1, "process_session_message", "Accepted request on existing session");
        *kind = 1;
        break;
    case SM_MSG_CANCEL:
        *kind = 2;
        break;
    case SM_MSG_ABORT:
        *kind = 3;
        break;
    case SM_MSG_ACCEPT:
    case SM_MSG_REJECT:
        ozm_net_log_at(1, "process_session_message", "Received %s with no request outstanding",
                       sm_msg_type_name(type));
        break;
    default:
        ozm_net_log_at(1, "process_session_message", "Unrecognized message type %s", sm_msg_type_name(type));
        break;
    }
    if (*kind != 0) {
        *waiting = 0;
    }
    return COM_SES_SUCCESS;
}

int32_t process_any_message(int32_t* waiting, accepted_session* accepted, int32_t* kind) {
    *waiting = 1;
    *kind = 0;
    ozm_net_log_at(0, "process_any_message", "Entered");
    session_message message = {};
    const int found = pcm_getnext_any_session_msg(&message);
    if (found < 0) {
        ozm_net_log_at(kNetLogLevel, "process_any_message", "pcm_getnext_any_session_msg failed");
        return COM_SES_TRANSP_ERR;
    }
    if (found == 0) {
        return COM_SES_SUCCESS;
    }
    switch (message.msg_type) {
    case SM_MSG_REQUEST: {
        int32_t was_accepted = 0;
        const int32_t status = process_sess_request(&message, 0, accepted, &was_accepted);
        if (status != COM_SES_SUCCESS) {
            return status;
        }
        if (was_accepted) {
            *kind = 1;
        }
        *waiting = 0;
        break;
    }
    case SM_MSG_CANCEL:
        ozm_net_log_at(1, "process_any_message", "received cancel for request %d", message.request_id);
        cancel_cache_add(message.request_id, &message.app_address);
        *waiting = 0;
        break;
    case SM_MSG_ABORT:
        ozm_net_log_at(1, "process_any_message", "received abort for session %s, reason %s",
                       session_id_text(&message.session_id), sm_reason_name(message.reason));
        abort_cache_add(&message.session_id, message.reason);
        *waiting = 0;
        break;
    case SM_MSG_ACCEPT:
    case SM_MSG_REJECT:
        ozm_net_log_at(1, "process_any_message", "Received %s with no request outstanding",
                       sm_msg_type_name(message.msg_type));
        break;
    default:
        ozm_net_log_at(1, "process_any_message", "Unrecognized message type %s",
                       sm_msg_type_name(message.msg_type));
        break;
    }
    return COM_SES_SUCCESS;
}

int32_t get_input_message(int32_t seconds, int32_t mode, accepted_session* accepted, int32_t* message_type) {
    ozm_net_log_at(0, "get_input_message", "Entered");
    *message_type = 0;
    int64_t spent = 0;
    for (;;) {
        int32_t waiting = 1;
        int32_t kind = 0;
        Session_Id current = {};
        int32_t status = COM_SES_SUCCESS;
        if (ozm_session_id_get_current(&current)) {
            ozm_net_log_at(0, "get_input_message", "in_session");
            status = process_session_message(&current, mode, &waiting, accepted, &kind);
        } else {
            status = process_any_message(&waiting, accepted, &kind);
        }
        if (status != COM_SES_SUCCESS) {
            return status;
        }
        *message_type = kind;
        if (!waiting) {
            return COM_SES_SUCCESS;
        }
        spent += 100000;
        if (spent > static_cast<int64_t>(seconds) * 1000000) {
            ozm_net_log_at(0, "get_input_message", "Timed out");
            *message_type = 0;
            return COM_SES_SUCCESS;
        }
        sleep_us(100000);
    }
}

int32_t check_alive(peer_handle peer) {
    unsigned char channel[kPeerChannelSize] = {};
    if (!get_peer_mm_channel(peer, channel)) {
        ozm_net_log_at(kNetLogLevel, "check_alive", "get_peer_mm_channel failed on peer %d", peer.index);
        return 0;
    }
    CLIENT* client = peer_mm_client(peer);
    if (client == nullptr) {
        ozm_net_log_at(kNetLogLevel, "check_alive", "peer %d's channel is NULL", peer.index);
        return 0;
    }
    mm_request request = {};
    request.type = SM_TYPE_ARE_YOU_ALIVE;
    mm_reply* reply = mm_are_you_alive_1(&request, client);
    if (reply == nullptr) {
        destroy_peer_mm_channel(peer);
        return 0;
    }
    if (reply->type != SM_TYPE_ARE_YOU_ALIVE) {
        ozm_net_log_at(kNetLogLevel, "check_alive", "Unexpected response type %s", sm_type_name(reply->type));
        return 0;
    }
    return reply->body.incarnation;
}

int request_peer_comm_version(const PeerChannelAddress* mm_address, int32_t* version) {
    if (mm_address == nullptr || mm_address->address_type == kAddressUninitialized) {
        return 0;
    }
    CLIENT* client = peer_client_create(mm_address);
    if (client == nullptr) {
        ozm_net_log_at(kNetLogLevel, "request_peer_comm_version", "client_create failed");
        return 0;
    }
    mm_request request = {};
    request.type = SM_TYPE_VERSION_2;
    request.body.comm_version = 2;
    mm_reply* reply = mm_get_version_2(&request, client);
    rpc_err error = {};
    clnt_geterr(client, &error);
    clnt_destroy(client);
    if (reply == nullptr) {
        ozm_net_log_at(kNetLogLevel, "request_peer_comm_version", "Request to message module failed");
        if (error.re_status == RPC_PROGUNAVAIL || error.re_status == RPC_PROCUNAVAIL) {
            *version = 1;
            return 1;
        }
        return 0;
    }
    if (reply->type == SM_TYPE_VERSION_2) {
        *version = reply->body.comm_version;
        ozm_net_log_at(1, "request_peer_comm_version", "get_version returned %d", *version);
        return 1;
    }
    ozm_net_log_at(kNetLogLevel, "request_peer_comm_version", "Unexpected response type %s",
                   sm_type_name(reply->type));
    return 0;
}

int verify_request_id(int32_t request_id) {
    if (request_id == 0) {
        return 1;
    }
    comm_stack_entry top = {};
    if (!comm_stack_pop(&top)) {
        ozm_net_log_at(kNetLogLevel, "verify_request_id", "Empty stack!");
        return 0;
    }
    comm_stack_push(&top);
    ozm_net_log_at(0, "verify_request_id", "incoming id = %d stack request_id= %d", request_id,
                   top.request_id);
    return request_id == top.request_id ? 1 : 0;
}

} // extern "C"
