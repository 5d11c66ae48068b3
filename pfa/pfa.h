// The file-access object: a parsed file name held as six components with its
// object type, version, location type, encoding and open stream, and the
// registry of location types through whose method tables every operation on
// storage is dispatched.
#pragma once

#include <cstdint>

// Status codes of the file-access layer.
enum : int32_t {
    PFA_OK = 0,
    PFA_FAILED = 1,
    PFA_NOT_FOUND = 2,
    PFA_CANT_OPEN = 3,
    PFA_NO_NAME = 4,
    PFA_EOF = 5,
    PFA_NO_MEMORY = 6,
    PFA_REFUSED = 7,
    PFA_BUSY = 8,
    PFA_BAD_ARG = 9,
    PFA_NOT_OPEN = 10,
    PFA_INVALID = 11,
    PFA_IS_FOLDER = 12,
    // No archive handler is installed (pfa_archive.h).
    PFA_NO_ARCHIVE_HANDLER = 13,
    PFA_UNRESOLVABLE = 14,
    // The text was written, but characters the file's encoding cannot hold
    // were replaced.
    PFA_LOSSY_WRITE = 15,
    PFA_TOO_MANY_FILES = 18,
    PFA_STREAM_MISSING = 21,
};

// Object types the layer itself uses (the rest come from the type registry).
enum : int32_t {
    PFA_TYPE_ANY = -1,
    PFA_TYPE_FILE = -4,
    PFA_TYPE_DIR = -5,
    PFA_TYPE_UNKNOWN_EXT = -6,
};

// Flag bits of the record.
enum : uint32_t {
    PFA_F_REMOTE = 0x2,
    PFA_F_OPEN = 0x100,
    PFA_F_CACHED_DIR = 0x200,
    PFA_F_LENT_DIR = 0x400,
    PFA_F_REMOTE_COUNTED = 0x800,
    PFA_F_INSTANCE = 0x2000,
    PFA_F_EXACT_CASE = 0x4000,
    PFA_F_REMOTE_KNOWN = 0x8000,
    PFA_F_SUBSTITUTE = 0x10000,
    PFA_F_HIDDEN = 0x20000,
    PFA_F_FOUND = 0x80000,
    PFA_F_EXAMINED = 0x100000,
    PFA_F_KEEP = 0x200000,
};

// Location types this system registers.
enum : int32_t {
    PFA_LOC_NONE = 0,
    PFA_LOC_STD_FS = 1,
    PFA_LOC_UNC = 4,
    PFA_LOC_STDIO = 8,
    PFA_LOC_COUNT = 18,
};

inline constexpr int PFA_NAME_SIZE = 260; // characters, terminator included
inline constexpr int PFA_MB_SIZE = 1040;  // bytes of a multibyte name buffer
inline constexpr char16_t PFA_SEP = u'/';
inline constexpr char PFA_SEP_MB = '/';

struct pfa;
struct pfa_transcoder;

// The stream of an open object; the location's own record hangs off `loc`.
// With a substitute stream, `owner` names the object whose stream is used.
// `xcode` holds the text conversion state once a text read or write began.
struct pfa_stream {
    pfa* owner;
    void* loc;
    int32_t encoding;
    int32_t binary;
    pfa_transcoder* xcode = nullptr;
};

struct pfa {
    uint16_t magic;
    char16_t text[PFA_NAME_SIZE];
    int16_t bounds[12];
    int32_t obj_type;
    int16_t version;
    uint32_t flags;
    int32_t encoding;
    int32_t loc_type;
    pfa_stream* stream;
    void* keyed_data;
};

inline constexpr uint16_t PFA_MAGIC = 0x886A;

// Component indexes; which of 0 to 2 holds device, host and path is the
// location type's answer.
enum : int { PFA_C_LOC1 = 0, PFA_C_LOC2 = 1, PFA_C_LOC3 = 2, PFA_C_NAME = 3, PFA_C_EXT = 4, PFA_C_ITER = 5 };

// Record life.
int32_t pfa_alloc_ozm_file(pfa** out);
int32_t pfa_recycle_ozm_file(pfa** inout);
int32_t pfa_free_ozm_file(pfa** inout);
// A record declared in place by the layer's own code, initialised like an
// allocated one; release with pfa_clear.
void pfa_init_record(pfa* file);
int32_t pfa_clear(pfa* file);
int32_t pfa_copy(const pfa* src, pfa* dst);
pfa* pfa_dup(const pfa* src);
void pfa_dump(const pfa* file, const pfa* current_dir);

// Accessors.
int pfa_is_valid(const pfa* file);
int32_t pfa_get_obj_type(const pfa* file);
int32_t pfa_get_version(const pfa* file);
int32_t pfa_get_encode(const pfa* file);
int pfa_is_dir(const pfa* file);
int pfa_is_open(const pfa* file);
int pfa_has_location_type(const pfa* file, int32_t type);
int pfa_get_exact_case(const pfa* file);
void pfa_set_exact_case(pfa* file, int on);
int pfa_get_instance_flag(const pfa* file);
void pfa_set_instance_flag(pfa* file, int on);
int pfa_get_foreign_flag(const pfa* file);
pfa* pfa_set_foreign_flag(pfa* file, int on);
int pfa_get_search_mark(const pfa* file);
void pfa_set_search_mark(pfa* file, int on);
int pfa_get_dir_mark(const pfa* file);
int pfa_set_dir_mark(pfa* file, int on);

// Component store.
int32_t pfa_comp_set(pfa* file, int i, const char16_t* text, int32_t length, int drop_data);
int32_t pfa_comp_set_text(pfa* file, int i, const char16_t* text);
int32_t pfa_comp_get(const pfa* file, int i, char16_t* buffer, int16_t* position, int32_t capacity);
int32_t pfa_comp_len(const pfa* file, int i);
int pfa_comp_present(const pfa* file, int i);
const char16_t* pfa_comp_ptr(const pfa* file, int i);
int32_t pfa_comp_first_char(const pfa* file, int i, char16_t* out);
int32_t pfa_comp_compare_ci(const pfa* file, int i, const char16_t* text, int32_t length);
int32_t pfa_comp_compare(const pfa* file, int i, const char16_t* text, int32_t length);
int pfa_comp_contains(const pfa* file, int i, const char16_t* text);
int32_t pfa_comp_copy(const pfa* src, pfa* dst, int i);
int32_t pfa_copy_location(const pfa* src, pfa* dst);
int pfa_has_location_part(const pfa* file, int32_t* type);
void pfa_location_indexes(pfa* file, int32_t* host, int32_t* device, int32_t* path);

// Signature codes of the methods.
enum pfa_sig : int32_t {
    PLM_CALL_F,
    PLM_CALL_FF,
    PLM_CALL_FFP,
    PLM_CALL_FI,
    PLM_CALL_FII,
    PLM_CALL_FIP,
    PLM_CALL_FL,
    PLM_CALL_FLFL,
    PLM_CALL_FLFLPP,
    PLM_CALL_FLI,
    PLM_CALL_FLP,
    PLM_CALL_FLPI,
    PLM_CALL_FLPII,
    PLM_CALL_FLPIII,
    PLM_CALL_FLPPI,
    PLM_CALL_FLPPPI,
    PLM_CALL_FLPPIPII,
    PLM_CALL_FP,
    PLM_CALL_FPP,
    PLM_CALL_FPPP,
    PLM_CALL_FPPS,
    PLM_CALL_PP,
    PLM_CALL_PPP,
    PLM_CALL_PPPP,
    PLM_CALL_PPPPP,
    PLM_CALL_FPIPPPP,
    PLM_CALL_FFIIIPP,
    PLM_CALL_FPPPP,
    PLM_CALL_P,
    PLM_CALL_FLPP,
    PLM_CALL_FIPP,
    PLM_CALL_FIIPP,
    PLM_CALL_FIPPP,
    PLM_CALL_FLFIIIPPP,
    PLM_CALL_FFPPPP,
    PLM_CALL_FPPPPP,
    PLM_CALL_FIIIPP,
    PLM_CALL_37,
};

// Method ids.
enum pfa_method : int32_t {
    PfaDeviceIdx,
    PfaHostIdx,
    PfaPathIdx,
    PfaClaimLocation,
    PfaGetLocationString,
    PfaGetNeutralLocation,
    PfaFgetc,
    PfaUngetc,
    PfaDbgShowStream,
    PfaOpen,
    PfaFopen,
    PfaCloseFile,
    PfaSetbuf,
    PfaSetvbuf,
    PfaGetFilePosition,
    PfaSetFilePosition,
    PfaRewindFile,
    PfaUnwindFile,
    PfaReadFile,
    PfaFseek,
    PfaFgets,
    PfaWriteFile,
    PfaFputs,
    PfaCopyThruCookie,
    PfaFlushFile,
    PfaDeleteFile,
    PfaTruncateFile,
    PfaMakeDir,
    PfaRemoveDir,
    PfaMoveDir,
    PfaDirOpen,
    PfaDirClose,
    PfaDirReadNext,
    PfaDirCacheEligible,
    PfaDirCacheInvalid,
    PfaAccess,
    PfaGetFileTime,
    PfaSetFileMTime,
    PfaGetMode,
    PfaGetFileSize,
    PfaGetOwners,
    PfaChmod,
    PfaChown,
    PfaGetAvailBlocks,
    PfaMakeHidden,
    PfaRenameFile,
    PfaTopLevelFolders,
    PfaGetUIInfo,
    PfaTopParentName,
    PfaMakeParent,
    PfaIsFolder,
    PfaGetBrowserConfigVals,
    PfaGetBrowserShortcuts,
    PfaDirHasDetailConfigs,
    PfaDirGetDetailConfigs,
    PfaDirSetDetailConfig,
    PfaDirFreeDetailConfigData,
    PfaDirAllowedDispModes,
    PfaDirNumDetailColumns,
    PfaDirGetColumnInfo,
    PfaDirGetEntryInfo,
    PfaDirRlsEntryInfo,
    PfaAltNameInDir,
    PfaDirCanOpenSubset,
    PfaQuickSubclassCheck,
    PfaCaseSensitiveLoc,
    PfaIsVirtualFolder,
    PfaLibrarySearch,
    PfaLocUGCTagControl,
    PfaLocUgcTagHint,
    PfaGetFileVersion,
    PfaOpenTransaction,
    PfaAddTransactionHints,
    PfaTestTransaction,
    PfaCloseTransaction,
    PfaTxnMsgGetInfo,
    PfaTxnMsgFree,
    PfaGetNeutralData,
    PfaPutNeutralData,
    PfaLocDisallowsKVORD,
    PfaGetPropertiesURL,
    PfaLocUsesInstIndex,
    PfaLocSupportsMethod,
    PfaGetTransactionOwner,
    PfaSetContentHints,
    PfaFree,
    PfaLocIsTransient,
    PfaIsRemoteMounted,
    PfaGet2ndContentMsg,
    PfaLocGetVersioning,
    PfaLocQuickUGPartCheck,
    PfaLocQuickMarkupModel,
    PfaGetContentNames,
    PfaDirGetCategoriesForType,
    PfaGetProperty,
    PfaWildcardSearch,
    PfaRenameFiles,
    PfaLocIsLogicalOffline,
    PfaGetIconPaths,
    PfaGetNeutralDataBatch,
    PfaRenamePI,
    PfaInvalidateCache,
    PFA_METHOD_COUNT
};

// A method is stored untyped; each caller casts it to its signature.
using pfa_method_fn = void (*)();

struct pfa_method_desc {
    const char* name;
    int32_t signature;
    int32_t needs_stream;
};
const pfa_method_desc* pfa_method_descriptor(int32_t method);
const char* pfa_loc_type_name(int32_t type);

// Registration protocol.
int pfa_loc_register_setup(int32_t type);
int pfa_loc_method_register(int32_t type, int32_t method, int32_t signature, pfa_method_fn fn);
int pfa_loc_type_inherit_methods(int32_t registering, int32_t from);
// Registers the location types once; the first allocation calls it.
void pfa_setup_layer();

int pfaloc_get_func_low(int32_t method, int32_t type, int32_t signature, pfa_method_fn* out);
int pfaloc_get_func(int32_t method, pfa** file, int32_t signature, pfa_method_fn* out);
int pfaloc_supports_method(pfa* file, int32_t method);
int32_t pfaloc_claim_location(int16_t* count, int32_t type, int32_t excluded, pfa* file,
                              const char16_t* name);

// Typed callers: -1 when the type lacks the method, 21 when a stream
// method finds no stream.
int32_t pfaloc_call_F(pfa* file, int32_t method);
int32_t pfaloc_call_FI(pfa* file, int32_t method, int32_t i);
int32_t pfaloc_call_FII(pfa* file, int32_t method, int32_t i, int32_t j);
int32_t pfaloc_call_FIP(pfa* file, int32_t method, int32_t i, void* p);
int32_t pfaloc_call_FF(pfa* file, int32_t method, pfa* other);
int32_t pfaloc_call_FP(pfa* file, int32_t method, void* p);
int32_t pfaloc_call_FPP(pfa* file, int32_t method, void* p, void* q);
int32_t pfaloc_call_FPPP(pfa* file, int32_t method, void* p, void* q, void* r);
int32_t pfaloc_call_FPPS(pfa* file, int32_t method, char16_t* buffer, int16_t* position);
int32_t pfaloc_call_FL(pfa* file, int32_t method);
int32_t pfaloc_call_FLP(pfa* file, int32_t method, void* p);
int32_t pfaloc_call_FLPII(pfa* file, int32_t method, void* p, int32_t i, int32_t j);
int32_t pfaloc_call_FLPPI(pfa* file, int32_t method, void* p, void* q, int32_t i);
int32_t pfaloc_call_FLPPIPII(pfa* file, int32_t method, void* p, void* q, int32_t i, void* r, int32_t j,
                             int32_t k);
// The second object's stream goes along with it (stream to stream copies).
int32_t pfaloc_call_FLFLPP(pfa* file, int32_t method, pfa* other, void* p, void* q);
int32_t pfaloc_call_FLPPPI(pfa* file, int32_t method, void* p, void* q, void* r, int32_t i);
// The offset is 64 bits so that files of 2 GiB and more can be addressed.
int32_t pfaloc_call_FLPIII(pfa* file, int32_t method, void* p, int32_t i, int64_t offset, int32_t size);
