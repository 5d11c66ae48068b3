/*
 * Routes operations on file-access objects to the functions of their location type, through a
 * table with one row per type and one slot per method. A type is opened with
 * pfa_loc_register_setup, given its slots by registering or inheriting them, and closed by a call
 * with type 0; the registry lock stays held in between. The pfaloc_call wrappers find the slot
 * from the method number and the object's loc_type, check the argument shape, and cast the stored
 * pointer to that shape. When an object borrows a substitute stream, stream methods go to the
 * stream's owner instead. pfa_setup_layer must run first, or the slots are still null.
 */
#include "pfa/pfa.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfafs.h"

#include <atomic>
#include <mutex>

namespace {

// The position of a row is its method number, since lookups index this table directly, so rows
// must keep the order of the method constants. The last field tells whether a call on an object
// with a substitute stream is passed to the stream's owner. PfaCloseFile takes a stream but has 0
// there, so a close stays with the borrowing object.
constexpr pfa_method_desc kMethods[PFA_METHOD_COUNT] = {
    {"PfaDeviceIdx", PLM_CALL_F, 0},
    {"PfaHostIdx", PLM_CALL_F, 0},
    {"PfaPathIdx", PLM_CALL_F, 0},
    {"PfaClaimLocation", PLM_CALL_FPPP, 0},
    {"PfaGetLocationString", PLM_CALL_FPPS, 0},
    {"PfaGetNeutralLocation", PLM_CALL_FPPS, 0},
    {"PfaFgetc", PLM_CALL_FL, 1},
    {"PfaUngetc", PLM_CALL_FLI, 1},
    {"PfaDbgShowStream", PLM_CALL_FL, 1},
    {"PfaOpen", PLM_CALL_FLPII, 1},
    {"PfaFopen", PLM_CALL_FLPPIPII, 1},
    {"PfaCloseFile", PLM_CALL_FL, 0},
    {"PfaSetbuf", PLM_CALL_FLP, 1},
    {"PfaSetvbuf", PLM_CALL_FLPII, 1},
    {"PfaGetFilePosition", PLM_CALL_FLP, 1},
    {"PfaSetFilePosition", PLM_CALL_FLP, 1},
    {"PfaRewindFile", PLM_CALL_FL, 1},
    {"PfaUnwindFile", PLM_CALL_FL, 1},
    {"PfaReadFile", PLM_CALL_FLPPI, 1},
    {"PfaFseek", PLM_CALL_FLPIII, 1},
    {"PfaFgets", PLM_CALL_FLPPI, 1},
    {"PfaWriteFile", PLM_CALL_FLPII, 1},
    {"PfaFputs", PLM_CALL_FLP, 1},
    {"PfaCopyThruCookie", PLM_CALL_FLFLPP, 1},
    {"PfaFlushFile", PLM_CALL_FL, 1},
    {"PfaDeleteFile", PLM_CALL_F, 0},
    {"PfaTruncateFile", PLM_CALL_FLP, 1},
    {"PfaMakeDir", PLM_CALL_F, 0},
    {"PfaRemoveDir", PLM_CALL_F, 0},
    {"PfaMoveDir", PLM_CALL_FF, 0},
    {"PfaDirOpen", PLM_CALL_FLPPPI, 1},
    {"PfaDirClose", PLM_CALL_FL, 1},
    {"PfaDirReadNext", PLM_CALL_FLPPPI, 1},
    {"PfaDirCacheEligible", PLM_CALL_FP, 1},
    {"PfaDirCacheInvalid", PLM_CALL_FLP, 1},
    {"PfaAccess", PLM_CALL_FII, 0},
    {"PfaGetFileTime", PLM_CALL_FPPP, 0},
    {"PfaSetFileMTime", PLM_CALL_FP, 0},
    {"PfaGetMode", PLM_CALL_FP, 0},
    {"PfaGetFileSize", PLM_CALL_FP, 0},
    {"PfaGetOwners", PLM_CALL_FPP, 0},
    {"PfaChmod", PLM_CALL_FI, 0},
    {"PfaChown", PLM_CALL_FPP, 0},
    {"PfaGetAvailBlocks", PLM_CALL_FPP, 0},
    {"PfaMakeHidden", PLM_CALL_F, 0},
    {"PfaRenameFile", PLM_CALL_FPP, 0},
    {"PfaTopLevelFolders", PLM_CALL_FP, 0},
    {"PfaGetUIInfo", PLM_CALL_FIP, 0},
    {"PfaTopParentName", PLM_CALL_FP, 0},
    {"PfaMakeParent", PLM_CALL_FF, 0},
    {"PfaIsFolder", PLM_CALL_F, 0},
    {"PfaGetBrowserConfigVals", PLM_CALL_FP, 0},
    {"PfaGetBrowserShortcuts", PLM_CALL_FP, 0},
    {"PfaDirHasDetailConfigs", PLM_CALL_F, 0},
    {"PfaDirGetDetailConfigs", PLM_CALL_FPP, 0},
    {"PfaDirSetDetailConfig", PLM_CALL_FP, 0},
    {"PfaDirFreeDetailConfigData", PLM_CALL_FP, 0},
    {"PfaDirAllowedDispModes", PLM_CALL_FP, 0},
    {"PfaDirNumDetailColumns", PLM_CALL_FP, 0},
    {"PfaDirGetColumnInfo", PLM_CALL_FIP, 0},
    {"PfaDirGetEntryInfo", PLM_CALL_FPP, 0},
    {"PfaDirRlsEntryInfo", PLM_CALL_FP, 0},
    {"PfaAltNameInDir", PLM_CALL_FPP, 0},
    {"PfaDirCanOpenSubset", PLM_CALL_F, 0},
    {"PfaQuickSubclassCheck", PLM_CALL_FI, 0},
    {"PfaCaseSensitiveLoc", PLM_CALL_F, 0},
    {"PfaIsVirtualFolder", PLM_CALL_F, 0},
    {"PfaLibrarySearch", PLM_CALL_FIPPP, 0},
    {"PfaLocUGCTagControl", PLM_CALL_FIP, 0},
    {"PfaLocUgcTagHint", PLM_CALL_FIP, 0},
    {"PfaGetFileVersion", PLM_CALL_FIIPP, 0},
    {"PfaOpenTransaction", PLM_CALL_FP, 0},
    {"PfaAddTransactionHints", PLM_CALL_FP, 0},
    {"PfaTestTransaction", PLM_CALL_FP, 0},
    {"PfaCloseTransaction", PLM_CALL_FP, 0},
    {"PfaTxnMsgGetInfo", PLM_CALL_FPP, 0},
    {"PfaTxnMsgFree", PLM_CALL_FP, 0},
    {"PfaGetNeutralData", PLM_CALL_FPP, 0},
    {"PfaPutNeutralData", PLM_CALL_FPP, 0},
    {"PfaLocDisallowsKVORD", PLM_CALL_F, 0},
    {"PfaGetPropertiesURL", PLM_CALL_FP, 0},
    {"PfaLocUsesInstIndex", PLM_CALL_F, 0},
    {"PfaLocSupportsMethod", PLM_CALL_FI, 0},
    {"PfaGetTransactionOwner", PLM_CALL_FP, 0},
    {"PfaSetContentHints", PLM_CALL_F, 0},
    {"PfaFree", PLM_CALL_F, 0},
    {"PfaLocIsTransient", PLM_CALL_F, 0},
    {"PfaIsRemoteMounted", PLM_CALL_F, 0},
    {"PfaGet2ndContentMsg", PLM_CALL_FP, 0},
    {"PfaLocGetVersioning", PLM_CALL_F, 0},
    {"PfaLocQuickUGPartCheck", PLM_CALL_F, 0},
    {"PfaLocQuickMarkupModel", PLM_CALL_F, 0},
    {"PfaGetContentNames", PLM_CALL_FPP, 0},
    {"PfaDirGetCategoriesForType", PLM_CALL_FIP, 0},
    {"PfaGetProperty", PLM_CALL_FIP, 0},
    {"PfaWildcardSearch", PLM_CALL_FPPP, 0},
    {"PfaRenameFiles", PLM_CALL_FPP, 0},
    {"PfaLocIsLogicalOffline", PLM_CALL_F, 0},
    {"PfaGetIconPaths", PLM_CALL_FPP, 0},
    {"PfaGetNeutralDataBatch", PLM_CALL_37, 0},
    {"PfaRenamePI", PLM_CALL_FPP, 0},
    {"PfaInvalidateCache", PLM_CALL_F, 0},
};

// Indexed by signature value, for messages. There are 38 entries, so the last one, "37", sits at
// index 37; a new signature needs its name at the matching position and a higher bound in SigName.
constexpr const char* kSigNames[] = {
    "PLM_CALL_F",        "PLM_CALL_FF",
    "PLM_CALL_FFP",      "PLM_CALL_FI",
    "PLM_CALL_FII",      "PLM_CALL_FIP",
    "PLM_CALL_FL",       "PLM_CALL_FLFL",
    "PLM_CALL_FLFLPP",   "PLM_CALL_FLI",
    "PLM_CALL_FLP",      "PLM_CALL_FLPI",
    "PLM_CALL_FLPII",    "PLM_CALL_FLPIII",
    "PLM_CALL_FLPPI",    "PLM_CALL_FLPPPI",
    "PLM_CALL_FLPPIPII", "PLM_CALL_FP",
    "PLM_CALL_FPP",      "PLM_CALL_FPPP",
    "PLM_CALL_FPPS",     "PLM_CALL_PP",
    "PLM_CALL_PPP",      "PLM_CALL_PPPP",
    "PLM_CALL_PPPPP",    "PLM_CALL_FPIPPPP",
    "PLM_CALL_FFIIIPP",  "PLM_CALL_FPPPP",
    "PLM_CALL_P",        "PLM_CALL_FLPP",
    "PLM_CALL_FIPP",     "PLM_CALL_FIIPP",
    "PLM_CALL_FIPPP",    "PLM_CALL_FLFIIIPPP",
    "PLM_CALL_FFPPPP",   "PLM_CALL_FPPPPP",
    "PLM_CALL_FIIIPP",   "37",
};

constexpr const char* kTypeNames[PFA_LOC_COUNT] = {
    "NoLocation", "PfaStdFilesystem", "UniFilesystem", "PfaWorkspace",   "PfaUNC",       "PfaInSession",
    "PfaTessmar", "PfaList",          "PfaStdio",      "PfaCommonspace", "PfaFavorites", "PfaZip",
    "PfaIdeas",   "PfaSearch",        "PfaTryOut",     "PfaBufferSet",   "PfaSandbox",   "",
};

// Word 0 of a row holds the type once registered, then one slot per method.
struct Row {
    // Zero in a row above 0 means not registered, because static storage starts zeroed. Row 0
    // satisfies registered == type without any registration, so code that needs a real type has to
    // exclude 0 itself.
    int32_t registered;
    pfa_method_fn slots[PFA_METHOD_COUNT];
};

// Lookups read this table without taking the lock, so a type's slots must be complete before other
// threads use objects of that type.
Row registry[PFA_LOC_COUNT];
// The type whose registration is open, or 0 when none is. It changes only while
// location_registry_lock is held.
int32_t registering_now = 0;
// Locked when a type is opened and unlocked when it is closed, in two separate calls. Both calls
// must come from the same thread, and one type must be closed before that thread opens the next,
// since this mutex is not recursive.
std::mutex location_registry_lock;

std::atomic<bool> first_use{true};
std::recursive_mutex setup_lock;

const char* SigName(int32_t sig) {
    return sig >= 0 && sig <= PLM_CALL_37 ? kSigNames[sig] : "?";
}

} // namespace

const pfa_method_desc* pfa_method_descriptor(int32_t method) {
    return method >= 0 && method < PFA_METHOD_COUNT ? &kMethods[method] : nullptr;
}

const char* pfa_loc_type_name(int32_t type) {
    return type >= 0 && type < PFA_LOC_COUNT ? kTypeNames[type] : "?";
}

// Registers the built-in locations once. The first test avoids the lock on later calls; its
// acquire load pairs with the release store at the end, so a thread that skips the lock also sees
// the filled table.
void pfa_setup_layer() {
    if (!first_use.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(setup_lock);
    // A thread that waited for the lock while another did the setup finds the work done here.
    // Without this second test it would register the same types again and be refused as already
    // registered.
    if (!first_use.load(std::memory_order_relaxed)) {
        return;
    }
    pfa_register_std_filesystem();
    pfa_register_unc();
    first_use.store(false, std::memory_order_release);
}

// Opens registration for a type, or closes the open one when type is 0. A successful open returns
// with the registry lock held, so it must be followed by a call with 0 or later registrations
// block.
int pfa_loc_register_setup(int32_t type) {
    static const char* const kName = "pfa_loc_register_setup";
    if (type == 0) {
        if (registering_now == 0) {
            dbg_err_crash(kName, "closing unopened registry");
            return 0;
        }
        // Reset before the unlock, so the next thread to open a type does not have its own value
        // overwritten.
        registering_now = 0;
        location_registry_lock.unlock();
        return 1;
    }
    if (type < 1 || type >= PFA_LOC_COUNT) {
        dbg_err_crash(kName, "invalid type index %d", type);
        return 0;
    }
    location_registry_lock.lock();
    // This refusal gives the lock back, so after a 0 return the caller must not make the closing
    // call.
    if (registry[type].registered == type) {
        dbg_err_crash(kName, "type %s (%d) already registered", kTypeNames[type], type);
        location_registry_lock.unlock();
        return 0;
    }
    registry[type].registered = type;
    registering_now = type;
    return 1;
}

// Stores one slot of the type being registered; a second call for the same method replaces the
// first function. The pointer is kept untyped, so the declared signature is the one check on how
// it will later be called.
int pfa_loc_method_register(int32_t type, int32_t method, int32_t signature, pfa_method_fn fn) {
    static const char* const kName = "pfa_loc_method_register";
    if (registering_now != type) {
        dbg_err_crash(kName, "registry open for type %s, not type %s", pfa_loc_type_name(registering_now),
                      pfa_loc_type_name(type));
        return 0;
    }
    if (method < 0 || method >= PFA_METHOD_COUNT) {
        dbg_err_crash(kName, "no such method %d", method);
        return 0;
    }
    // The callers cast the pointer back according to this signature, so a mismatch would pass the
    // wrong arguments. Registering PfaFseek as PLM_CALL_FLP, for instance, is refused because the
    // table says PLM_CALL_FLPIII.
    if (kMethods[method].signature != signature) {
        dbg_err_crash(kName, "%s should be %s, not %s", kMethods[method].name,
                      SigName(kMethods[method].signature), SigName(signature));
        return 0;
    }
    registry[type].slots[method] = fn;
    return 1;
}

// Copies the whole row of slots from a type registered earlier, null slots included. It overwrites
// what the new type already has, so inherit first and register the overrides afterwards. The copy
// is taken once; later changes to the source row do not follow.
int pfa_loc_type_inherit_methods(int32_t registering, int32_t from) {
    static const char* const kName = "pfa_loc_type_inherit_methods";
    if (registering_now == 0 || registering_now != registering) {
        dbg_err_crash(kName, "not currently registering %s", pfa_loc_type_name(registering));
        return 0;
    }
    if (from < 1 || from >= PFA_LOC_COUNT || registry[from].registered != from) {
        dbg_err_crash(kName, "can't inherit methods from as-yet-unregistered %s", pfa_loc_type_name(from));
        return 0;
    }
    for (int m = 0; m < PFA_METHOD_COUNT; ++m) {
        registry[registering].slots[m] = registry[from].slots[m];
    }
    return 1;
}

// Looks up a slot by type alone, without regard to substitute streams. Returns 1 only when a
// function is there; bad arguments are reported, while a method the type lacks is an ordinary 0.
int pfaloc_get_func_low(int32_t method, int32_t type, int32_t signature, pfa_method_fn* out) {
    static const char* const kName = "pfaloc_get_func_low";
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above any count.
    if (uint32_t(method) >= uint32_t(PFA_METHOD_COUNT)) {
        dbg_err_crash(kName, "no such method %d", method);
        return 0;
    }
    if (signature != kMethods[method].signature) {
        dbg_err_crash(kName, "tried to call %s with attrs %d", kMethods[method].name, signature);
        return 0;
    }
    if (uint32_t(type) >= uint32_t(PFA_LOC_COUNT)) {
        dbg_err_crash(kName, "unknown location type %d (out of range)", type);
        return 0;
    }
    pfa_method_fn fn = registry[type].slots[method];
    // Type 0 is answered quietly, with null written to the output. For other types an empty slot
    // leaves the output untouched, so callers set their pointer to null beforehand.
    if (fn != nullptr || type == 0) {
        if (out) {
            *out = fn;
        }
        return fn != nullptr ? 1 : 0;
    }
    if (run_mode_is_active(9998)) {
        dbg_order_msg(kName, "calling undefined %s method for %s", kMethods[method].name, kTypeNames[type]);
    }
    return 0;
}

// Finds the function for an object and may change *file to the object it must be called with. If A
// borrows the stream of B, PfaReadFile gives the function of B's location and sets *file to B,
// while PfaChmod, which needs no stream, stays with A. A null pointer or a wrong magic ends the
// loop with 0.
int pfaloc_get_func(int32_t method, pfa** file, int32_t signature, pfa_method_fn* out) {
    while (file && *file && (*file)->magic == PFA_MAGIC) {
        pfa* object = *file;
        if (!(object->flags & PFA_F_SUBSTITUTE)) {
            return pfaloc_get_func_low(method, object->loc_type, signature, out);
        }
        // Checked here as well as in pfaloc_get_func_low, because kMethods is indexed just below,
        // before that function is reached.
        if (method < 0 || method >= PFA_METHOD_COUNT) {
            dbg_err_crash("pfaloc_get_func", "no such method %d", method);
            return 0;
        }
        if (!kMethods[method].needs_stream) {
            return pfaloc_get_func_low(method, object->loc_type, signature, out);
        }
        // The owner may itself be borrowing a stream, so the loop starts over with it instead of
        // looking up its slot at once.
        if (object->stream == nullptr || object->stream->owner == nullptr) {
            dbg_err_crash("pfaloc_get_func", "pfa_stream missing");
            return 0;
        }
        *file = object->stream->owner;
    }
    return 0;
}

// A filled slot is not enough: the location is also asked through PfaLocSupportsMethod and must
// answer above 0. A type without that method makes the call return -1, so the answer is 0 for
// whatever is asked.
int pfaloc_supports_method(pfa* file, int32_t method) {
    if (file == nullptr || file->magic != PFA_MAGIC) {
        return 0;
    }
    if (file->loc_type < 0 || file->loc_type >= PFA_LOC_COUNT) {
        dbg_err_crash("pfaloc_supports_method", "unknown location type %d (out of range)", file->loc_type);
        return 0;
    }
    if (method < 0 || method >= PFA_METHOD_COUNT || registry[file->loc_type].slots[method] == nullptr) {
        return 0;
    }
    return pfaloc_call_FI(file, PfaLocSupportsMethod, method) > 0 ? 1 : 0;
}

// Asks location types whether a name belongs to them, either the given type or, for -1, the
// registered ones from the highest number down to 1. On success the object keeps the claiming
// type; otherwise its former type is put back. The result is then the code of the last type asked,
// -1 if that one has no claim function, or PFA_NOT_FOUND if none was asked.
int32_t pfaloc_claim_location(int16_t* count, int32_t type, int32_t excluded, pfa* file,
                              const char16_t* name) {
    const int32_t remembered = file->loc_type;
    const char16_t* colon = nullptr;
    // The first colon is found once and handed to each claim function, which gets null when there
    // is none. In "ab:c:d" it is the one at index 2. A null name skips the loop.
    for (const char16_t* p = name; p && *p; ++p) {
        if (*p == u':') {
            colon = p;
            break;
        }
    }
    // A given type makes both ends equal, so the loop runs once. With -1 and types 1 and 4
    // registered, 4 is asked before 1, which leaves the standard file system until last.
    const int first = type == -1 ? PFA_LOC_COUNT - 1 : type;
    const int last = type == -1 ? 1 : type;
    int32_t result = PFA_NOT_FOUND;
    for (int t = first; t >= last; --t) {
        if (t < 0 || t >= PFA_LOC_COUNT || registry[t].registered != t || t == excluded) {
            continue;
        }
        // Set before the call, so that the claim function sees the object as one of its own type.
        file->loc_type = t;
        pfa_method_fn fn = nullptr;
        if (pfaloc_get_func_low(PfaClaimLocation, t, PLM_CALL_FPPP, &fn) && fn) {
            using Claim = int32_t (*)(pfa*, const char16_t*, const char16_t*, int16_t*);
            result = reinterpret_cast<Claim>(fn)(file, name, colon, count);
            if (result == PFA_OK) {
                return PFA_OK;
            }
        } else {
            result = -1;
        }
    }
    file->loc_type = remembered;
    return result;
}

namespace {

// Fn must spell out the argument list that sig stands for, as the cast cannot be checked. The
// caller's pointer may be moved to a stream's owner, so the stream has to be read after this call,
// not before.
template <typename Fn> Fn Find(pfa** file, int32_t method, int32_t sig) {
    pfa_method_fn fn = nullptr;
    if (!pfaloc_get_func(method, file, sig, &fn) || fn == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(fn);
}

bool StreamMissing(pfa* file, const char* caller) {
    if (file->stream == nullptr) {
        dbg_err_crash(caller, "pfa_stream missing");
        return true;
    }
    return false;
}

} // namespace

// As in the other wrappers, -1 means that the object is not valid or its location has no such
// method. Only the local copy of the pointer is redirected, so the caller's object pointer stays
// as it was.
int32_t pfaloc_call_F(pfa* file, int32_t method) {
    auto fn = Find<int32_t (*)(pfa*)>(&file, method, PLM_CALL_F);
    return fn ? fn(file) : -1;
}

int32_t pfaloc_call_FI(pfa* file, int32_t method, int32_t i) {
    auto fn = Find<int32_t (*)(pfa*, int32_t)>(&file, method, PLM_CALL_FI);
    return fn ? fn(file, i) : -1;
}

int32_t pfaloc_call_FII(pfa* file, int32_t method, int32_t i, int32_t j) {
    auto fn = Find<int32_t (*)(pfa*, int32_t, int32_t)>(&file, method, PLM_CALL_FII);
    return fn ? fn(file, i, j) : -1;
}

int32_t pfaloc_call_FIP(pfa* file, int32_t method, int32_t i, void* p) {
    auto fn = Find<int32_t (*)(pfa*, int32_t, void*)>(&file, method, PLM_CALL_FIP);
    return fn ? fn(file, i, p) : -1;
}

int32_t pfaloc_call_FF(pfa* file, int32_t method, pfa* other) {
    auto fn = Find<int32_t (*)(pfa*, pfa*)>(&file, method, PLM_CALL_FF);
    return fn ? fn(file, other) : -1;
}

int32_t pfaloc_call_FP(pfa* file, int32_t method, void* p) {
    auto fn = Find<int32_t (*)(pfa*, void*)>(&file, method, PLM_CALL_FP);
    return fn ? fn(file, p) : -1;
}

int32_t pfaloc_call_FPP(pfa* file, int32_t method, void* p, void* q) {
    auto fn = Find<int32_t (*)(pfa*, void*, void*)>(&file, method, PLM_CALL_FPP);
    return fn ? fn(file, p, q) : -1;
}

int32_t pfaloc_call_FPPP(pfa* file, int32_t method, void* p, void* q, void* r) {
    auto fn = Find<int32_t (*)(pfa*, void*, void*, void*)>(&file, method, PLM_CALL_FPPP);
    return fn ? fn(file, p, q, r) : -1;
}

// The capacity passed on is fixed at PFA_NAME_SIZE, so the buffer must hold that many char16_t,
// counted from its start and not from *position.
int32_t pfaloc_call_FPPS(pfa* file, int32_t method, char16_t* buffer, int16_t* position) {
    auto fn = Find<int32_t (*)(pfa*, char16_t*, int16_t*, int32_t)>(&file, method, PLM_CALL_FPPS);
    return fn ? fn(file, buffer, position, PFA_NAME_SIZE) : -1;
}

int32_t pfaloc_call_FL(pfa* file, int32_t method) {
    auto fn = Find<int32_t (*)(pfa*, pfa_stream*)>(&file, method, PLM_CALL_FL);
    if (!fn) {
        return -1;
    }
    // Closing is asked of objects whose stream may already be gone.
    if (method != PfaCloseFile && StreamMissing(file, "pfaloc_call_FL")) {
        return PFA_STREAM_MISSING;
    }
    // For a close the stream may be null here, so a location's PfaCloseFile must accept that.
    return fn(file, file->stream);
}

// Failures come in two kinds: -1 when no function was found, and PFA_STREAM_MISSING when there is
// one but the object has no stream to give it. The wrappers below follow the same rule.
int32_t pfaloc_call_FLP(pfa* file, int32_t method, void* p) {
    auto fn = Find<int32_t (*)(pfa*, pfa_stream*, void*)>(&file, method, PLM_CALL_FLP);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLP") ? PFA_STREAM_MISSING : fn(file, file->stream, p);
}

int32_t pfaloc_call_FLPII(pfa* file, int32_t method, void* p, int32_t i, int32_t j) {
    auto fn = Find<int32_t (*)(pfa*, pfa_stream*, void*, int32_t, int32_t)>(&file, method, PLM_CALL_FLPII);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLPII") ? PFA_STREAM_MISSING : fn(file, file->stream, p, i, j);
}

int32_t pfaloc_call_FLPPI(pfa* file, int32_t method, void* p, void* q, int32_t i) {
    auto fn = Find<int32_t (*)(pfa*, pfa_stream*, void*, void*, int32_t)>(&file, method, PLM_CALL_FLPPI);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLPPI") ? PFA_STREAM_MISSING : fn(file, file->stream, p, q, i);
}

// Only the first object is redirected to a stream owner. The other goes through as given with its
// own stream, or a null stream when it is null, so the location must handle these cases for the
// second object.
int32_t pfaloc_call_FLFLPP(pfa* file, int32_t method, pfa* other, void* p, void* q) {
    using Fn = int32_t (*)(pfa*, pfa_stream*, pfa*, pfa_stream*, void*, void*);
    auto fn = Find<Fn>(&file, method, PLM_CALL_FLFLPP);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLFLPP")
               ? PFA_STREAM_MISSING
               : fn(file, file->stream, other, other ? other->stream : nullptr, p, q);
}

int32_t pfaloc_call_FLPPIPII(pfa* file, int32_t method, void* p, void* q, int32_t i, void* r, int32_t j,
                             int32_t k) {
    using Fn = int32_t (*)(pfa*, pfa_stream*, void*, void*, int32_t, void*, int32_t, int32_t);
    auto fn = Find<Fn>(&file, method, PLM_CALL_FLPPIPII);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLPPIPII") ? PFA_STREAM_MISSING
                                                       : fn(file, file->stream, p, q, i, r, j, k);
}

int32_t pfaloc_call_FLPPPI(pfa* file, int32_t method, void* p, void* q, void* r, int32_t i) {
    auto fn =
        Find<int32_t (*)(pfa*, pfa_stream*, void*, void*, void*, int32_t)>(&file, method, PLM_CALL_FLPPPI);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLPPPI") ? PFA_STREAM_MISSING
                                                     : fn(file, file->stream, p, q, r, i);
}

// The offset is 64 bits wide although the signature name shows a plain I. The registry compares
// just the signature number, so a function registered under it must declare int64_t in that place.
int32_t pfaloc_call_FLPIII(pfa* file, int32_t method, void* p, int32_t i, int64_t offset, int32_t size) {
    auto fn = Find<int32_t (*)(pfa*, pfa_stream*, void*, int32_t, int64_t, int32_t)>(&file, method,
                                                                                     PLM_CALL_FLPIII);
    if (!fn) {
        return -1;
    }
    return StreamMissing(file, "pfaloc_call_FLPIII") ? PFA_STREAM_MISSING
                                                     : fn(file, file->stream, p, i, offset, size);
}
