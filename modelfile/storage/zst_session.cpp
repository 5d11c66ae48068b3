#include "modelfile/storage/zst_session.h"

#include "basictk/asyncore/srccommapi/identity.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"
#include "basictk/asyncore/srchelpers/holders.h"
#include "basictk/baselib/stack_trace.h"
#include "basictk/rtlcore/srcmtbase/locks.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/storage/internal/setting.h"
#include "modelfile/storage/zst_transaction.h"
#include "platform/clock/tick.h"
#include "platform/module/module.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr char kLibraryFile[] = "libstorageclient.so";
constexpr uint64_t kStartUpWaitMs = 30000;
// The wait looks at the clock this often, so that a test's virtual clock ends it too.
constexpr int32_t kStartUpSliceMs = 20;

struct State {
    // The session lock, a runtime mutex taken through btkLockGuard.
    btk_rtl_handle* lock = rtl_mutex_new(nullptr);
    plat::module::Library library;
    zst_lib::ConnectionManager* manager = nullptr;
    zst_lib::Connection* connection = nullptr;
    zst_lib::Session* session = nullptr;
    std::atomic<int> bound{0};
    std::atomic<bool> shut_down{false};
    int enabled = 0;
    int32_t mode = 0;
    // Set once the storage client is bound; the first session request waits for it. It starts reset:
    // signalled from the start, the wait would never wait.
    btk_event start_up;
    bool start_up_made = btk_event_init(&start_up, false);
    std::atomic<bool> start_up_pending{start_up_made};
};

State& state() {
    static State* made = new State; // kept past exit so the exit callback still finds it
    return *made;
}

std::string real_path(const std::string& path) {
    char* resolved = btk_realpath(path.c_str());
    if (resolved == nullptr) {
        return "";
    }
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The library file to load: the one the setting names when it lies inside the
// installation's library folder, else the folder's own file.
std::string library_path() {
    const std::string folder = real_path(zst_library_folder());
    if (folder.empty()) {
        return "";
    }
    const std::string named = zst_internal::setting("STORAGECLIENT_DLL");
    if (!named.empty()) {
        const std::string resolved = real_path(named);
        if (!resolved.empty() && resolved.compare(0, folder.size() + 1, folder + "/") == 0) {
            return resolved;
        }
        dbg_order_msg("storageclient_debug_bind_hack", "%s is not in %s", named.c_str(), folder.c_str());
    }
    return real_path(folder + "/" + kLibraryFile);
}

// The local peer's 16-byte identity as 32 hexadecimal digits.
std::string process_identity() {
    unsigned char id[16];
    btkMsgPeer::GetLocal()->GetId(id);
    char text[kBtkIdTextSize] = {};
    (void)btk_id_to_text(id, text); // 16 bytes always make 32 digits
    return text;
}

// The first session request waits until the start-up event or 30 seconds have passed. It waits before
// it takes the session lock, which the binding that sets the event needs.
void wait_for_start_up(State& s) {
    bool pending = true;
    if (!s.start_up_pending.compare_exchange_strong(pending, false)) {
        return;
    }
    const uint64_t deadline = plat::clock::tick_ms() + kStartUpWaitMs;
    while (!btk_event_wait(&s.start_up, kStartUpSliceMs)) {
        plat::clock::tick_note_progress();
        if (plat::clock::tick_ms() >= deadline) {
            return; // after the wait the connection is asked for anyway
        }
    }
}

std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::string zst_library_folder() {
    const std::string root = zst_internal::setting("OZM_DIRECTORY");
    if (root.empty()) {
        return "";
    }
    std::string machine = zst_internal::setting("OZM_MACHINE_TYPE");
    if (machine.empty()) {
        machine = "x86e_linux64";
    }
    return root + "/" + machine + "/lib";
}

void* storageclient_debug_bind_hack(void*, const char* factory) {
    if (factory == nullptr || std::string(factory) != zst_lib::kFactoryName) {
        dbg_order_msg("storageclient_debug_bind_hack", "could not get MorvelFactory Create Function");
        return nullptr;
    }
    State& s = state();
    const btkLockGuard hold(s.lock);
    const std::string path = library_path();
    plat::module::Library library(path.empty() ? nullptr : path.c_str());
    if (path.empty() || !library) {
        dbg_order_msg("storageclient_debug_bind_hack", "could not load storageclient");
        return nullptr;
    }
    auto create = reinterpret_cast<zst_lib::Factory>(library.symbol(zst_lib::kFactoryName));
    if (create == nullptr) {
        dbg_order_msg("storageclient_debug_bind_hack", "could not get MorvelFactory Create Function");
        return nullptr;
    }
    void* made = create(0);
    if (made != nullptr && s.manager == nullptr) {
        s.manager = static_cast<zst_lib::ConnectionManager*>(made);
        s.library = std::move(library);
        s.bound = 1;
        zst_start_up_done();
    }
    return made;
}

void zst_start_up_done() {
    btk_event_set(&state().start_up);
}

int zst_bound_check() {
    // On request the first caller is shown, to find who asks for the storage client.
    static const bool traced = [] {
        if (btk_getenv("ULMAR_PDB_CHECK") != nullptr) {
            void* frames[66] = {};
            (void)stack_trace_capture(frames, 66); // the list ends with null whatever was taken
            stack_trace_print(frames, "ULMAR_PDB_CHECK>    ", stdout);
            std::fflush(stdout);
        }
        return true;
    }();
    (void)traced;
    return state().bound.load();
}

bool zst_storage_mode_special() {
    const State& s = state();
    return s.enabled != 0 && s.mode >= 2 && s.mode <= 4;
}

void zst_storage_mode_set(int enabled, int32_t mode) {
    State& s = state();
    const btkLockGuard hold(s.lock);
    s.enabled = enabled;
    s.mode = mode;
}

void zst_session_close() {
    State& s = state();
    const btkLockGuard hold(s.lock);
    if (s.bound != 0 && s.session != nullptr) {
        s.connection->close_session(s.session->id());
        delete s.session;
        s.session = nullptr;
    }
    s.shut_down = true;
    s.bound = 0;
}

zst_lib::Session* zStorage::get_session() {
    State& s = state();
    if (s.shut_down) {
        return nullptr;
    }
    wait_for_start_up(s);
    const btkLockGuard hold(s.lock);
    if (s.shut_down) {
        return nullptr;
    }
    if (s.connection == nullptr) {
        if (s.manager == nullptr) {
            dbg_err_crash("zStorage::get_session", "Unable to get connection manager.");
            return nullptr;
        }
        s.connection = s.manager->connect(u"MORVELApp", process_identity());
        if (s.connection == nullptr) {
            return nullptr;
        }
    }
    if (s.session == nullptr) {
        s.session = s.connection->open_session(u"zbaseSession-" + widen(std::to_string(btk_process_id())));
        if (s.session != nullptr) {
            (void)exit_handler_add([](int) { zst_session_close(); }); // 1 once added
            (void)CTransactionsDispatcher::get(); // made with the session, before any thread asks
        }
    }
    return s.session;
}
