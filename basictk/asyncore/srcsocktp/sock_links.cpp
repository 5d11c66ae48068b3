/*
 * Carries links over TCP sockets, with timers that look for clients, finished connects and input,
 * and then signal the waiting link. The acceptor and the connector build connections and hand them
 * on as pending ones. A connection gathers outgoing data in memory streams whose last Release
 * sends it, in-band to the socket or through a sideband tunnel. Incoming data is read straight
 * from the socket stream in threaded mode; otherwise the timer callback moves it into a pipe
 * first. The timer callbacks and WriteOut take the link's lock, and finishing drops the timer,
 * which holds a reference on its link.
 */
#include "basictk/asyncore/srcsocktp/sock_links.h"

#include "basictk/asyncore/srcsocktp/mem_pipe.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <algorithm>
#include <string>

namespace {

using namespace btkEvObj;

// With one of these flags set, the polls of the acceptor and the connector do nothing more.
constexpr uint32_t kTerminal = kNotStarted | kFinished | kError | kExpired | kEnding;
// 32768 bytes: the size of the stack buffer for both writing messages out and pumping input in.
constexpr int64_t kWritePiece = 0x8000;

// The user data is the object's own type: its callbacks cast it back to that type.
template <typename Object> void release_owner(void* object) {
    static_cast<Object*>(object)->Release();
}

// A 30 ms timer in the object's dispatch mode whose callback holds a reference on
// the object it looks at.
template <typename Object>
bool make_poll_timer(Object* object, btkEvTimerFn poll, btkEvTimer** timer, int32_t mode) {
    const btkTimeVal period{0, btkSock::kPollMicroseconds};
    // Taken before the timer exists, as its callback may need the object from then on. Link and
    // timer then hold each other until drop_timer breaks the circle. When creation fails no timer
    // is there to give the reference back, so it is released here.
    object->AddRef();
    if (!CreateTimer(timer, &period, poll, static_cast<void*>(object), &release_owner<Object>, mode)) {
        object->Release();
        return false;
    }
    return true;
}

// A handler asked for is handed out armed; otherwise the pending step arms it.
void hand_out(btkEvTimer* timer, btkEvBaseHandler** out) {
    if (out != nullptr) {
        // The caller gets a reference of its own beside the one kept in timer_, so either may be
        // released first.
        timer->AddRef();
        *out = timer;
        timer->StartHandler();
    }
}

void arm_polling(btkEvTimer* timer) {
    // The timer is null when no handler was ever made, or once drop_timer has run.
    if (timer != nullptr) {
        timer->StartHandler();
    }
}

// The work step at the end: polling stops (the timer goes when the object finishes).
int32_t stop_polling(btkEvTimer* timer) {
    if (timer != nullptr) {
        timer->Stop(false);
    }
    return 0;
}

// Takes the pointer by reference and clears it, so a second call does nothing and MakeEventHandler
// can tell that no timer is left.
void drop_timer(btkEvTimer*& timer) {
    if (timer != nullptr) {
        timer->Stop(false);
        timer->Release();
        timer = nullptr;
    }
}

// An in-band message: its bytes go to the socket in one run when its last reference goes.
class OSubStream : public btkMemStream {
public:
    OSubStream(btkSockConnection* connection, bool notify, void* userValue)
        : connection_(connection), notify_(notify), userValue_(userValue) {
        // Keeps the connection alive until the message is written, even when its other users have
        // let go of it.
        connection_->AddRef();
    }
    int32_t Release() override {
        const int32_t left = DecRef();
        if (left <= 0) {
            // The order matters: WriteOut needs the connection, whose last reference may go in the
            // next line. WriteOut also locks the connection's mutex, which is not recursive, so
            // the last reference to a message must not be released by a thread that holds that
            // lock.
            connection_->WriteOut(*this, notify_, userValue_);
            connection_->Release();
            delete this;
        }
        // The count was copied to a local because the object may be deleted by now.
        return left;
    }

private:
    btkSockConnection* connection_;
    bool notify_;
    void* userValue_;
};

// A sideband stream: its bytes go to the tunnel's reader once its last reference goes.
class OSidebandStream : public btkMemStream {
public:
    OSidebandStream(btkSidebandTunnels& tunnels, int32_t tunnel, const btkSidebandDone& done)
        : tunnels_(tunnels), tunnel_(tunnel), done_(done) {}
    int32_t Release() override {
        const int32_t left = DecRef();
        if (left <= 0) {
            // Reading starts again at the front, so the payload is the whole stream wherever its
            // read position stood.
            SeekRead(0);
            std::string payload(static_cast<size_t>(Size()), '\0');
            ReadBytes(payload.data(), static_cast<int64_t>(payload.size()));
            tunnels_.Queue(tunnel_, std::move(payload), done_);
            delete this;
        }
        return left;
    }

private:
    btkSidebandTunnels& tunnels_;
    int32_t tunnel_;
    btkSidebandDone done_;
};

} // namespace

btkSockConnection::btkSockConnection(intptr_t context, const btkSockTransport* transport)
    : btkEvObject(context), transport_(transport), stream_(new btkSocketStream) {
    stream_->AddRef();
    // A peer that stops reading ends the connection instead of holding its lock in a write.
    stream_->SetWriteTimeout(btk_sock_send_timeout());
    // A handler that is not threaded must not block in a socket read, so its readers get input_
    // over the pipe. In threaded mode both stay null, and the other methods test input_ to tell
    // the two modes apart.
    if (DispatchMode() != btkEv::kThreaded) {
        pipe_ = std::make_shared<btkMemPipeBuf>();
        input_ = btk_pipe_input(pipe_);
    }
    // The target must be cleared before the connection goes. OnFinished does that, and the
    // destructor repeats it for a connection that never finished.
    sidebands_.SetCompletionTarget(this);
}

btkSockConnection::~btkSockConnection() {
    sidebands_.SetCompletionTarget(nullptr);
    if (input_ != nullptr) {
        input_->Release();
    }
    stream_->Close();
    stream_->Release();
}

bool btkSockConnection::MakeEventHandler(btkEvBaseHandler** out) {
    // The timer is made once; later calls hand out the same one.
    if (timer_ == nullptr && !make_poll_timer(this, &btkSockConnection::Poll, &timer_, DispatchMode())) {
        return false;
    }
    hand_out(timer_, out);
    return true;
}

// There are three results: true for bytes to read, false with closed unset when nothing has come
// yet, and false with closed set at the end of the stream. Callers must look at closed before they
// take false for "no input".
bool btkSockConnection::inputReady(bool* closed) {
    *closed = false;
    btkSocketStreamBuf* buffer =
        stream_->EventBuffer() != nullptr ? stream_->EventBuffer()->Buffer() : nullptr;
    if (buffer == nullptr) {
        *closed = true;
        return false;
    }
    buffer->EnsureBuffers();
    // Buffered bytes are looked at before the socket. They have left the socket already, so
    // waiting on it could report nothing although input is there.
    if (buffer->InputEnd() > buffer->InputBegin()) {
        return true;
    }
    if (stream_->Socket()->WaitReady(btkTimeVal{0, 0}, BTK_SOCK_READ) != BTK_SOCK_READY) {
        return false;
    }
    // Readable with nothing to read: the peer closed (or the socket failed).
    if (!buffer->RefillInput() || buffer->InputEnd() == buffer->InputBegin()) {
        *closed = true;
        return false;
    }
    return true;
}

int64_t btkSockConnection::InputBuffered() {
    if (input_ != nullptr) {
        return btk_pipe_input_ready(input_);
    }
    bool closed = false;
    // A close found here is not recorded in closed_; it is left to Poll or DoOpenInput, which also
    // report it.
    if (closed_ || !inputReady(&closed)) {
        return 0;
    }
    btkSocketStreamBuf* buffer = stream_->EventBuffer()->Buffer();
    return buffer->InputEnd() - buffer->InputBegin();
}

void btkSockConnection::Poll(btkEvTimer*, int32_t, intptr_t, void* self) {
    auto* connection = static_cast<btkSockConnection*>(self);
    std::lock_guard<std::mutex> held(connection->Lock());
    if (connection->input_ != nullptr) {
        connection->pumpInput();
        return;
    }
    // Input is looked at only while someone waits for it and no notice of it is out.
    if (connection->GetStatus() != 0 || (connection->Flags() & (kWaiting | kSignaled)) == 0 ||
        connection->PendingCount() == 0 || connection->closed_) {
        return;
    }
    bool closed = false;
    if (connection->inputReady(&closed)) {
        connection->NotifyInput(nullptr, 1);
    } else if (closed) {
        // Set before the link is told, so that later polls return early and DoOpenInput answers
        // kPeerClosed.
        connection->closed_ = true;
        connection->EndPending();
        connection->RequestEnd();
    }
}

// Runs under the lock that Poll took. It fills the pipe first and then decides what to tell the
// reader, so that bytes and a close found in the same tick are told in the right order.
void btkSockConnection::pumpInput() {
    if (GetStatus() != 0 || (Flags() & (kWaiting | kSignaled)) == 0) {
        return;
    }
    bool closed = false;
    // The pipe's reader runs on this thread too: no more is moved than the pipe takes without waiting.
    while (!closed_ && pipe_->Buffered() < btkMemPipeBuf::kHighMark && inputReady(&closed)) {
        // When the pipe has reached its high mark the loop stops, and the rest stays in the socket
        // until a later tick. A peer that sends faster than it is read is thus held back by TCP.
        btkSocketStreamBuf* buffer = stream_->EventBuffer()->Buffer();
        char piece[kWritePiece];
        // Asks for no more than is buffered, so the read need not go back to the socket. With
        // 40000 bytes buffered and room in the pipe, one round moves 32768 and the next 7232.
        const int64_t got = buffer->sgetn(piece, std::min<int64_t>(buffer->InputEnd() - buffer->InputBegin(),
                                                                   static_cast<int64_t>(sizeof piece)));
        if (got <= 0 || !pipe_->Write(piece, got)) {
            break;
        }
    }
    if (closed) {
        // inputReady reports the close only after the buffered bytes are used up, so the end mark
        // lands behind the last of them.
        pipe_->MarkEnd();
        closed_ = true;
    }
    // Without a pending step nobody waits, and with kSignaled set a notice is already out; the
    // bytes stay in the pipe for a later look.
    if (PendingCount() == 0 || (Flags() & kSignaled) != 0) {
        return;
    }
    // Unread bytes go before the close: the connection ends only when its pipe is drained. The
    // test below uses closed_ rather than the local, since the close may have been seen in an
    // earlier tick.
    if (btk_pipe_input_ready(input_) > 0) {
        NotifyInput(nullptr, 0);
    } else if (closed_) {
        EndPending();
        RequestEnd();
    }
}

// Input that is already in the pipe, or the peer's close, is told at once rather than at the next tick.
void btkSockConnection::OnPendingBegin() {
    shutdown_.Subscribe(transport_, this);
    if ((Flags() & kSignaled) != 0) {
        return;
    }
    // In threaded mode input_ is null, so bytes waiting at the socket are found by the next Poll;
    // a close already recorded is told here in both modes.
    if (input_ != nullptr && btk_pipe_input_ready(input_) > 0) {
        NotifyInput(nullptr, 0);
    } else if (closed_) {
        EndPending();
        RequestEnd();
    }
}

void btkSockConnection::NotifyInput(void* userData, intptr_t argument) {
    // A notice of input completes the pending step, so the next notice needs a new one; Poll and
    // pumpInput check PendingCount for that.
    EndPending();
    btkCommLinkImpl::NotifyInput(userData, argument);
}

int32_t btkSockConnection::Execute() {
    // Only the socket is closed and the timer stopped here; the timer itself is kept until
    // OnFinished.
    stream_->Close();
    return stop_polling(timer_);
}

void btkSockConnection::OnFinished() {
    // Transfers that end later are no longer told: the connection may go at any time now.
    sidebands_.SetCompletionTarget(nullptr);
    shutdown_.Unsubscribe();
    drop_timer(timer_);
}

void btkSockConnection::WriteOut(btkMemStream& message, bool notify, void* userValue) {
    // Held for the whole message, so that the pieces of two messages written by different threads
    // cannot mix on the socket.
    std::lock_guard<std::mutex> held(Lock());
    bool ok = !closed_ && stream_->IsGood() && message.IsOpen();
    if (ok) {
        message.SeekRead(0);
        char piece[kWritePiece];
        // A message of 70000 bytes goes out as 32768, 32768 and 4464. An empty one skips the loop
        // and is still flushed and, if asked for, notified.
        for (int64_t got = 0; ok && (got = message.ReadBytes(piece, sizeof piece)) > 0;) {
            stream_->WriteBytes(piece, got);
            ok = stream_->IsGood();
        }
        ok = ok && stream_->Flush().IsGood();
    }
    // A failed write ends in an error on the link and never in an output notice. The notice itself
    // says that the bytes were handed to the socket, not that the peer has read them.
    if (!ok) {
        RequestError();
    } else if (notify) {
        NotifyOutputDone(userValue);
    }
}

// Only opens a stream in memory: nothing is sent while the caller writes, and sending starts when
// the last reference is released. A sideband tunnel is opened first because its identifier has to
// be in outId when this returns.
int32_t btkSockConnection::DoOpenOutput(btkOStream** out, bool sideband, const char* name, btkString* outId,
                                        bool notify, void* userValue) {
    btkMemStream* message = nullptr;
    if (sideband) {
        int32_t tunnel = -1;
        if (!openTunnel(name, outId, &tunnel)) {
            return btkComm::kNoMemory;
        }
        message = new OSidebandStream(sidebands_, tunnel, btkSidebandDone{notify, userValue});
    } else {
        message = new OSubStream(this, notify, userValue);
    }
    message->AddRef();
    if (!message->Open(64 * 1024, btkBinarySerializer::Instance())) {
        message->Close();
        // This is the last reference, so the stream's own Release runs. For an in-band message
        // WriteOut then finds it not open and requests an error on the connection.
        message->Release();
        return btkComm::kNoMemory;
    }
    *out = message;
    return 0;
}

bool btkSockConnection::openTunnel(const char* name, btkString* outId, int32_t* tunnel) {
    std::string id;
    // A null outId is refused before a tunnel is taken, since a reader could not find the stream
    // without its identifier. A null name counts as an empty one.
    if (outId == nullptr || !sidebands_.Open(name != nullptr ? name : "", &id, tunnel)) {
        return false;
    }
    *outId = id.c_str();
    return true;
}

int32_t btkSockConnection::DoSend(btkIStream* object, int64_t length, bool sideband, const char* name,
                                  btkString* outId, intptr_t notify, intptr_t userValue) {
    if (!sideband) {
        stream_->Write(*object).Flush();
        return stream_->IsGood() ? 0 : btkComm::kStreamFailed;
    }
    // A frame announces its length in one 32-bit word.
    if (length < -1 || length > INT32_MAX) {
        return btkComm::kInvalidArg;
    }
    // The object is copied into memory here, so the caller may change or drop it after the return.
    // The release of output queues the copy for the tunnel.
    if (length == -1) {
        btkOStream* output = nullptr;
        const int32_t status =
            DoOpenOutput(&output, true, name, outId, notify != 0, reinterpret_cast<void*>(userValue));
        if (status != 0) {
            return status;
        }
        output->Write(*object);
        output->Release();
        return 0;
    }
    int32_t tunnel = -1;
    if (!openTunnel(name, outId, &tunnel)) {
        return btkComm::kNoMemory;
    }
    // Here the bytes are not copied: the object must stay readable, with its content unchanged,
    // until the transfer is over. The 0 returned means queued, not sent.
    sidebands_.QueueStream(tunnel, object, static_cast<int32_t>(length),
                           btkSidebandDone{notify != 0, reinterpret_cast<void*>(userValue)});
    return 0;
}

int32_t btkSockConnection::DoOpenInput(btkIStream** out, const char* name, const char* id) {
    // An identifier selects a sideband stream; without one the call is for in-band input and name
    // is not used.
    if (id != nullptr) {
        *out = readers_.Open(name != nullptr ? name : "", id);
        return *out != nullptr ? 0 : btkComm::kNotFound;
    }
    if (input_ != nullptr) {
        if (btk_pipe_input_ready(input_) == 0) {
            // Reached only with a drained pipe, so a reader gets all bytes received before it
            // learns of the close.
            return closed_ ? btkSock::kPeerClosed : btkSock::kNoInput;
        }
        input_->AddRef();
        *out = input_;
        return 0;
    }
    bool closed = closed_;
    // A known close skips the look at the socket. The last test is needed because inputReady may
    // have set closed just now, which must be answered with kPeerClosed and not kNoInput.
    if (!closed && !inputReady(&closed) && !closed) {
        return btkSock::kNoInput;
    }
    if (closed) {
        closed_ = true;
        return btkSock::kPeerClosed;
    }
    // The caller reads from the socket stream itself, and its reference keeps the stream object
    // after the connection lets go.
    stream_->AddRef();
    *out = stream_;
    return 0;
}

btkSockAcceptor::btkSockAcceptor(intptr_t context, const btkSockTransport* transport)
    : btkEvObject(context), transport_(transport) {}

btkSockAcceptor::~btkSockAcceptor() = default;

int32_t btkSockAcceptor::Listen(const char* address) {
    btkSockConnectionPoint* endpoint = nullptr;
    const int32_t status = btkSockTransport::Listen(server_, address, &endpoint);
    // The endpoint is set only when listening worked; on failure the status goes back and the
    // acceptor has none.
    if (status == 0) {
        SetEndpoint(endpoint);
    }
    return status;
}

bool btkSockAcceptor::MakeEventHandler(btkEvBaseHandler** out) {
    // Without a listening socket there is nothing to poll, so Listen must have succeeded first;
    // DoStart refuses for the same reason.
    if (server_.Socket() == nullptr) {
        return false;
    }
    if (timer_ == nullptr && !make_poll_timer(this, &btkSockAcceptor::Poll, &timer_, DispatchMode())) {
        return false;
    }
    hand_out(timer_, out);
    return true;
}

int32_t btkSockAcceptor::DoStart(intptr_t, intptr_t) {
    return server_.Socket() != nullptr ? 0 : btkComm::kNoEndpoint;
}

void btkSockAcceptor::Poll(btkEvTimer*, int32_t, intptr_t, void* self) {
    auto* acceptor = static_cast<btkSockAcceptor*>(self);
    std::lock_guard<std::mutex> held(acceptor->Lock());
    // The checks do not wait, so the timer's thread is not held up. A client that may not be
    // accepted yet stays queued at the listening socket. Each call takes in at most one client, so
    // three waiting clients need three ticks.
    if ((acceptor->Flags() & kTerminal) != 0 || !acceptor->server_.WaitForClient(btkTimeVal{0, 0}) ||
        !acceptor->MayAccept()) {
        return;
    }
    btkConnectionImpl* connection = nullptr;
    if (acceptor->MakeConnection(&connection) != 0) {
        return; // the client is tried again at the next tick
    }
    // Added before the notice, so that whoever is told finds the connection in place.
    acceptor->AddPending(connection);
    acceptor->NotifyPendingUnlocked();
}

int32_t btkSockAcceptor::MakeConnection(btkConnectionImpl** out) {
    // The connection is made before the accept because the client's socket goes into its stream.
    // On success the reference from new passes to the caller.
    auto* connection = new btkSockConnection(DispatchMode(), transport_);
    if (!server_.AcceptInto(connection->Stream(), btkTimeVal{0, 0})) {
        connection->Abandon();
        connection->Release();
        return kFailed;
    }
    *out = connection;
    return 0;
}

void btkSockAcceptor::OnPendingBegin() {
    shutdown_.Subscribe(transport_, this);
    // Polling goes on only while a step is pending; OnPendingEnd stops the same timer and keeps it
    // for the next step.
    arm_polling(timer_);
}

void btkSockAcceptor::OnPendingEnd() {
    (void)stop_polling(timer_);
}

int32_t btkSockAcceptor::Execute() {
    return stop_polling(timer_);
}

void btkSockAcceptor::OnFinished() {
    shutdown_.Unsubscribe();
    drop_timer(timer_);
}

btkSockConnector::btkSockConnector(intptr_t context, const btkSockTransport* transport, int32_t port)
    : btkEvObject(context), transport_(transport), port_(port) {}

btkSockConnector::~btkSockConnector() {
    // Covers a connection that was made but never taken; MakeConnection clears the pointer when it
    // hands one out.
    if (connection_ != nullptr) {
        connection_->Abandon();
        connection_->Release();
    }
}

bool btkSockConnector::MakeEventHandler(btkEvBaseHandler** out) {
    if (timer_ == nullptr && !make_poll_timer(this, &btkSockConnector::Poll, &timer_, DispatchMode())) {
        return false;
    }
    hand_out(timer_, out);
    return true;
}

int32_t btkSockConnector::DoStart(intptr_t, intptr_t) {
    auto* connection = new btkSockConnection(DispatchMode(), transport_);
    btkNetAddress remote(port_, "127.0.0.1");
    // A loopback connect is decided at once, so it is made here rather than polled for.
    if (!connection->Stream()->Connect(remote, btkTimeVal{0, 0})) {
        connection->Abandon();
        connection->Release();
        return kFailed;
    }
    // Stored only once connected, so a null connection_ means a failed start or a connection
    // already taken.
    connection_ = connection;
    return 0;
}

void btkSockConnector::Poll(btkEvTimer*, int32_t, intptr_t, void* self) {
    auto* connector = static_cast<btkSockConnector*>(self);
    std::lock_guard<std::mutex> held(connector->Lock());
    if ((connector->Flags() & kTerminal) != 0 || connector->connection_ == nullptr) {
        return;
    }
    // The connect was finished in DoStart, so the first poll reports it and ends the connector,
    // which makes just one connection. The connection stays in connection_ until PopPending
    // fetches it.
    connector->NotifyPendingUnlocked();
    connector->End(false);
}

// Takes the connection straight from connection_ instead of a list of pending ones; out is left
// untouched on failure.
int32_t btkSockConnector::PopPending(btkCommLinkImpl** out) {
    btkConnectionImpl* connection = nullptr;
    const int32_t status = MakeConnection(&connection);
    if (status == 0) {
        *out = connection;
    }
    return status;
}

int32_t btkSockConnector::MakeConnection(btkConnectionImpl** out) {
    // The connection was made with the connect of the start; the connector keeps none after.
    if (connection_ == nullptr) {
        return btkComm::kNotConnected;
    }
    *out = connection_;
    // The reference moves to the caller, so a second call gets kNotConnected and the destructor
    // has nothing to release.
    connection_ = nullptr;
    return 0;
}

void btkSockConnector::OnPendingBegin() {
    shutdown_.Subscribe(transport_, this);
    arm_polling(timer_);
}

void btkSockConnector::OnPendingEnd() {
    (void)stop_polling(timer_);
}

int32_t btkSockConnector::Execute() {
    // Leaves connection_ alone: a connection not yet taken can still be fetched after the
    // connector has ended.
    return stop_polling(timer_);
}

void btkSockConnector::OnFinished() {
    shutdown_.Unsubscribe();
    // Gives up the timer and with it the timer's reference on the connector, without which neither
    // would be freed.
    drop_timer(timer_);
}
