// The bounded buffer of compiled resources: big-endian numbers and
// zero-terminated strings put into and got from a block. Every put and get
// checks its bytes first and fails untouched. A caller-owned block never
// grows: a put that does not fit fails, and so does every later put, so a
// write that lost bytes cannot end as a success.
#pragma once

#include <cstdint>

struct DBXdrBuffer {
    unsigned char* start;
    unsigned char* end;
    unsigned char* current;
    int failed; // a put did not fit; every later put fails too
};

// 1 with a new buffer over the block, 0 for no data, a length of 0 or less, or no out pointer.
int db_xdr_open(void* data, int32_t length, DBXdrBuffer** out);
// Reports the bytes used (current - start) and frees the buffer record, not the data; 1, 0 for no slot.
int db_xdr_close(DBXdrBuffer** slot, int32_t* used);
// The bytes between the buffer's position and its end.
inline int64_t db_xdr_left(const DBXdrBuffer* buffer) {
    return buffer->end - buffer->current;
}

// Each gives 1, or 0 when the bytes do not fit or are not there.
int db_xdr_put_char(DBXdrBuffer* buffer, int value);
int db_xdr_get_char(DBXdrBuffer* buffer, unsigned char* value);
int db_xdr_put_int16(DBXdrBuffer* buffer, int value);
int db_xdr_get_int16(DBXdrBuffer* buffer, int16_t* value);
int db_xdr_put_int32(DBXdrBuffer* buffer, int32_t value);
int db_xdr_get_int32(DBXdrBuffer* buffer, int32_t* value);
int db_xdr_put_double(DBXdrBuffer* buffer, double value);
int db_xdr_get_double(DBXdrBuffer* buffer, double* value);
// A null text is written as the empty text.
int db_xdr_put_string(DBXdrBuffer* buffer, const char* text);
// An owned copy (freemem); fails when no zero byte comes before the end.
int db_xdr_get_string(DBXdrBuffer* buffer, char** text);
// UTF-16 texts travel as UTF-8 strings.
int db_xdr_put_wstring(DBXdrBuffer* buffer, const char16_t* text);
int db_xdr_get_wstring(DBXdrBuffer* buffer, char16_t** text);
