#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "pfa/internal/transcode.h"
#include "pfa/name_find.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_drive.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/pfa_transcode.h"
#include "pfa/pfafs.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Hooks of the "ctpfa" application asked around every open: the first with a
// pointer through which a substitute object may be handed back.
using pfa_open_hook = int (*)(int32_t id, void* data, pfa* file, const char* mode, pfa** alternate);
using pfa_opened_hook = int (*)(int32_t id, void* data, pfa* file, const char* mode, pfa* alternate);

struct OpenCall {
    pfa* file;
    const char* mode;
    pfa** alternate;
};

int32_t OpenAskBefore(pfa* file, const char* mode, pfa** alternate) {
    OpenCall call{file, mode, alternate};
    return pfa_notify_each(
        PFA_EVENT_BEFORE_OPEN,
        [](void (*hook)(), int32_t id, void* data, void* context) -> int32_t {
            const auto* c = static_cast<OpenCall*>(context);
            return reinterpret_cast<pfa_open_hook>(hook)(id, data, c->file, c->mode, c->alternate);
        },
        &call);
}

void OpenTellAfter(pfa* file, const char* mode, pfa* alternate) {
    OpenCall call{file, mode, &alternate};
    pfa_notify_each(
        PFA_EVENT_AFTER_OPEN,
        [](void (*hook)(), int32_t id, void* data, void* context) -> int32_t {
            const auto* c = static_cast<OpenCall*>(context);
            // The answer of a hook after the open is not asked for.
            (void)reinterpret_cast<pfa_opened_hook>(hook)(id, data, c->file, c->mode, *c->alternate);
            return 0;
        },
        &call);
}

// Opens the object on the stream of the substitute a hook handed back.
int32_t OpenSubstitute(pfa* file, pfa* alternate, int32_t request, const char* mode) {
    if (alternate->magic != PFA_MAGIC) {
        dbg_err_crash("pfa_fopen", "invalid alt pfa");
        pfa_free_stream(&file->stream);
        return PFA_INVALID;
    }
    if (file->stream->owner != nullptr) {
        dbg_err_crash("pfa_fopen", "preexisting stream");
    }
    if (!pfa_is_open(alternate)) {
        const int32_t rc = pfa_fopen_mb(alternate, request, mode);
        if (rc != PFA_OK) {
            dbg_info_msg("pfa_fopen", "bad alt result = %d", rc);
            pfa_free_stream(&file->stream);
            return rc;
        }
    }
    file->flags |= PFA_F_SUBSTITUTE;
    file->stream->owner = alternate;
    file->flags |= PFA_F_OPEN;
    return PFA_OK;
}

constexpr int32_t kOpenTraceMode = 9998;

// Open streams on remote locations; only traced.
std::atomic<int32_t> remote_streams{0};

bool OpenIsRemote(pfa* file) {
    if (file->loc_type == PFA_LOC_STDIO) {
        return false;
    }
    pfa* decider = pfa_is_absolute(file) ? file : pfa_get_current_dir();
    if (decider->loc_type != PFA_LOC_STD_FS && decider->loc_type != PFA_LOC_NONE) {
        return decider->loc_type != PFA_LOC_STDIO;
    }
    char16_t device[PFA_NAME_SIZE] = {};
    pfa_get_device(decider, device);
    if (device[0] == 0 || device[0] > 126 || device[1] != 0) {
        return false;
    }
    drive_info info{};
    return get_win32_drive_info(char(device[0]), &info, 0) == PFA_OK && info.type == DRIVE_TYPE_REMOTE;
}

void OpenCountRemote(pfa* file, int step) {
    const int32_t now = remote_streams += step;
    if (step > 0) {
        file->flags |= PFA_F_REMOTE_COUNTED;
    } else {
        file->flags &= ~PFA_F_REMOTE_COUNTED;
    }
    if (run_mode_is_active(kOpenTraceMode)) {
        char name[PFA_MB_SIZE] = {};
        pfa_get_full_name_mb(file, name);
        dbg_info_msg("pfa_update_remote_count",
                     step > 0 ? "increment to %d for %s" : "decrement to %d for %s", now, name);
    }
}

bool OpenValid(const pfa* file) {
    return file != nullptr && file->magic == PFA_MAGIC;
}

bool UsesNumericVersions(pfa* file) {
    if (file->loc_type == PFA_LOC_STD_FS || file->loc_type == PFA_LOC_UNC) {
        return true;
    }
    const int32_t answer = pfaloc_call_F(file, PfaLocGetVersioning);
    return answer > 0 && (answer & 0x2);
}

int32_t OpenLocation(pfa* file, const char* mode, int32_t version, char16_t* name_buffer) {
    file->version = int16_t(version);
    pfa_content_hints* hints = nullptr;
    int32_t dependency = 0;
    int32_t flags = 0;
    // Without hints every value stays cleared.
    (void)pfa_get_content_hints(file, &hints, &dependency, &flags, nullptr, nullptr, nullptr);
    return pfaloc_call_FLPPIPII(file, PfaFopen, name_buffer, const_cast<char*>(mode), version,
                                hints != nullptr ? hints->model_name : nullptr, dependency, flags);
}

int32_t OpenWithMode(pfa* file, int32_t request, const char* mode) {
    if (!OpenValid(file)) {
        return PFA_INVALID;
    }
    if (pfa_is_dir(file) || mode == nullptr) {
        return PFA_INVALID;
    }
    if (pfa_is_local_host(file) != 1 || (file->flags & PFA_F_OPEN)) {
        return PFA_CANT_OPEN;
    }
    if (file->flags & PFA_F_INSTANCE) {
        dbg_err_crash("pfa_fopen", "instance can not be opened");
        return PFA_CANT_OPEN;
    }
    char16_t full[PFA_NAME_SIZE];
    if (pfa_get_full_name(file, full) != PFA_OK) {
        dbg_err_crash("pfa_fopen", "bad file name");
        return PFA_CANT_OPEN;
    }
    if (file->loc_type == PFA_LOC_NONE) {
        file->loc_type = PFA_LOC_STD_FS;
    }
    const bool writing = std::strchr(mode, 'w') != nullptr;
    const bool appending = std::strchr(mode, 'a') != nullptr;
    const bool binary = std::strchr(mode, 'b') != nullptr;
    if (request == PFA_VERS_NEW && !writing) {
        return PFA_CANT_OPEN;
    }
    int32_t version = 0;
    int32_t rc = pfa_get_version_for(file, request, &version);
    if (rc != PFA_OK) {
        if (!(appending && request == PFA_VERS_HIGHEST)) {
            return rc;
        }
        version = 1;
    }
    file->version = int16_t(version);
    pfa* alternate = nullptr;
    rc = OpenAskBefore(file, mode, &alternate);
    if (rc != PFA_OK) {
        return rc;
    }
    if (file->stream == nullptr) {
        file->stream = new pfa_stream{nullptr, nullptr, PFA_ENC_UNKNOWN, binary ? 1 : 0};
    }
    if (binary) {
        file->stream->binary = 1;
    }
    if (alternate) {
        return OpenSubstitute(file, alternate, request, mode);
    }
    if (appending && !binary) {
        // The encoding of the file being extended decides what is written.
        pfa* probe = pfa_dup(file);
        if (probe) {
            probe->flags &= ~(PFA_F_OPEN | PFA_F_SUBSTITUTE);
            probe->stream = new pfa_stream{nullptr, nullptr, PFA_ENC_UNKNOWN, 1};
            char16_t ignored[PFA_NAME_SIZE] = {};
            if (OpenLocation(probe, "rb", version, ignored) == PFA_OK) {
                pfa_probe_encoding(file, probe);
                pfaloc_call_FL(probe, PfaCloseFile);
            }
            pfa_free_stream(&probe->stream);
            pfa_free_ozm_file(&probe);
        }
    }
    char16_t opened[PFA_NAME_SIZE] = {};
    rc = OpenLocation(file, mode, version, opened);
    if (rc != PFA_OK && !writing && version == 1 && file->obj_type != PFA_TYPE_UNKNOWN_EXT &&
        UsesNumericVersions(file)) {
        rc = OpenLocation(file, mode, 0, opened);
        if (rc != PFA_OK) {
            file->version = 1;
        }
    }
    if (rc != PFA_OK) {
        pfa_free_stream(&file->stream);
        return rc;
    }
    file->flags |= PFA_F_OPEN;
    if (OpenIsRemote(file)) {
        OpenCountRemote(file, 1);
    }
    if (file->loc_type != PFA_LOC_STD_FS && opened[0] && mode[0] != 'r' && mode[0] != 'R') {
        pfa_dir_cache_invalidate(file, 0);
    }
    OpenTellAfter(file, mode, nullptr);
    return PFA_OK;
}

int32_t DeleteVersion(pfa* file, int32_t version) {
    const int16_t saved = file->version;
    file->version = int16_t(version);
    const int32_t rc = pfaloc_call_F(file, PfaDeleteFile);
    file->version = saved;
    return rc;
}

} // namespace

extern "C" int32_t pfa_notify_application() {
    static std::once_flag once;
    static int32_t app = -1;
    std::call_once(once, [] { app = ozm_notification_add_application("ctpfa"); });
    return app;
}

extern "C" int32_t pfa_notify_each(int32_t event, pfa_hook_visit visit, void* context) {
    const int32_t app = pfa_notify_application();
    if (app < 0 || visit == nullptr) {
        return 0;
    }
    Ozm_notify_pos position;
    ozm_notifications_init_loop(app, event, &position);
    ozm_notify_fn fn = nullptr;
    int32_t id = 0;
    void* data = nullptr;
    while (ozm_notifications_get_next(app, event, &position, &fn, &id, &data)) {
        if (const int32_t rc = visit(reinterpret_cast<void (*)()>(fn), id, data, context); rc != 0) {
            return rc;
        }
    }
    return 0;
}

extern "C" int32_t pfa_fopen(pfa* file, int32_t version_request, const char16_t* mode) {
    if (!OpenValid(file) || mode == nullptr) {
        return PFA_INVALID;
    }
    const std::string narrow = btk::u16::narrow(mode);
    return OpenWithMode(file, version_request, narrow.c_str());
}

extern "C" int32_t pfa_fopen_mb(pfa* file, int32_t version_request, const char* mode) {
    return OpenWithMode(file, version_request, mode);
}

extern "C" pfa* pfa_fopen_name(const char* name, const char* mode, int32_t version_request) {
    if (name == nullptr || *name == 0 || mode == nullptr) {
        return nullptr;
    }
    pfa* file = pfa_new_for_open(name, mode, &version_request);
    if (file == nullptr) {
        return nullptr;
    }
    if (version_request == PFA_VERS_AS_NAMED && file->version == 0) {
        file->flags |= PFA_F_EXACT_CASE;
    }
    if (OpenWithMode(file, version_request, mode) != PFA_OK) {
        pfa_free_ozm_file(&file);
        return nullptr;
    }
    return file;
}

namespace {

void* OpenFatalLog(const char* name, const char* mode) {
    return pfa_fopen_name(name, mode, 0);
}
void WriteFatalLog(void* file, const char* text) {
    pfa_fputs(static_cast<pfa*>(file), text);
}
void CloseFatalLog(void* file) {
    pfa* open = static_cast<pfa*>(file);
    pfa_dispose(&open);
}
void* FatalLogErrorStream() {
    return pfa_get_stderr();
}

constexpr fatal_error_log_calls kFatalLogCalls = {OpenFatalLog, WriteFatalLog, CloseFatalLog,
                                                  FatalLogErrorStream};

} // namespace

// The reporter below this layer writes its fatal-error log through these.
extern "C" const fatal_error_log_calls* fatal_error_log_files() {
    return &kFatalLogCalls;
}

extern "C" pfa* pfa_fopen_name_auto(const char* name, const char* mode) {
    return pfa_fopen_name(name, mode, PFA_VERS_AUTO);
}

extern "C" int32_t pfa_close(pfa* file) {
    if (!OpenValid(file)) {
        return PFA_INVALID;
    }
    if (!(file->flags & PFA_F_OPEN) || file->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    if (pfa_is_dir(file)) {
        return pfa_dir_close(file);
    }
    int32_t rc = PFA_OK;
    if (file->flags & PFA_F_SUBSTITUTE) {
        file->flags &= ~PFA_F_SUBSTITUTE;
        pfa* owner = file->stream->owner;
        file->stream->owner = nullptr;
        rc = pfa_dispose(&owner);
    } else {
        rc = pfaloc_call_FL(file, PfaCloseFile);
    }
    if (file->flags & PFA_F_REMOTE_COUNTED) {
        OpenCountRemote(file, -1);
    }
    file->flags &= ~PFA_F_OPEN;
    pfa_free_stream(&file->stream);
    return rc;
}

extern "C" int32_t pfa_dispose(pfa** file) {
    if (file == nullptr || *file == nullptr) {
        return PFA_OK;
    }
    if ((*file)->magic != PFA_MAGIC) {
        dbg_err_crash("pfa_dispose", "Not freeing invalid pfa at: %p\n", static_cast<void*>(*file));
        return PFA_INVALID;
    }
    if ((*file)->flags & PFA_F_OPEN) {
        const int32_t rc = pfa_close(*file);
        if (rc != PFA_OK) {
            dbg_info_msg("pfa_dispose", "Error closing file %d", rc);
            return rc;
        }
    }
    return pfa_free_ozm_file(file);
}

extern "C" int32_t pfa_access(pfa* file, int32_t mode) {
    if (!OpenValid(file)) {
        return 0;
    }
    const int32_t case_flag = (file->flags & PFA_F_EXACT_CASE) ? 0 : pfa_case_rule(file);
    return pfaloc_call_FII(file, PfaAccess, mode, case_flag);
}

extern "C" int32_t pfa_get_file_size(pfa* file, int64_t* size) {
    if (!OpenValid(file) || size == nullptr) {
        return PFA_INVALID;
    }
    return pfaloc_call_FP(file, PfaGetFileSize, size);
}

extern "C" int32_t pfa_chmod(pfa* file, int32_t mode) {
    if (!OpenValid(file)) {
        return PFA_INVALID;
    }
    return pfaloc_call_FI(file, PfaChmod, mode);
}

namespace {

int32_t DeleteWhich(pfa* file, int32_t which);

} // namespace

extern "C" int32_t pfa_delete_file(pfa* file, int32_t which) {
    const int32_t rc = DeleteWhich(file, which);
    if (rc == PFA_OK && file->loc_type != PFA_LOC_STD_FS) {
        pfa_dir_cache_invalidate(file, 0);
    }
    return rc;
}

namespace {

int32_t DeleteWhich(pfa* file, int32_t which) {
    if (!OpenValid(file) || pfa_is_dir(file)) {
        return PFA_INVALID;
    }
    if ((file->flags & PFA_F_OPEN) || pfa_is_local_host(file) != 1) {
        return PFA_BUSY;
    }
    if (which == 0) {
        return pfaloc_call_F(file, PfaDeleteFile);
    }
    if (which == 1) {
        int32_t highest = 0;
        const int32_t rc = pfa_get_version_for(file, PFA_VERS_HIGHEST, &highest);
        return rc != PFA_OK ? rc : DeleteVersion(file, highest);
    }
    if (which == 3) {
        std::vector<int32_t> versions;
        if (pfa_get_versions(file, &versions) == -1) {
            return PFA_REFUSED;
        }
        for (const int32_t version : versions) {
            const int32_t rc = DeleteVersion(file, version);
            if (rc != PFA_OK) {
                return rc;
            }
        }
        return PFA_OK;
    }
    return PFA_BAD_ARG;
}

} // namespace
