#include "plugin_runtime/pfu_streams.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "platform/handles/handles.h"
#include "plugin_runtime/detail/pfu_native.h"
#include "plugin_runtime/pfu_paths.h"
#include "plugin_runtime/string_arrays.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct PFU_Listener {
    int socket;
    btkAddressRecord address;
};

namespace {

constexpr const char* kMessages[] = {"Internal Error (0)",
                                     "Success",
                                     "No Change",
                                     "End of File",
                                     "Internal Error (Trap)",
                                     "Entry Does Not Exist",
                                     "IO Error",
                                     "Entry Already Exists",
                                     "Access Denied",
                                     "Quota Exhausted",
                                     "Symbolic Link Loop",
                                     "Path/Name Too Long",
                                     "Disk Full",
                                     "Read-Only File System",
                                     "Entry Is Not a Directory",
                                     "Fork Failed",
                                     "Internal Error (Invalid Arg)",
                                     "Internal Error (Invalid Ptr)",
                                     "Too Many Processes or Open Files",
                                     "Too Many Open Files",
                                     "Out of Memory",
                                     "Internal Error (Bad Descriptor)",
                                     "Signal Issued",
                                     "Record Locked",
                                     "Dead Lock",
                                     "NFS File System",
                                     "No Lock",
                                     "Too Big File",
                                     "Is a Pipe",
                                     "Root Directory Has No Parent",
                                     "Not Owner",
                                     "Text is Busy",
                                     "File is Busy",
                                     "Different File Systems",
                                     "Table Integrity is Broken",
                                     "Trans-Bomb Exploded"};

constexpr int kEndOfTransmission = 4;
constexpr int kLocalArea = 8192;

std::vector<PF_File*>* g_dbg_list = nullptr; // present only while switched on

bool can_read(const PF_File* f) {
    return (f->access & 1) != 0;
}
bool can_write(const PF_File* f) {
    return (f->access & 2) != 0;
}

int last_status() {
    return pfu_errno_status(errno);
}

// Drops carriage returns in place; the new length.
int drop_returns(char* bytes, int length) {
    return static_cast<int>(std::remove(bytes, bytes + length, '\r') - bytes);
}

int pfu_write_internal(PF_File* f, const char* data, int length, int* written) {
    *written = 0;
    if (!can_write(f)) {
        fatal_error("pfu_write_internal", "write to a file which is not write-open.");
        return 4;
    }
    while (*written < length) {
        const long n = f->type == PFU_INET_Socket
                           ? btk_send(f->socket, data + *written, static_cast<size_t>(length - *written), 0)
                           : btk_write(f->handle, data + *written, static_cast<size_t>(length - *written));
        if (n <= 0) {
            return last_status();
        }
        *written += static_cast<int>(n);
    }
    return 1;
}

int pfu_read_internal(PF_File* f, char* buffer, int length, int* got) {
    *got = 0;
    if (!can_read(f)) {
        fatal_error("pfu_read_internal", "read from a file which is not read-open.");
        return 4;
    }
    long n = 0;
    if (f->type == PFU_INET_Socket) {
        n = btk_recv(f->socket, buffer, static_cast<size_t>(length), 0);
    } else {
        n = btk_read(f->handle, buffer, static_cast<size_t>(length));
        if (n < 0 && errno == EPIPE) {
            n = 0; // the writer has gone: the end of the data
        }
    }
    if (n < 0) {
        return last_status();
    }
    *got = static_cast<int>(n);
    return n == 0 ? 3 : 1;
}

// Reads `length` bytes past the buffer; a text stream's carriage returns are dropped.
int pfu_read_direct(PF_File* f, char* buffer, int length, int* delivered) {
    *delivered = 0;
    if (f->kind == PFU_TEXT && f->type == PFU_INET_Socket) {
        int status = 1;
        while (*delivered < length && status == 1) {
            int got = 0;
            status = pfu_read_internal(f, buffer + *delivered, length - *delivered, &got);
            *delivered += drop_returns(buffer + *delivered, got);
        }
        return status;
    }
    int got = 0;
    const int status = pfu_read_internal(f, buffer, length, &got);
    *delivered = f->kind == PFU_TEXT ? drop_returns(buffer, got) : got;
    return status;
}

// Delivers up to `wanted` bytes from the buffer.
int take_buffered(PF_File* f, char* out, int wanted) {
    int delivered = 0;
    while (delivered < wanted && f->count > 0) {
        const char c = f->buffer[f->position++];
        --f->count;
        if (f->kind != PFU_TEXT || c != '\r') {
            out[delivered++] = c;
        }
    }
    return delivered;
}

void add_to_dbg_list(PF_File* f) {
    if (g_dbg_list != nullptr) {
        g_dbg_list->push_back(f);
    }
}

void remove_from_dbg_list(PF_File* f) {
    if (g_dbg_list == nullptr) {
        return;
    }
    const auto at = std::find(g_dbg_list->begin(), g_dbg_list->end(), f);
    if (at == g_dbg_list->end()) {
        fatal_error("pfu_remove_from_dbg_list", "open file is not in dbg. list.");
        return;
    }
    g_dbg_list->erase(at);
}

bool null_stream(const PF_File* f, const char* name) {
    if (f == nullptr) {
        fatal_error(name, "NULL PF_File_Ptr");
        return true;
    }
    return false;
}

// A null stream, one without the `access` bit, or one in the `wrong_state` is reported and refused.
bool refused(const PF_File* f, const char* name, int access, const char* access_text, int wrong_state,
             const char* state_text) {
    if (null_stream(f, name)) {
        return true;
    }
    if ((f->access & access) == 0) {
        fatal_error(name, "%s", access_text);
        return true;
    }
    if (f->state == wrong_state) {
        fatal_error(name, "%s", state_text);
        return true;
    }
    return false;
}

} // namespace

extern "C" {

const char* pfu_status_to_msg(int status) {
    if (status < 0 || status >= static_cast<int>(std::size(kMessages))) {
        fatal_error("pfu_status_to_msg", "UNDEFINED STATUS");
        return "UNDEFINED STATUS";
    }
    return kMessages[status];
}

int pfu_errno_status(int error_number) {
    switch (error_number) {
    case EPERM:
        return 30;
    case ENOENT:
    case ENOTDIR:
        return 5;
    case EINTR:
        return 22;
    case EIO:
        return 6;
    case EBADF:
        return 21;
    case EAGAIN:
        return 23;
    case ENOMEM:
        return 20;
    case EACCES:
        return 8;
    case EFAULT:
        return 17;
    case EBUSY:
        return 32;
    case EEXIST:
        return 7;
    case EXDEV:
        return 33;
    case EISDIR:
        return 25;
    case EINVAL:
        return 16;
    case ENFILE:
        return 19;
    case EMFILE:
        return 18;
    case EFBIG:
        return 27;
    case ENOSPC:
        return 12;
    case ESPIPE:
        return 28;
    case EROFS:
        return 13;
    case EDEADLK:
        return 24;
    case ENAMETOOLONG:
        return 11;
    case ENOLCK:
        return 26;
    case ELOOP:
        return 10;
    case ETXTBSY:
        return 31;
    default:
        return 4;
    }
}

int pfu_not_supported() {
    return 16;
}

int pfu_fopen(const char* name, int access, int kind, int buffer_size, PF_File_Ptr* stream) {
    *stream = nullptr;
    const std::string copy = plugin_runtime_detail::pfu_native_name(name);
    if (kind != PFU_TEXT && kind != PFU_BINARY) {
        fatal_error("pfu_fopen", "Not text or binary file.");
        return 4;
    }
    int flags = 0;
    switch (access) {
    case 1:
        // Opened always: a missing file is made empty, as for the write codes.
        flags = BTK_O_RDONLY | BTK_O_CREAT;
        break;
    case 2:
    case 10:
        flags = BTK_O_WRONLY | BTK_O_CREAT;
        break;
    case 3:
    case 11:
        flags = BTK_O_RDWR | BTK_O_CREAT;
        break;
    case 6:
        flags = BTK_O_WRONLY | BTK_O_CREAT | BTK_O_TRUNC;
        break;
    case 7:
        flags = BTK_O_RDWR | BTK_O_CREAT | BTK_O_TRUNC;
        break;
    case PFU_ACCESS_CREATE_ONLY:
        flags = BTK_O_WRONLY | BTK_O_CREAT;
        break;
    default:
        fatal_error("pfu_fopen", "bad access %d", access);
        return 4;
    }
    const int handle = btk_open(copy.c_str(), flags, 0666);
    if (handle < 0) {
        return last_status();
    }
    if (access == PFU_ACCESS_CREATE_ONLY) {
        btk_close(handle);
        return 1;
    }
    char absolute[PFU_PATH_SIZE];
    const int made = pfu_make_abs_path(name, absolute);
    if (made != 1) {
        btk_close(handle);
        return made;
    }
    pfu_fdopen(handle, PF_NULL_Descriptor, absolute, access, PFU_DISK_FILE, kind, buffer_size, stream);
    add_to_dbg_list(*stream);
    return (access & 8) != 0 ? pfu_fseek(*stream, 0, 2) : 1;
}

void pfu_fdopen(int handle, int socket, const char* path, int access, int type, int kind, int buffer_size,
                PF_File_Ptr* stream) {
    PF_File* f = new PF_File{};
    f->type = type;
    f->kind = kind;
    f->access = access;
    f->buffer_size = std::max(buffer_size, 0);
    f->state = PFU_IDLE;
    f->handle = handle;
    f->socket = socket;
    if (type == PFU_INET_Socket && handle != PF_NULL_Handle) {
        fatal_error("pfu_fdopen", "h_file != PF_NULL_Handle, while type = PFU_INET_Socket");
        f->handle = PF_NULL_Handle;
    } else if (type != PFU_INET_Socket && socket != PF_NULL_Descriptor) {
        fatal_error("pfu_fdopen", "h_file != PF_NULL_Descriptor, while type != PFU_INET_Socket");
        f->socket = PF_NULL_Descriptor;
    }
    if (f->buffer_size > 0) {
        f->buffer = new char[static_cast<size_t>(f->buffer_size)];
    }
    if (path != nullptr) {
        f->path = new char[std::strlen(path) + 1];
        std::strcpy(f->path, path);
    }
    if (stream != nullptr) {
        *stream = f;
    }
}

int pfu_fclose(PF_File_Ptr* stream) {
    if (stream == nullptr || *stream == nullptr) {
        return 2;
    }
    PF_File* f = *stream;
    const int status = pfu_fflush(f);
    if (f->access != PFU_ACCESS_BORROWED) {
        if (f->type == PFU_INET_Socket) {
            btk_closesocket(f->socket);
        } else {
            btk_close(f->handle);
        }
    }
    remove_from_dbg_list(f);
    delete[] f->path;
    delete[] f->buffer;
    delete f;
    *stream = nullptr;
    return status;
}

int pfu_fflush(PF_File_Ptr f) {
    if (null_stream(f, "pfu_fflush")) {
        return 4;
    }
    if (f->state == PFU_IDLE) {
        return 1;
    }
    if (f->state == PFU_WRITING) {
        int written = 0;
        const int status = pfu_write_internal(f, f->buffer + f->position, f->count - f->position, &written);
        f->position += written;
        if (status != 1) {
            return status;
        }
    }
    f->state = PFU_IDLE;
    f->count = 0;
    f->position = 0;
    return 1;
}

int pfu_fwrite(PF_File_Ptr f, int count, const void* data) {
    if (refused(f, "pfu_fwrite", 2, "write to a file which is not write-open.", PFU_READING,
                "attempt to write after reading without fseek.")) {
        return 4;
    }
    const char* bytes = static_cast<const char*>(data);
    if ((f->buffer_size - f->count) / 2 < count) {
        const int status = pfu_fflush(f);
        if (status != 1) {
            return status;
        }
    }
    if (f->buffer_size > 0 && (f->buffer_size - f->count) / 2 >= count) {
        char* to = f->buffer + f->count;
        const int length = f->kind == PFU_TEXT
                               ? static_cast<int>(std::remove_copy(bytes, bytes + count, to, '\r') - to)
                               : static_cast<int>(std::copy(bytes, bytes + count, to) - to);
        f->count += length;
        f->state = PFU_WRITING;
        return 1;
    }
    int written = 0;
    if (f->kind != PFU_TEXT) {
        return pfu_write_internal(f, bytes, count, &written);
    }
    char local[kLocalArea];
    std::vector<char> large;
    char* area = local;
    if (count > static_cast<int>(sizeof local)) {
        large.resize(static_cast<size_t>(count));
        area = large.data();
    }
    const int length = static_cast<int>(std::remove_copy(bytes, bytes + count, area, '\r') - area);
    return pfu_write_internal(f, area, length, &written);
}

int pfu_fread(PF_File_Ptr f, int count, int* delivered, void* buffer) {
    *delivered = 0;
    if (refused(f, "pfu_fread", 1, "read from a file which is not read-open.", PFU_WRITING,
                "attempt to read after write without an fseek")) {
        return 4;
    }
    char* out = static_cast<char*>(buffer);
    *delivered = take_buffered(f, out, count);
    if (*delivered == count) {
        return 1;
    }
    if (f->count != 0) {
        fatal_error("pfu_fread", "logic fault.");
    }
    f->position = 0;
    const int rest = count - *delivered;
    if (rest > f->buffer_size / 2) {
        int direct = 0;
        const int status = pfu_read_direct(f, out + *delivered, rest, &direct);
        *delivered += direct;
        return status;
    }
    int got = 0;
    const int status = pfu_read_internal(f, f->buffer, f->buffer_size, &got);
    if (status != 1 && status != 3) {
        return status;
    }
    f->state = PFU_READING;
    f->count = got;
    f->position = 0;
    *delivered += take_buffered(f, out + *delivered, rest);
    return status;
}

int pfu_fseek(PF_File_Ptr f, int32_t offset, int origin) {
    if (null_stream(f, "pfu_fseek")) {
        return 4;
    }
    if (f->type != PFU_DISK_FILE) {
        fatal_error("pfu_fseek", "attempt to seek on pipe");
        return 4;
    }
    int64_t from = offset;
    if (origin == 1 && f->state == PFU_READING) {
        from -= f->count; // the read-ahead is not where the caller stands
    }
    const int status = pfu_fflush(f);
    if (status != 1) {
        return status;
    }
    return btk_lseek(f->handle, from, origin) < 0 ? last_status() : 1;
}

int64_t pfu_ftell(PF_File_Ptr f) {
    if (null_stream(f, "pfu_ftell")) {
        return 4;
    }
    if (f->type != PFU_DISK_FILE) {
        fatal_error("pfu_ftell", "attempt to call on pipe.");
        return -1;
    }
    const int64_t at = btk_lseek(f->handle, 0, 1);
    if (at < 0) {
        return -1;
    }
    if (f->state == PFU_READING) {
        return at - f->count;
    }
    return f->state == PFU_WRITING ? at + (f->count - f->position) : at;
}

int pfu_ftruncate(PF_File_Ptr f, int32_t length) {
    if (null_stream(f, "pfu_ftruncate")) {
        return 4;
    }
    if (f->type != PFU_DISK_FILE && f->type != PFU_PIPE) {
        fatal_error("pfu_ftruncate", "file must be text or binary");
        return 4;
    }
    if (!can_write(f)) {
        fatal_error("pfu_ftruncate", "file must be open for write");
        return 4;
    }
    const int status = pfu_fflush(f); // buffered bytes would land after the new end
    if (status != 1) {
        return status;
    }
    if (btk_lseek(f->handle, length, 0) < 0 || btk_ftruncate(f->handle, length) != 0) {
        return last_status();
    }
    return 1;
}

int pfu_fgetc(PF_File_Ptr f, int* byte) {
    unsigned char c = 0;
    int delivered = 0;
    int status = 1;
    while (status == 1 && delivered == 0) {
        status = pfu_fread(f, 1, &delivered, &c);
    }
    *byte = delivered == 1 ? c : -1;
    return delivered == 1 ? 1 : status;
}

int pfu_fputc(PF_File_Ptr f, int byte) {
    const char c = static_cast<char>(byte);
    return pfu_fwrite(f, 1, &c);
}

int pfu_fputs(PF_File_Ptr f, const char* text) {
    return pfu_fwrite(f, static_cast<int>(std::strlen(text)), text);
}

int pfu_fgets(PF_File_Ptr f, char* buffer, int size) {
    int length = 0;
    while (length < size - 1) {
        int byte = 0;
        const int status = pfu_fgetc(f, &byte);
        if (status != 1) {
            buffer[length] = '\0';
            return status;
        }
        buffer[length++] = static_cast<char>(byte);
        if (byte == '\n') {
            buffer[length] = '\0';
            return 1;
        }
    }
    if (size > 0) {
        buffer[length] = '\0';
    }
    return 11;
}

int pfu_vfprintf(PF_File_Ptr f, const char* format, va_list arguments) {
    va_list measure;
    va_copy(measure, arguments);
    const int length = btk_vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        fatal_error("pfu_vfprintf", "ozm_vsprintf () failed.");
        return 4;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    btk_vsnprintf(text.data(), text.size(), format, arguments);
    return pfu_fwrite(f, length, text.data());
}

int pfu_fprintf(PF_File_Ptr f, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int status = pfu_vfprintf(f, format, arguments);
    va_end(arguments);
    return status;
}

int pfu_fcopy(PF_File_Ptr from, PF_File_Ptr to, int count, int* copied) {
    const bool all = count < 0;
    int total = 0;
    int status = 1;
    char chunk[512];
    while (all || total < count) {
        const int wanted = all ? 512 : std::min(512, count - total);
        int got = 0;
        status = pfu_fread(from, wanted, &got, chunk);
        if (got > 0) {
            const int written = pfu_fwrite(to, got, chunk);
            if (written != 1) {
                status = written;
                break;
            }
            total += got;
        }
        if (status != 1) {
            break;
        }
    }
    if (copied != nullptr) {
        *copied = total;
    }
    if (status == 3) {
        return all ? 1 : 3;
    }
    return status;
}

int pfu_checksum(PF_File_Ptr f, uint32_t* value) {
    *value = 0;
    int status = pfu_fseek(f, 0, 0);
    if (status != 1) {
        return status;
    }
    uint32_t sum = 0;
    uint32_t exclusive = 0;
    uint32_t count = 0;
    int byte = 0;
    while ((status = pfu_fgetc(f, &byte)) == 1) {
        sum = (sum + static_cast<uint32_t>(byte)) & 0xFF;
        exclusive ^= static_cast<uint32_t>(byte);
        count = (count + 1) & 0xFFFF;
    }
    if (status != 3) {
        return status;
    }
    *value = count * 65536 + sum * 256 + exclusive;
    return 1;
}

int pfu_file_checksum(const char* name, uint32_t* value) {
    PF_File_Ptr f = nullptr;
    int status = pfu_fopen(name, 1, PFU_BINARY, 512, &f);
    if (status != 1) {
        *value = 0;
        return status;
    }
    status = pfu_checksum(f, value);
    pfu_fclose(&f);
    return status;
}

int pfu_pipe(int write_kind, int read_kind, int write_buffer_size, int read_buffer_size,
             PF_File_Ptr* write_end, PF_File_Ptr* read_end) {
    int reader = -1;
    int writer = -1;
    if (!plat::handles::create_pipe(&reader, &writer, 0)) {
        return last_status();
    }
    pfu_fdopen(writer, PF_NULL_Descriptor, nullptr, 2, PFU_PIPE, write_kind, write_buffer_size, write_end);
    pfu_fdopen(reader, PF_NULL_Descriptor, nullptr, 1, PFU_PIPE, read_kind, read_buffer_size, read_end);
    return 1;
}

int pfu_service_port(int* port) {
    *port = 14500;
    return 1;
}

int pfu_socket_listen(int backlog, int* port, PFU_Listener** listener) {
    *listener = nullptr;
    const char* setting = std::getenv("ULMAR_PFU_LISTEN_ADDRESS");
    auto* made = new PFU_Listener{};
    if (btk_make_address(&made->address, AF_INET6,
                         setting != nullptr && *setting != '\0' ? setting : "localhost", *port) != 0) {
        delete made;
        return 5;
    }
    made->socket = btk_socket(AF_INET6, SOCK_STREAM, 0);
    if (made->socket < 0) {
        const int status = last_status();
        delete made;
        return status;
    }
    const int off = 0;
    btk_setsockopt(made->socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (btk_bind(made->socket, made->address.header.ai_addr,
                 static_cast<unsigned>(made->address.header.ai_addrlen)) != 0) {
        const int status = last_status();
        btk_closesocket(made->socket);
        delete made;
        return status;
    }
    if (*port == 0) {
        unsigned length = sizeof made->address.storage;
        btk_getsockname(made->socket, made->address.header.ai_addr, &length);
        *port = btk_address_port(&made->address);
    }
    if (btk_listen(made->socket, backlog) != 0) {
        const int status = last_status();
        btk_closesocket(made->socket);
        delete made;
        return status;
    }
    *listener = made;
    return 1;
}

int pfu_socket_listen_close(PFU_Listener** listener) {
    if (listener == nullptr || *listener == nullptr) {
        return 2;
    }
    btk_closesocket((*listener)->socket);
    delete *listener;
    *listener = nullptr;
    return 1;
}

int pfu_socket_accept(PFU_Listener* listener, int access, int kind, int buffer_size, PF_File_Ptr* stream) {
    *stream = nullptr;
    const int socket = btk_accept(listener->socket, nullptr, nullptr);
    if (socket < 0) {
        return last_status();
    }
    pfu_fdopen(PF_NULL_Handle, socket, nullptr, access, PFU_INET_Socket, kind, buffer_size, stream);
    return 1;
}

int pfu_socket_connect(const char* host, int port, int access, int kind, int buffer_size,
                       PF_File_Ptr* stream) {
    *stream = nullptr;
    btkAddressRecord address{};
    if (btk_make_address(&address, AF_INET6, host, port) != 0) {
        return 5;
    }
    const int socket = btk_socket(AF_INET6, SOCK_STREAM, 0);
    if (socket < 0) {
        return last_status();
    }
    const int off = 0;
    btk_setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (btk_connect(socket, address.header.ai_addr, static_cast<unsigned>(address.header.ai_addrlen)) != 0) {
        const int status = last_status();
        btk_closesocket(socket);
        return status;
    }
    pfu_fdopen(PF_NULL_Handle, socket, nullptr, access, PFU_INET_Socket, kind, buffer_size, stream);
    return 1;
}

int pfu_fsend(PF_File_Ptr from, PF_File_Ptr to) {
    int byte = 0;
    int status = 1;
    while ((status = pfu_fgetc(from, &byte)) == 1) {
        if (byte == kEndOfTransmission) {
            fatal_error("pfu_fsend", "'\\^D' is not permitted in text files");
            return 4;
        }
        status = pfu_fputc(to, byte);
        if (status != 1) {
            return status;
        }
    }
    if (status != 3) {
        return status;
    }
    status = pfu_fputc(to, kEndOfTransmission);
    return status == 1 ? pfu_fflush(to) : status;
}

int pfu_freceive(PF_File_Ptr from, PF_File_Ptr to) {
    int byte = 0;
    int status = 1;
    while ((status = pfu_fgetc(from, &byte)) == 1) {
        if (byte == kEndOfTransmission) {
            return 1;
        }
        status = pfu_fputc(to, byte);
        if (status != 1) {
            return status;
        }
    }
    return status;
}

int pfu_fsend_file(const char* name, PF_File_Ptr to) {
    PF_File_Ptr from = nullptr;
    int status = pfu_fopen(name, 1, PFU_TEXT, 512, &from);
    if (status != 1) {
        return status;
    }
    status = pfu_fsend(from, to);
    pfu_fclose(&from);
    return status;
}

int pfu_freceive_file(PF_File_Ptr from, const char* name) {
    PF_File_Ptr to = nullptr;
    int status = pfu_fopen(name, 6, PFU_TEXT, 512, &to);
    if (status != 1) {
        return status;
    }
    status = pfu_freceive(from, to);
    const int closed = pfu_fclose(&to);
    return status == 1 ? closed : status;
}

void pfu_dbg_list_enable(int on) {
    if (on && g_dbg_list == nullptr) {
        g_dbg_list = new std::vector<PF_File*>();
    } else if (!on) {
        delete g_dbg_list;
        g_dbg_list = nullptr;
    }
}

char** pfu_dbg_open_files() {
    auto* paths = static_cast<char**>(xar_alloc(0, sizeof(char*), 4));
    if (g_dbg_list != nullptr) {
        for (const PF_File* f : *g_dbg_list) {
            str_xar_insert(&paths, -1, f->path);
        }
    }
    return paths;
}
}
