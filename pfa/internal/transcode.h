// The conversion state of a text stream and the calls through which the
// stream operations read, write and position converting streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class btkUConverter;
struct pfa;
struct pfa_stream;

struct pfa_transcoder {
    enum State : int32_t { kIdle = 15, kReading = 18, kWriting = 21 };

    btkUConverter* file_conv = nullptr;
    // Only for a legacy internal encoding; UTF-8 is encoded here directly.
    btkUConverter* internal_conv = nullptr;
    bool decided = false;
    bool converting = false;
    bool encrypted = false;
    bool at_end = false;
    int32_t substitution = 0;
    int32_t state = kIdle;
    int32_t mark_length = 0;
    // Raw bytes read but not yet taken: the first bytes that decided the
    // encoding, or the tail of a character cut from a full line.
    std::string carry;
    // Converted units [pivot_read, pivot_end) not yet delivered. A unit's
    // file offset is pivot_base plus its entry in offsets, or, for a unit
    // made of bytes the converter held from the chunk before, pivot_base
    // less pivot_held.
    std::u16string pivot;
    std::vector<int32_t> offsets;
    size_t pivot_read = 0;
    size_t pivot_end = 0;
    int64_t pivot_base = 0;
    int32_t pivot_held = 0;
    // The raw chunk, kept between reads so it is allocated once.
    std::string raw;
    // File offset just after the raw bytes handed to the converter.
    int64_t raw_position = 0;
    // The rest of a character whose first bytes filled the caller's buffer.
    std::string pending;
    int64_t pending_offset = 0;
    std::string scratch;
    std::u16string wide;
};

pfa_transcoder* pfa_stream_transcoder(pfa_stream* stream);
void pfa_free_stream(pfa_stream** stream);

// Reads at most `maximum` bytes, a line when `line`; 0, 5 at the end with
// nothing read, or the location's failure. NUL follows when room is left.
int32_t pfa_read_and_convert(pfa* file, int32_t maximum, int32_t* count, char* buffer, bool line);
int32_t pfa_write_and_convert(pfa* file, int32_t count, const char* bytes);
int32_t pfa_xc_get_position(pfa* file, int64_t* position);
int32_t pfa_xc_set_position(pfa* file, int64_t position);
int32_t pfa_xc_rewind(pfa* file);
int32_t pfa_xc_seek_end(pfa* file);
// Decides the encoding of a stream about to be appended to from the file's
// first bytes, so that no second mark is written.
void pfa_probe_encoding(pfa* file, pfa* probe);
