// The pfu stream layer: buffered streams over disk files, anonymous pipes and TCP sockets in a text or
// binary kind, with character and line operations, stream copies, checksums, a listening and a
// connecting socket, a transfer framed by one end-of-transmission byte, an optional list of open
// streams and the layer's status codes. Every call answers a status; 1 is success.
#pragma once

#include <cstdarg>
#include <cstdint>

enum : int { PFU_DISK_FILE = 1, PFU_PIPE = 2, PFU_INET_Socket = 3 };
enum : int { PFU_TEXT = 1, PFU_BINARY = 2 };
enum : int { PFU_READING = 1, PFU_WRITING = 2, PFU_IDLE = 3 };
// Access bits: read, write, create anew, append; 16 only makes the file, 32 leaves the handle open.
enum : int { PFU_ACCESS_CREATE_ONLY = 16, PFU_ACCESS_BORROWED = 32 };
enum : int { PF_NULL_Handle = -1, PF_NULL_Descriptor = -1 };

struct PF_File {
    int type;
    int kind;
    char* path; // disk files: the absolute path in the neutral form
    int access;
    char* buffer;
    int buffer_size;
    int count;    // reading: unread bytes; writing: bytes placed
    int position; // reading: the next byte; writing: bytes already written out
    int state;
    int handle;
    int socket;
};
typedef PF_File* PF_File_Ptr;

struct PFU_Listener;

extern "C" {
const char* pfu_status_to_msg(int status);
int pfu_errno_status(int error_number);
int pfu_not_supported();

// Every access code but 6 and 7 keeps the file's content; a missing file is made empty.
int pfu_fopen(const char* name, int access, int kind, int buffer_size, PF_File_Ptr* stream);
void pfu_fdopen(int handle, int socket, const char* path, int access, int type, int kind, int buffer_size,
                PF_File_Ptr* stream);
int pfu_fclose(PF_File_Ptr* stream);

int pfu_fread(PF_File_Ptr stream, int count, int* delivered, void* buffer);
int pfu_fwrite(PF_File_Ptr stream, int count, const void* data);
int pfu_fflush(PF_File_Ptr stream);
// Origin 1 counts from the position the caller has read or written to.
int pfu_fseek(PF_File_Ptr stream, int32_t offset, int origin);
int64_t pfu_ftell(PF_File_Ptr stream);
int pfu_ftruncate(PF_File_Ptr stream, int32_t length);

int pfu_fgetc(PF_File_Ptr stream, int* byte);
int pfu_fputc(PF_File_Ptr stream, int byte);
int pfu_fputs(PF_File_Ptr stream, const char* text);
// 1 with the line feed kept, 3 at the end of the file, 11 when `size` ran out first.
int pfu_fgets(PF_File_Ptr stream, char* buffer, int size);
int pfu_vfprintf(PF_File_Ptr stream, const char* format, va_list arguments);
int pfu_fprintf(PF_File_Ptr stream, const char* format, ...);

// `count` -1 copies to the end.
int pfu_fcopy(PF_File_Ptr from, PF_File_Ptr to, int count, int* copied);
// Byte count (modulo 65536) x 65536 + byte sum (8 bits) x 256 + exclusive-or of the bytes.
int pfu_checksum(PF_File_Ptr stream, uint32_t* value);
int pfu_file_checksum(const char* name, uint32_t* value);

int pfu_pipe(int write_kind, int read_kind, int write_buffer_size, int read_buffer_size,
             PF_File_Ptr* write_end, PF_File_Ptr* read_end);

int pfu_service_port(int* port);
// Binds the loopback address, or the address of the setting ULMAR_PFU_LISTEN_ADDRESS; port 0 lets
// the system choose and the chosen port comes back.
int pfu_socket_listen(int backlog, int* port, PFU_Listener** listener);
int pfu_socket_listen_close(PFU_Listener** listener);
int pfu_socket_accept(PFU_Listener* listener, int access, int kind, int buffer_size, PF_File_Ptr* stream);
int pfu_socket_connect(const char* host, int port, int access, int kind, int buffer_size,
                       PF_File_Ptr* stream);

// The stream's bytes followed by one byte 4; a byte 4 in the data is refused.
int pfu_fsend(PF_File_Ptr from, PF_File_Ptr to);
int pfu_fsend_file(const char* name, PF_File_Ptr to);
// Copies until a byte 4, which is not written.
int pfu_freceive(PF_File_Ptr from, PF_File_Ptr to);
int pfu_freceive_file(PF_File_Ptr from, const char* name);

void pfu_dbg_list_enable(int on);
// A new string array (free with str_xar_free) of the paths of the listed streams.
char** pfu_dbg_open_files();
}
