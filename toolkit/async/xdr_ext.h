// The maker's XDR coders over the ONC RPC library's streams: its own memory
// (blocks, growable arrays), strings whose form depends on the peer's version
// and on transcoding, doubles with a switchable word order, memory streams
// and the shared failure routine. Coders answer 1 on success and 0 on failure.
#pragma once

#include <rpc/xdr.h>

#include <cstdarg>
#include <cstdint>

extern "C" {

// A coder of one object: the stream and the object's address.
typedef bool_t (*ozm_xdr_coder)(XDR* xdrs, void* object);

// Reports "Got a bad xdr call." as a serious internal error; answers 0.
bool_t xdr_ozmdev_fail();

// Process-wide switches; the setters answer the previous value.
int xdr_double_order_set(int more_significant_first);
int xdr_double_order_get();
int xdr_lossy_set(int allowed);
int xdr_lossy_get();

// Counts and lengths are refused above these, before anything is allocated.
enum : uint32_t {
    kOzmXdrMaxArrayCount = 125000,
    kOzmXdrMaxCharArray = 100000,
    kOzmXdrMaxTextBytes = 1u << 24,
};

bool_t xdr_ozm_reference(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element);
bool_t xdr_ozm_pointer(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element);
bool_t xdr_ozm_optional(XDR* xdrs, void** object, u_int size, ozm_xdr_coder element, int caller_allocates);
bool_t xdr_ref2vector(XDR* xdrs, void** object, u_int count, u_int size, ozm_xdr_coder element);
bool_t xdr_ozm_pointer2vector(XDR* xdrs, void** object, u_int count, u_int size, ozm_xdr_coder element);
// A block of *count elements; the count goes first.
bool_t xdr_array_ulmar(XDR* xdrs, void** array, u_int* count, u_int element_size, ozm_xdr_coder element);

// A growable array of `count` pointers (count through the count coder), each element as
// xdr_ozm_pointer.
bool_t xdr_ozm_pointer_xarray(XDR* xdrs, void** array, u_int size, ozm_xdr_coder element,
                              ozm_xdr_coder count_coder, int count);
// A chunked array (the runtime's har family, `har` the address of its directory pointer): the count
// (the array's own when `count` is negative), then the elements.
bool_t xdr_ozm_har(XDR* xdrs, void** har, int element_size, ozm_xdr_coder element, int count);

// Narrow text: ONC string form (length, bytes); the limit -1 means none.
bool_t xdr_ozm_string(XDR* xdrs, char** text, u_int max_length);
bool_t xdr_ozm_wrapstring(XDR* xdrs, char** text);
// Count with the terminator, then the bytes; decodes into the caller's buffer of buffer_size bytes.
bool_t xdr_ozm_string_inplace(XDR* xdrs, char* buffer, u_int buffer_size);
// Count with the terminator (at most 100000), then the characters as an ONC array of XDR chars.
bool_t xdr_ozm_chararray_string(XDR* xdrs, char** text, ozm_xdr_coder count_coder, ozm_xdr_coder char_coder);

// Wide text (UTF-16). xdr_ozm_wstring chooses the form by the peer's version; xdr_ozm_wstring2 always
// sends the count of code units with the terminator, then the units as opaque data. A decode into a
// block already held reuses it only when the text fits.
bool_t xdr_ozm_wstring(XDR* xdrs, char16_t** text);
bool_t xdr_ozm_wstring2(XDR* xdrs, char16_t** text);
// Two wide texts, each as xdr_ozm_wstring.
bool_t xdr_ozm_pair_wstring(XDR* xdrs, char16_t** pair);

bool_t xdr_double_ordered(XDR* xdrs, double* value);

// Growable arrays (the runtime's xar family). `array` is the address of the element pointer.
bool_t xdr_ozm_xarray(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder count_coder,
                      ozm_xdr_coder element, int explicit_count, int version_flag, int pointer_entries,
                      int contiguous, int nested);
bool_t xdr_ozm_xarray_gen(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder count_coder,
                          ozm_xdr_coder element, int explicit_count, int version_flag);
bool_t xdr_ozm_xarray_cnt(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                          int explicit_count);
bool_t xdr_ozm_xarray_nover(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                            int explicit_count);
bool_t xdr_ozm_xarray_opt(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                          int explicit_count);
bool_t xdr_ozm_xarray_contig(XDR* xdrs, void** array, int element_size, ozm_xdr_coder element,
                             int explicit_count);
bool_t xdr_ozm_xarray_nested(XDR* xdrs, void** array, int n, int element_size, ozm_xdr_coder element,
                             int explicit_count);

// Memory streams over a caller's buffer (size above 0); the stream record comes from getmem.
int xdrmem_open_decode(char* buffer, u_int size, XDR** out);
int xdrmem_open_encode(char* buffer, u_int size, XDR** out);
// Stores the bytes used when `used` is given and frees the record.
int xdrmem_close(XDR* xdrs, u_int* used);

// The hooks bound by name ("get_cur_frnpgm_version", "get_cur_frnpgm_transcode"); 0 when unbound.
int32_t xdr_ozm_peer_version();
int xdr_ozm_transcoding();
}

// The RPC library calls a coder through `xdrproc_t`, a type no typed coder has. It is handed
// `ozm_xdr_proc<coder>`, a function of exactly that type which calls the coder through its own.
template <auto Coder> struct ozm_xdr_proc_of;
template <typename T, bool_t (*Coder)(XDR*, T*)> struct ozm_xdr_proc_of<Coder> {
    static bool_t call(XDR* xdrs, ...) {
        va_list rest;
        va_start(rest, xdrs);
        void* object = va_arg(rest, void*);
        va_end(rest);
        return Coder(xdrs, static_cast<T*>(object));
    }
};
template <bool_t (*Coder)()> struct ozm_xdr_proc_of<Coder> {
    static bool_t call(XDR*, ...) { return Coder(); }
};
template <auto Coder> inline constexpr xdrproc_t ozm_xdr_proc = &ozm_xdr_proc_of<Coder>::call;

// A coder chosen at run time goes over with its object: `ozm_xdr_coded_proc` is handed as the proc
// and the record as the object.
struct ozm_xdr_coded {
    ozm_xdr_coder coder;
    void* object;
};
inline bool_t ozm_xdr_coded_proc(XDR* xdrs, ...) {
    va_list rest;
    va_start(rest, xdrs);
    auto* coded = static_cast<ozm_xdr_coded*>(va_arg(rest, void*));
    va_end(rest);
    return coded->coder(xdrs, coded->object);
}
