/*
 * Implements a location type whose objects stand for another file object, the application-info
 * object, held in their keyed data. pfawrap_register installs the methods; many of them fetch that
 * object through pfawrap_get_appinfo_pfa, which has it recreated by a location claim when it is
 * absent, and pass the call on. An open leaves the object in the stream's loc field, where reading
 * and closing look for it, so those need a successful open first. Directory reading produces new
 * wrapped entries, each owning the object that was read. The data key and the trace switch are set
 * on first use and shared by all calls.
 */
#include "plugin_runtime/pfa_wrapper.h"

#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int32_t kTraceMode = 57168;
constexpr int32_t kVirtualFolder = 1;
constexpr int32_t kNoUiInfo = 1;

int32_t g_key = -1;
int g_trace = -1;

// The mode is asked once and the answer kept, so a later change of the run mode is not seen.
bool wrap_tracing() {
    if (g_trace < 0) {
        g_trace = run_mode_is_active(kTraceMode) != 0 ? 1 : 0;
    }
    return g_trace != 0;
}

std::string wrap_narrow(const char16_t* text) {
    char out[PFA_MB_SIZE];
    // A text that does not convert is traced empty.
    if (pfa_wstrtos(text, out, sizeof out) != PFA_OK) {
        return {};
    }
    return out;
}

// Copy callback of the data key. Two slots holding one pointer would both free it through
// pfawrap_free_appinfo, so the destination gets pfa_dup's result instead.
void wrap_copy_appinfo(void* value, void** destination) {
    *destination = value != nullptr ? pfa_dup(static_cast<const pfa*>(value)) : nullptr;
}

int32_t wrap_key() {
    if (g_key < 0) {
        objdata_key_register(&pfawrap_free_appinfo, &wrap_copy_appinfo, nullptr, &g_key);
    }
    return g_key;
}

// Gives the address of the stored pointer, so a caller can replace it. create is 0 for a plain
// lookup, where the result is tested for null, and 1 when a value is about to be stored.
void** wrap_slot_of(pfa* file, int create) {
    return objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), wrap_key(), create);
}

// The text comes from the wrapped object's own host and path; the application-info object must
// exist but is not consulted. capacity counts characters, not bytes, and includes the terminating
// zero: a text of 10 needs at least 11. position receives the length, which is the index of that
// zero.
int32_t wrap_get_loc_string(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity,
                            bool with_host) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    if (info == nullptr || buffer == nullptr) {
        return PFA_FAILED;
    }
    char16_t host[PFA_NAME_SIZE] = u"";
    char16_t path[PFA_NAME_SIZE] = u"";
    if (with_host) {
        pfa_get_host(file, host);
    }
    pfa_get_dir_path(file, path);
    std::u16string text = std::u16string(host) + path;
    if (static_cast<int32_t>(text.size()) >= capacity) {
        return PFA_NO_MEMORY;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    if (position != nullptr) {
        *position = static_cast<int16_t>(text.size());
    }
    if (wrap_tracing()) {
        dbg_err_crash(with_host ? "pfawrap_get_loc_string" : "pfawrap_get_neutral_loc", "returning %s",
                      wrap_narrow(buffer).c_str());
    }
    return PFA_OK;
}

int32_t wrap_loc_string(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity) {
    return wrap_get_loc_string(file, buffer, position, capacity, true);
}

int32_t wrap_neutral_loc(pfa* file, char16_t* buffer, int16_t* position, int32_t capacity) {
    return wrap_get_loc_string(file, buffer, position, capacity, false);
}

int32_t wrap_access(pfa* file, int32_t mode, int32_t flags) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FII(info, PfaAccess, mode, flags) : 0;
}

int32_t wrap_not_cached(pfa*, void*) {
    return 0;
}

int32_t wrap_virtual_folder(pfa*) {
    return kVirtualFolder;
}

int32_t wrap_no_ui_info(pfa*, int32_t, void*) {
    return kNoUiInfo;
}

int32_t wrap_top_parent(pfa* file, void* out) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FP(info, PfaTopParentName, out) : PFA_FAILED;
}

int32_t wrap_is_folder(pfa* file) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr && pfa_is_dir(info) ? PFA_IS_FOLDER : PFA_OK;
}

// Shared by wrap_transient and wrap_case_sensitive. A negative answer from the other object is
// turned into 0, as is a missing object: -1 becomes 0, 1 stays 1.
int32_t wrap_forwarded_answer(pfa* file, int32_t method) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    if (info == nullptr) {
        return 0;
    }
    const int32_t answer = pfaloc_call_F(info, method);
    return answer < 0 ? 0 : answer;
}

int32_t wrap_transient(pfa* file) {
    return wrap_forwarded_answer(file, PfaLocIsTransient);
}

int32_t wrap_case_sensitive(pfa* file) {
    return wrap_forwarded_answer(file, PfaCaseSensitiveLoc);
}

int32_t wrap_file_size(pfa* file, void* size) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    return info != nullptr ? pfaloc_call_FP(info, PfaGetFileSize, size) : PFA_FAILED;
}

// The path part of an object as narrow text, for the traces.
std::string wrap_path_text(pfa* file) {
    char16_t path[PFA_NAME_SIZE] = u"";
    pfa_get_dir_path(file, path);
    return wrap_narrow(path);
}

// format must take exactly one string. Callers build text even when tracing is off, as arguments
// are evaluated before the test.
void wrap_trace(const char* function, const char* format, const std::string& text) {
    if (wrap_tracing()) {
        dbg_err_crash(function, format, text.c_str());
    }
}

// The directory handed out by a wrapped directory's open: its application-info object.
pfa* wrap_handed_out(pfa_stream* holder) {
    return holder != nullptr ? static_cast<pfa*>(holder->loc) : nullptr;
}

// Success is reported as PFA_DIR_NOT_CACHEABLE, not PFA_OK. holder->loc is set only then;
// wrap_dir_read_next and wrap_close_dir find the directory there.
int32_t wrap_open_dir(pfa* dir, pfa_stream* holder, void*, void* name, void* value, int32_t flags) {
    pfa* info = pfawrap_get_appinfo_pfa(dir);
    if (info == nullptr || holder == nullptr) {
        return PFA_FAILED;
    }
    const int32_t rc = pfa_open_dir_subset(static_cast<const char16_t*>(name), info, value, flags);
    if (rc != PFA_OK) {
        wrap_trace("pfawrap_open_dir", "couldn't open %s", wrap_path_text(info));
        return rc;
    }
    holder->loc = info;
    wrap_trace("pfawrap_open_dir", "opened %s", wrap_path_text(info));
    // The listing is the application-info object's: the layer keeps no copy of it for the wrapper.
    return PFA_DIR_NOT_CACHEABLE;
}

// Clearing loc makes a second close fail with PFA_FAILED instead of closing the directory twice.
int32_t wrap_close_dir(pfa*, pfa_stream* holder) {
    pfa* info = wrap_handed_out(holder);
    if (info == nullptr) {
        return PFA_FAILED;
    }
    pfa_dir_close(info);
    info->flags &= ~PFA_F_OPEN;
    holder->loc = nullptr;
    return PFA_OK;
}

// The listing of the drive letters, whose entries name drive roots.
bool wrap_is_drive_list(pfa* dir) {
    return pfa_comp_len(dir, PFA_C_LOC2) == 1 && pfa_comp_ptr(dir, PFA_C_LOC2)[0] == PFA_SEP;
}

// The drive letter an entry of the drive list names ("C" or "C:/"), 0 when it names none.
char16_t wrap_drive_letter(pfa* entry) {
    char16_t text[PFA_NAME_SIZE] = u"";
    if (pfa_get_full_name(entry, text) != PFA_OK) {
        return 0;
    }
    const char16_t c = text[0];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return letter && (text[1] == 0 || text[1] == u':') ? c : 0;
}

// The caller's entry becomes a wrapped object for what was read: a drive root of the drive list, a
// folder below the wrapped directory, or a file in it, never parsed again by the layer.
int32_t wrap_fill_entry(pfa* dir, pfa* info, pfa* found, pfa* entry) {
    // Both tests are needed: a file named c in an ordinary directory also yields a letter.
    if (const char16_t letter = wrap_drive_letter(found); letter != 0 && wrap_is_drive_list(info)) {
        // Setting bit 0x20 lowers an ASCII letter: C is 0x43, and 0x43 | 0x20 = 0x63, which is c.
        const char16_t root[] = {static_cast<char16_t>(letter | 0x20), u':', PFA_SEP, 0};
        const int32_t rc = pfa_parse_components(root, 1, 0, 1, entry, info->loc_type);
        if (rc != PFA_OK) {
            return rc;
        }
    } else {
        // A folder's name becomes part of the path, a file's name stays in the name components.
        // With / as separator and dir at a/b, folder c gives the path a/b/c/, and file f.txt gives
        // the path a/b/ plus its name parts.
        const bool folder = found->obj_type == PFA_TYPE_DIR;
        char16_t path[PFA_NAME_SIZE] = u"";
        pfa_get_dir_path(dir, path);
        std::u16string text = path;
        if (!text.empty() && text.back() != PFA_SEP) {
            text += PFA_SEP;
        }
        // Runs before pfa_put_dir_path, which then replaces the copied path with the extended one.
        pfa_copy_location(dir, entry);
        entry->loc_type = dir->loc_type;
        if (folder) {
            char16_t name[PFA_NAME_SIZE] = u"";
            pfa_get_name_parts(found, PFA_P_NAME | PFA_P_EXT, name);
            text += name;
            text += PFA_SEP;
            entry->obj_type = PFA_TYPE_DIR;
        } else {
            for (int part : {PFA_C_NAME, PFA_C_EXT, PFA_C_ITER}) {
                pfa_comp_copy(found, entry, part);
            }
            entry->obj_type = found->obj_type;
        }
        if (pfa_put_dir_path(entry, text.c_str()) != PFA_OK) {
            return PFA_NO_NAME;
        }
    }
    pfa_set_exact_case(entry, 1);
    return PFA_OK;
}

// The object that is read becomes the new entry's application-info object. On success entry owns
// found; on any other result after the allocation it is freed here, and a code other than PFA_OK
// from the listing is passed on as it came.
int32_t wrap_dir_read_next(pfa* dir, pfa_stream* holder, void* output, void* filter, void* argument,
                           int32_t flags) {
    pfa* info = wrap_handed_out(holder);
    auto* entry = static_cast<pfa*>(output);
    if (info == nullptr || !pfa_is_valid(entry)) {
        return PFA_BAD_ARG;
    }
    pfa* found = nullptr;
    if (pfa_alloc_ozm_file(&found) != PFA_OK) {
        return PFA_NO_MEMORY;
    }
    int32_t rc = pfaloc_call_FLPPPI(info, PfaDirReadNext, found, filter, argument, flags);
    // Entries of the drive list are exempt, since names such as C:/ carry a location themselves.
    if (rc == PFA_OK && !wrap_is_drive_list(info) && pfa_has_location_part(found, nullptr)) {
        // Only entries named relative to the listed directory are expected from a listing.
        dbg_err_crash("pfawrap_dir_read_next", "implement me");
        rc = PFA_FAILED;
    }
    if (rc == PFA_OK) {
        pfa_dir_settle_entry(info, found);
        rc = wrap_fill_entry(dir, info, found, entry);
    }
    // On failure the slot has not taken found, so freeing it below cannot leave a dangling
    // pointer.
    if (rc == PFA_OK && pfawrap_set_appinfo_pfa(entry, found) != PFA_OK) {
        dbg_err_crash("pfawrap_dir_read_next", "can't get apinfo");
        rc = PFA_FAILED;
    }
    if (rc != PFA_OK) {
        pfa_free_ozm_file(&found);
    }
    return rc;
}

// The application-info object gets a stream record of its own, with the wrapped object's encoding,
// and is opened by its own location; on success the wrapped object's stream hands it out.
template <typename Open>
int32_t wrap_open_info(pfa* file, pfa_stream* holder, const char* function, Open open) {
    pfa* info = pfawrap_get_appinfo_pfa(file);
    if (info == nullptr || holder == nullptr) {
        // Nothing was opened, so the open is not reported as done.
        return PFA_CANT_OPEN;
    }
    // A stream left in place means the object is already in use; replacing it would lose that
    // stream.
    if (info->stream != nullptr) {
        dbg_err_crash(function, "preexisting pfa_stream");
        return PFA_CANT_OPEN;
    }
    info->stream = new (std::nothrow) pfa_stream{nullptr, nullptr, holder->encoding, holder->binary};
    if (info->stream == nullptr) {
        return PFA_NO_MEMORY;
    }
    const int32_t rc = open(info);
    if (rc != PFA_OK) {
        // Removed again, or the next attempt would be refused as a preexisting stream.
        delete info->stream;
        info->stream = nullptr;
    } else {
        info->flags |= PFA_F_OPEN;
        file->flags |= PFA_F_OPEN;
        holder->loc = info;
    }
    if (wrap_tracing()) {
        dbg_err_crash(function, "%d opening %s", rc, wrap_path_text(info).c_str());
    }
    return rc;
}

int32_t wrap_open(pfa* file, pfa_stream* holder, void* name_buffer, int32_t flags, int32_t permission) {
    return wrap_open_info(file, holder, "pfawrap_open", [&](pfa* info) {
        return pfaloc_call_FLPII(info, PfaOpen, name_buffer, flags, permission);
    });
}

int32_t wrap_fopen(pfa* file, pfa_stream* holder, void* name_buffer, void* mode, int32_t version, void* model,
                   int32_t dependency, int32_t flags) {
    return wrap_open_info(file, holder, "pfawrap_fopen", [&](pfa* info) {
        return pfaloc_call_FLPPIPII(info, PfaFopen, name_buffer, mode, version, model, dependency, flags);
    });
}

// Closing a wrapped file closes what its open handed out.
int32_t wrap_close_file(pfa*, pfa_stream* holder) {
    pfa* info = wrap_handed_out(holder);
    if (info == nullptr) {
        return PFA_OK;
    }
    // Cleared before the close, so a repeated close finds nothing and returns PFA_OK.
    holder->loc = nullptr;
    return pfa_close(info);
}

// Wrapped objects keep their location parts where the standard file system keeps them.
int32_t wrap_host_index(pfa*) {
    return PFA_C_LOC1;
}
int32_t wrap_device_index(pfa*) {
    return PFA_C_LOC2;
}
int32_t wrap_path_index(pfa*) {
    return PFA_C_LOC3;
}

// The cast drops the parameter list, so the PLM_CALL code next to each function in the table must
// describe it exactly: wrap_open takes a file, a stream, a pointer and two integers, hence FLPII.
// A wrong code would call the function with the wrong arguments.
template <typename F> pfa_method_fn method(F fn) {
    return reinterpret_cast<pfa_method_fn>(fn);
}

} // namespace

// A failure does not stop the loop: the remaining methods are still registered and the failure is
// returned at the end. If the set-up fails, the early return skips the closing call.
extern "C" int32_t pfawrap_register(int32_t type) {
    if (pfa_loc_register_setup(type) == 0) {
        return PFA_FAILED;
    }
    struct Entry {
        int32_t id;
        int32_t signature;
        pfa_method_fn fn;
    };
    const Entry entries[] = {
        {PfaDeviceIdx, PLM_CALL_F, method(&wrap_device_index)},
        {PfaHostIdx, PLM_CALL_F, method(&wrap_host_index)},
        {PfaPathIdx, PLM_CALL_F, method(&wrap_path_index)},
        {PfaGetLocationString, PLM_CALL_FPPS, method(&wrap_loc_string)},
        {PfaGetNeutralLocation, PLM_CALL_FPPS, method(&wrap_neutral_loc)},
        {PfaAccess, PLM_CALL_FII, method(&wrap_access)},
        {PfaDirCacheEligible, PLM_CALL_FP, method(&wrap_not_cached)},
        {PfaIsVirtualFolder, PLM_CALL_F, method(&wrap_virtual_folder)},
        {PfaTopParentName, PLM_CALL_FP, method(&wrap_top_parent)},
        {PfaGetUIInfo, PLM_CALL_FIP, method(&wrap_no_ui_info)},
        {PfaIsFolder, PLM_CALL_F, method(&wrap_is_folder)},
        {PfaLocIsTransient, PLM_CALL_F, method(&wrap_transient)},
        {PfaCaseSensitiveLoc, PLM_CALL_F, method(&wrap_case_sensitive)},
        {PfaGetFileSize, PLM_CALL_FP, method(&wrap_file_size)},
        {PfaDirOpen, PLM_CALL_FLPPPI, method(&wrap_open_dir)},
        {PfaDirClose, PLM_CALL_FL, method(&wrap_close_dir)},
        {PfaDirReadNext, PLM_CALL_FLPPPI, method(&wrap_dir_read_next)},
        {PfaOpen, PLM_CALL_FLPII, method(&wrap_open)},
        {PfaFopen, PLM_CALL_FLPPIPII, method(&wrap_fopen)},
        {PfaCloseFile, PLM_CALL_FL, method(&wrap_close_file)},
    };
    int32_t result = PFA_OK;
    for (const Entry& e : entries) {
        if (pfa_loc_method_register(type, e.id, e.signature, e.fn) == 0) {
            result = PFA_FAILED;
        }
    }
    // Closes the registration that the set-up opened.
    pfa_loc_register_setup(0);
    return result;
}

// The result stays owned by wrapped. Null means that wrapped is invalid, that no location claims
// its path, or that the claim left no object in the slot.
extern "C" pfa* pfawrap_get_appinfo_pfa(pfa* wrapped) {
    if (!pfa_is_valid(wrapped)) {
        return nullptr;
    }
    if (void** slot = wrap_slot_of(wrapped, 0); slot != nullptr && *slot != nullptr) {
        auto* info = static_cast<pfa*>(*slot);
        if (pfa_get_version(info) != pfa_get_version(wrapped)) {
            if (wrap_tracing()) {
                dbg_err_crash("pfawrap_get_appinfo_pfa", "version %d != %d", pfa_get_version(info),
                              pfa_get_version(wrapped));
            }
            // wrapped is the authority on the version, so a later change to it reaches the stored
            // object at the next call.
            pfa_put_version(info, pfa_get_version(wrapped));
        }
        return info;
    }
    char16_t path[PFA_NAME_SIZE] = u"";
    pfa_get_dir_path(wrapped, path);
    const std::string text = wrap_narrow(path);
    if (wrap_tracing()) {
        dbg_err_crash("pfawrap_get_appinfo_pfa", "regenerating for %s", text.c_str());
    }
    int16_t count = 0;
    // The claim is handed wrapped itself and may change its type, so the type is saved and put
    // back whatever the outcome.
    const int32_t own_type = wrapped->loc_type;
    const int32_t claimed = pfaloc_claim_location(&count, -1, own_type, wrapped, path);
    wrapped->loc_type = own_type;
    if (claimed != PFA_OK) {
        if (wrap_tracing()) {
            dbg_err_crash("pfawrap_get_appinfo_pfa", "no one claims %s", text.c_str());
        }
        return nullptr;
    }
    // Looked up afresh, because the slot was empty before and the claim is expected to have filled
    // it.
    void** slot = wrap_slot_of(wrapped, 0);
    if (slot == nullptr || *slot == nullptr) {
        if (wrap_tracing()) {
            dbg_err_crash("pfawrap_get_appinfo_pfa", "no info for %s", text.c_str());
        }
        return nullptr;
    }
    return static_cast<pfa*>(*slot);
}

// Takes ownership of appinfo on success. On PFA_NOT_FOUND it stays with the caller, as
// wrap_dir_read_next relies on.
extern "C" int32_t pfawrap_set_appinfo_pfa(pfa* wrapped, pfa* appinfo) {
    void** slot = pfa_is_valid(wrapped) ? wrap_slot_of(wrapped, 1) : nullptr;
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    if (*slot != nullptr && *slot != appinfo) {
        pfawrap_free_appinfo(*slot);
    }
    *slot = appinfo;
    return PFA_OK;
}

// Also the free callback of the data key, hence the void pointer. An open directory is reported
// and closed before its object is released.
extern "C" void pfawrap_free_appinfo(void* appinfo) {
    auto* info = static_cast<pfa*>(appinfo);
    if (info == nullptr) {
        return;
    }
    if (pfa_is_dir(info) && pfa_is_open(info)) {
        dbg_err_crash("pfawrap_free_appinfo", "dir is still open");
        pfa_dir_close(info);
    }
    pfa_free_ozm_file(&info);
}
