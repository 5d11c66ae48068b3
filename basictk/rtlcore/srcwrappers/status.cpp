/*
 * Turns status codes into names and system error numbers into status codes, all by lookup in
 * constant tables. The names start as a sparse list of pairs, spread at compile time into a dense
 * array, so finding one takes a range check and an index. The two error lookups scan short tables
 * from the top, one for a Windows error number passed in, the other for the calling thread's
 * errno. Both fall back to BTK_E_ERROR, so an unlisted error still comes out as an error. Nothing
 * here changes at run time, so the functions need neither a lock nor a set-up call.
 */
#include "basictk/rtlcore/srcwrappers/status.h"

#include <array>
#include <cerrno>

namespace {

struct StatusName {
    int32_t code;
    const char* name;
};

// The order of the pairs does not matter, since each code is used as an index when the table is
// built. Of two pairs with the same code the later one would win without a warning. Gaps are
// allowed: 4 to 31 have no pair, so those codes read as "E_UNKNOWN".
constexpr StatusName kStatusNames[] = {
    {0, "E_OK"},
    {1, "E_ERROR"},
    {2, "E_INTERNAL_ERROR"},
    {3, "E_SYSTEM_ERROR"},
    {32, "E_NOT_IMPLEMENTED"},
    {33, "E_NOT_INITIALIZED"},
    {34, "E_UNSUPPORTED"},
    {35, "E_INVALID_ARG"},
    {36, "E_INVALID_POINTER"},
    {37, "E_INVALID_SIZE"},
    {38, "E_INVALID_FORMAT"},
    {39, "E_WRONG_TYPE"},
    {40, "E_TYPE_MISMATCH"},
    {41, "E_INVALID_NAME"},
    {42, "E_INVALID_DATA"},
    {43, "E_NOT_FOUND"},
    {44, "E_INIT_FAILED"},
    {45, "E_INVALID_STATE"},
    {46, "E_SUBSYS_IS_NOT_INITIALIZED"},
    {47, "E_SUBSYS_IS_NOT_AVAILABLE"},
    {64, "E_UNDERFLOW"},
    {65, "E_OVERFLOW"},
    {66, "E_OUT_OF_RANGE"},
    {67, "E_LIMIT_REACHED"},
    {68, "E_BUFFER_OVERFLOW"},
    {69, "E_NOT_UNIQUE"},
    {96, "E_INVALID_HANDLE"},
    {97, "E_TOO_MANY_HANDLES"},
    {112, "E_NO_MEMORY"},
    {113, "E_MEMORY_CORRUPTED"},
    {114, "E_BAD_ALIGNMENT"},
    {128, "E_SIGNALED"},
    {129, "E_ABANDONED"},
    {130, "E_DEADLOCK"},
    {131, "E_TIMEDOUT"},
    {132, "E_NON_RECOVERABLE"},
    {133, "E_NOT_LOCKED"},
    {134, "E_ALREADY_LOCKED"},
    {135, "E_LOCK_FAILED"},
    {136, "E_RESOURCE_IS_BUSY"},
    {137, "E_TOO_MANY_THREADS"},
    {144, "E_EXEC_FAILED"},
    {145, "E_FORK_FAILED"},
    {146, "E_TOO_MANY_PROCESSES"},
    {147, "E_PROCESS_NOT_FOUND"},
    {148, "E_PROCESS_NOT_RUNNING"},
    {152, "E_DLL_LOAD_FAILED"},
    {153, "E_DLL_FUNC_LOOKUP_FAILED"},
    {154, "E_INVALID_MODULE_TYPE"},
    {155, "E_TOO_MANY_MODULES"},
    {156, "E_MODULE_NOT_FOUND"},
    {157, "E_ALREADY_LOADED"},
    {158, "E_NOT_LOADED"},
    {160, "E_CANCELLED"},
    {161, "E_NO_CHANGE"},
    {162, "E_IN_PROGRESS"},
    {163, "E_DATA_PENDING"},
    {164, "E_FINISHED"},
    {165, "E_TRY_AGAIN"},
    {166, "E_EMPTY"},
    {167, "E_WOULD_BLOCK"},
    {192, "E_NOT_ACCESSIBLE"},
    {193, "E_ACCESS_DENIED"},
    {194, "E_AUTORIZATION_REQUIRED"},
    {195, "E_NOT_OWNER"},
    {196, "E_SECURITY_VIOLATION"},
    {197, "E_SHARING_VIOLATION"},
    {198, "E_ACCESS_REVOKED"},
    {199, "E_SECURITY_ELEVATION_REQUIRED"},
    {224, "E_INVALID_IO_MODE"},
    {225, "E_IO_FAILURE"},
    {226, "E_EOF"},
    {227, "E_PREMATURELY_ENDED"},
    {228, "E_SEEK_FAILURE"},
    {232, "E_NOT_STREAM"},
    {233, "E_TOO_MANY_STREAMS"},
    {234, "E_STREAM_CLOSED"},
    {235, "E_CANT_CREATE_STREAM"},
    {236, "E_BAD_STREAM_STATE"},
    {240, "E_FILE_IS_STREAM"},
    {241, "E_OPEN_FAILED"},
    {248, "E_QUOTA_EXHOSTED"},
    {249, "E_DISK_FULL"},
    {250, "E_SEEK_ERROR"},
    {251, "E_FILE_IS_EMPTY"},
    {252, "E_INVALID_FILE"},
    {256, "E_NOT_FILE"},
    {257, "E_NOT_FOLDER"},
    {258, "E_NOT_SYMLINK"},
    {259, "E_SYMLINK_LOOPED"},
    {260, "E_PATH_NOT_FOUND"},
    {261, "E_ALREADY_EXISTS"},
    {262, "E_TOO_MANY_FILES"},
    {263, "E_FILE_TOO_BIG"},
    {264, "E_STALE_NFS_HANDLE"},
    {265, "E_DIFFERENT_FILESYSTEMS"},
    {266, "E_READ_ONLY_LOCATION"},
    {267, "E_REMOTE_LOCATION"},
    {268, "E_INVALID_LOCATION"},
    {269, "E_NOT_EMPTY"},
    {270, "E_INVALID_PATH"},
    {271, "E_PATH_TOO_LONG"},
    {272, "E_FILE_SYSTEM_ERROR"},
    {273, "E_FILE_NOT_FOUND"},
    {274, "E_CREATE_FAILED"},
    {275, "E_CURRENT_DIRECTORY"},
    {276, "E_WRITE_FAILED"},
    {277, "E_CREATE_DIRECTORY_FAILED"},
    {278, "E_DIRECTORY_NOT_FOUND"},
    {288, "E_INVALID_NETADDR"},
    {289, "E_INVALID_PORT"},
    {290, "E_NETADDR_IN_USE"},
    {291, "E_PORT_IN_USE"},
    {292, "E_NOT_CONNECTED"},
    {293, "E_CANT_CONNECT"},
    {294, "E_CONN_LOST"},
    {295, "E_CONN_RESET"},
    {296, "E_NETWORK_IS_DOWN"},
    {297, "E_NO_ROUTE"},
    {298, "E_TRANSPORT_NOT_FOUND"},
    {299, "E_INVALID_NETNAME"},
    {300, "E_NETNAME_NOT_FOUND"},
    {301, "E_NETWORK_IO_FAILURE"},
    {302, "E_NETWORK_ERROR"},
    {320, "E_PROTO_UNSUPPORTED"},
    {321, "E_PROTO_NOT_COMPATIBLE"},
    {336, "E_SERVER_EXITED"},
    {337, "E_SERVER_IS_STARTING_UP"},
    {338, "E_INCOMPATIBLE_SERVER"},
    {339, "E_SERVER_IS_NOT_RUNNING"},
    {340, "E_INVALID_REQUEST"},
    {341, "E_INVALID_RESPONSE"},
    {342, "E_AUTH_FAILED"},
    {352, "E_BAD_PARENT"},
    {353, "E_NO_PARENT"},
    {354, "E_LOOPED"},
    {368, "E_INVALID_CHAR_SEQUENCE"},
    {369, "E_OOE_CHAR"},
    {370, "E_NOT_NULL_TERMINATED"},
    {371, "E_CHARCONV_INIT_ERROR"},
    {400, "E_SYSTEM_IS_GOING_DOWN"},
    {416, "E_VERSION_MISMATCH"},
    {417, "E_ENCRYPTION_ERROR"},
    {418, "E_INTERVAL_TOO_SHORT"},
    {432, "E_PARSE_ERROR"},
    {433, "E_PARSE_BOOL"},
    {434, "E_PARSE_CHAR"},
    {435, "E_PARSE_INT"},
    {436, "E_PARSE_LONG"},
    {437, "E_PARSE_DOUBLE"},
    {438, "E_PARSE_POINTER"},
    {439, "E_EMPTY_STRING"},
    {440, "E_PARSE_BYTE"},
    {441, "E_PARSE_SHORT"},
    {448, "E_PERMISSION_REDUCED"},
    {449, "E_NO_PERMISSION"},
    {450, "E_NO_PERMISSION_FOR_DESTINATION"},
    {451, "E_NOT_ALLOWED"},
    {452, "E_DOC_EXPIRED"},
    {453, "E_NO_OFFLINE_PERMISSION"},
    {464, "E_NMSD_NOT_RUNNING"},
    {465, "E_COULD_NOT_REGISTER"},
    {466, "E_USER_ABORT"},
    {485, "E_CRYPT_INVALID_CERTIFICATE"},
    {486, "E_CRYPT_INVALID_KEY"},
    {500, "E_CANT_OPEN_HKCR"},
    {501, "E_CANT_OPEN_REG_KEY"},
    {502, "E_CANT_CREATE_REG_KEY"},
    {503, "E_CANT_DELETE_REG_KEY"},
    {504, "E_CANT_SET_REG_VALUE"},
    {505, "E_CANT_GET_REG_VALUE"},
};

// Must be the highest code in kStatusNames, because it sets both the size of the table and the
// range check in btk_status_name. A pair added with code 507 while this stays at 505 would index
// past the 507 entries, which stops the build, as the table is computed in a constant expression.
constexpr int32_t kLastNamedCode = 505;
constexpr const char* kUnknownName = "E_UNKNOWN";

// One entry per code from 0 to 506, unnamed codes pointing to "E_UNKNOWN"; built at compile time so
// that a lookup during start-up never sees a half-built table.
constexpr std::array<const char*, kLastNamedCode + 2> build_name_table() {
    // Two passes: the first gives each slot the fallback name, the second overwrites the named
    // ones. Without the first pass the gaps would stay null, and btk_status_name would hand that
    // null to its callers.
    std::array<const char*, kLastNamedCode + 2> table{};
    for (auto& entry : table) {
        entry = kUnknownName;
    }
    for (const StatusName& pair : kStatusNames) {
        table[pair.code] = pair.name;
    }
    return table;
}

constexpr auto kNameTable = build_name_table();

// One status and the system errors that lead to it, at most ten. Shorter rows are filled up with
// zeros by the initializer, and those zeros end the search of the row. A full row, such as the one
// of BTK_E_EXEC_FAILED, has no zero and ends with the array.
struct OsErrorMap {
    int32_t status;
    int32_t os_errors[10];
};

// Windows system error numbers; a 0 ends a row early (0 itself is never mapped).
constexpr OsErrorMap kOsErrors[] = {
    {BTK_E_NOT_IMPLEMENTED, {120}},
    {BTK_E_UNSUPPORTED, {50}},
    {BTK_E_INVALID_ARG, {87, 160, 186}},
    {BTK_E_OVERFLOW, {534}},
    {BTK_E_BUFFER_OVERFLOW, {111, 122}},
    {BTK_E_INVALID_HANDLE, {6, 114, 278}},
    {BTK_E_NO_MEMORY, {8, 14}},
    {BTK_E_ABANDONED, {105}},
    {BTK_E_TIMEDOUT, {121, 258}},
    {BTK_E_RESOURCE_IS_BUSY, {54, 142, 148, 170, 231}},
    {BTK_E_TOO_MANY_THREADS, {155, 164}},
    {BTK_E_EXEC_FAILED, {182, 188, 189, 194, 195, 196, 198, 199, 201, 202}},
    {BTK_E_TOO_MANY_PROCESSES, {89}},
    {BTK_E_DLL_FUNC_LOOKUP_FAILED, {127}},
    {BTK_E_INVALID_MODULE_TYPE, {11, 129, 190, 191, 192, 193, 216}},
    {BTK_E_TOO_MANY_MODULES, {214}},
    {BTK_E_MODULE_NOT_FOUND, {126}},
    {BTK_E_ACCESS_DENIED, {5}},
    {BTK_E_NOT_OWNER, {288}},
    {BTK_E_SHARING_VIOLATION, {32}},
    {BTK_E_IO_FAILURE, {23, 27, 29, 30, 31}},
    {BTK_E_EOF, {38}},
    {BTK_E_QUOTA_EXHOSTED, {1816}},
    {BTK_E_DISK_FULL, {39, 112}},
    {BTK_E_SEEK_ERROR, {25, 131, 132}},
    {BTK_E_INVALID_FILE, {1006}},
    {BTK_E_PATH_NOT_FOUND, {3, 51, 53, 55, 64}},
    {BTK_E_ALREADY_EXISTS, {80, 183}},
    {BTK_E_TOO_MANY_FILES, {4}},
    {BTK_E_FILE_TOO_BIG, {-1}},
    {BTK_E_READ_ONLY_LOCATION, {19}},
    {BTK_E_INVALID_PATH, {66, 67, 123, 161, 267}},
    {BTK_E_FILE_SYSTEM_ERROR, {254, 255, 275, 276, 277, 282}},
    {BTK_E_FILE_NOT_FOUND, {2}},
};

// One errno value and its status; several values may share a status, as EMFILE and ENFILE do.
// ENOENT is reported for a missing directory on the way as well as for a missing file, so both
// come out as BTK_E_FILE_NOT_FOUND, while ENOTDIR gives BTK_E_PATH_NOT_FOUND.
struct ErrnoMap {
    int error;
    int32_t status;
};

// This platform's errno values, mapped as their Windows counterparts are.
constexpr ErrnoMap kErrnoMap[] = {
    {ENOSYS, BTK_E_NOT_IMPLEMENTED},    {ENOTSUP, BTK_E_UNSUPPORTED},     {EINVAL, BTK_E_INVALID_ARG},
    {EOVERFLOW, BTK_E_OVERFLOW},        {ERANGE, BTK_E_BUFFER_OVERFLOW},  {EBADF, BTK_E_INVALID_HANDLE},
    {ENOMEM, BTK_E_NO_MEMORY},          {EFAULT, BTK_E_NO_MEMORY},        {ETIMEDOUT, BTK_E_TIMEDOUT},
    {EBUSY, BTK_E_RESOURCE_IS_BUSY},    {EAGAIN, BTK_E_RESOURCE_IS_BUSY}, {ENOEXEC, BTK_E_EXEC_FAILED},
    {EACCES, BTK_E_ACCESS_DENIED},      {EPERM, BTK_E_ACCESS_DENIED},     {EIO, BTK_E_IO_FAILURE},
    {ENOSPC, BTK_E_DISK_FULL},          {EDQUOT, BTK_E_QUOTA_EXHOSTED},   {ESPIPE, BTK_E_SEEK_ERROR},
    {ENOTDIR, BTK_E_PATH_NOT_FOUND},    {EEXIST, BTK_E_ALREADY_EXISTS},   {EMFILE, BTK_E_TOO_MANY_FILES},
    {ENFILE, BTK_E_TOO_MANY_FILES},     {EFBIG, BTK_E_FILE_TOO_BIG},      {EROFS, BTK_E_READ_ONLY_LOCATION},
    {ENAMETOOLONG, BTK_E_INVALID_PATH}, {ENOENT, BTK_E_FILE_NOT_FOUND},
};

} // namespace

// The result is never null and points to a string literal, so it stays valid for the whole run and
// must not be freed. Code 43 gives "E_NOT_FOUND"; -1 and 507 fail the range check and 506 hits the
// spare last slot, all three giving "E_UNKNOWN".
const char* btk_status_name(int32_t code) {
    if (code < 0 || code > kLastNamedCode + 1) {
        return kUnknownName;
    }
    return kNameTable[code];
}

// Scans row by row; no number stands in two rows, so the order of the rows does not affect the
// result. For example, 122 passes four rows without a match and is found as the second value of
// the fifth, giving BTK_E_BUFFER_OVERFLOW.
int32_t btk_status_from_os_error(int32_t os_error) {
    // Zero means that the system recorded no error, yet it gives the general error and not
    // success, so a caller that asks after a failed call still gets an error.
    if (os_error == 0) {
        return BTK_E_ERROR;
    }
    for (const OsErrorMap& row : kOsErrors) {
        for (int32_t value : row.os_errors) {
            // Leaves this row only; the outer loop goes on with the next one. The test comes
            // before the comparison, so the filling zeros can never count as a match.
            if (value == 0) {
                break;
            }
            if (value == os_error) {
                return row.status;
            }
        }
    }
    return BTK_E_ERROR;
}

// Must be called right after the failed call, before anything else that may set errno. It reads
// errno without clearing it, and an errno of 0 matches no row and gives BTK_E_ERROR.
int32_t btk_status_from_last_error() {
    const int error = errno;
    for (const ErrnoMap& row : kErrnoMap) {
        if (row.error == error) {
            return row.status;
        }
    }
    return BTK_E_ERROR;
}
