// Stdio-shaped adaptors through which the image libraries (libpng's read and write callbacks,
// libjpeg's source and destination managers) use a file object in place of a stdio stream, and
// small routines that share the file layer's text rules: temporary names, the cut of a text to a
// format's precision, whole-text case conversion, byte comparison, attributes and volume names.
#pragma once

#include <cstddef>
#include <cstdint>

struct pfa;

extern "C" {

// 0, or -1 when the object cannot be disposed of.
int pfa_stdio_fclose(pfa* file);
// Bytes read (the image libraries read items of one byte).
size_t pfa_stdio_fread(void* buffer, size_t size, size_t count, pfa* file);
// Origins 0 start, 1 current, 2 end; 0, or -1 on failure and for any other origin.
int pfa_stdio_fseek(pfa* file, int64_t offset, int origin);
// Items written: `count` when the whole write succeeded, else 0.
size_t pfa_stdio_fwrite(const void* buffer, size_t size, size_t count, pfa* file);

// A new temporary file's name in `out` (room for 260 bytes): drawn for the directory and prefix,
// its last component reduced to lower-case letters, digits, '_' and '-', then the suffix. The file
// is created (empty) so that no other process can take the name. 1 done, 0 after 1024 attempts.
int ozm_tempnam(const char* directory, const char* prefix, const char* suffix, char* out);
// The C runtime's temporary name (btk_malloc; freed by the caller), or null.
char* ct_tempnam(const char* directory, const char* prefix);

int ct_memset(void* buffer, size_t length, int byte);
// Cuts the text to the precision of the format's first conversion, at a character start.
void truncate_to_format_precision(const char* format, char* text);
int ct_wcsupr(const char16_t* text, char16_t* out);
int ct_wcslwr(const char16_t* text, char16_t* out);
uint32_t ct_towlower_call(uint32_t c);
int cmp_text_bytes(const char* left, const char* right);
// The file's attributes (the Windows bits of the runtime's table), or -1.
int64_t pfafs_get_attributes(const char16_t* path);
// The volume and file system names (up to 259 and 31 characters) of a drive root ("C:\\"); 1 done.
int pfafs_volume_info(const char16_t* root, char16_t* volume_name, char16_t* file_system);
}
