/*
 * Converts text between a file's encoding and the internal one while it is read or written. The
 * first read or write decides the encoding once per stream; after that, bytes either pass
 * unchanged or go through UTF-16, called the pivot. Reading runs from raw bytes through XcRefill
 * into the pivot and from there to the caller, with leftovers kept in the stream's transcoder:
 * carry for raw bytes, pending for converted ones. Because the file is read ahead, the position
 * functions translate between what the location has handed out and what the caller has consumed,
 * and a change of direction first drops the read-ahead.
 */
#include "pfa/pfa_transcode.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/uconverter.h"
#include "coretools/unicode/utf8_utf16.h"
#include "pfa/internal/transcode.h"
#include "pfa/pfa.h"

#include <algorithm>
#include <cstring>

namespace {

// Raw bytes read per chunk, and pivot units converted per write pass.
constexpr int32_t kXcChunk = 16384;
// Stands in where the transcoder's own substitution is 0, and is what the internal converter is
// opened with.
constexpr int32_t kXcDefaultSubstitution = 26;
// A file read as text that starts with these four bytes is marked encrypted, and reads from it
// report the end of file at once.
constexpr unsigned char kXcEncryptedHeader[4] = {0x1D, 0x9F, 0xA5, 0xA6};

bool XcEnvSet(const char* name) {
    return btk_getenv(name) != nullptr;
}

// Looked up once per process, so setting the variable after the first call has no effect. When on,
// text is converted even between equal encodings.
bool XcAlwaysTranscode() {
    static const bool on = XcEnvSet("PFA_ALWAYS_TRANSCODE");
    return on;
}

// A substitute object works on its owner's stream, so both share one transcoder and one decision.
// Without an owner's stream the object's own is used, and the result can be null.
pfa_stream* XcStream(pfa* file) {
    if (file->stream && (file->flags & PFA_F_SUBSTITUTE) && file->stream->owner &&
        file->stream->owner->stream) {
        return file->stream->owner->stream;
    }
    return file->stream;
}

int32_t XcRawRead(pfa* file, char* buffer, int32_t size, int32_t* got) {
    *got = 0;
    return pfaloc_call_FLPPI(file, PfaReadFile, buffer, got, size);
}

int32_t XcLocPosition(pfa* file, int64_t* position) {
    int64_t at = 0;
    const int32_t rc = pfaloc_call_FLP(file, PfaGetFilePosition, &at);
    *position = at;
    return rc;
}

bool XcInternalIsUtf8() {
    return pfa_normalize_encoding(pfa_internal_encoding()) == ENC_T_UTF8;
}

void XcRelease(pfa_transcoder* t) {
    if (t->file_conv) {
        btk_release_converter(&t->file_conv);
    }
    if (t->internal_conv) {
        btk_release_converter(&t->internal_conv);
    }
    t->converting = false;
}

// Forgets what was read ahead or half converted. The converters are reset as well, because bytes
// they hold belong to the old position. The decision, the mark length and the encoding survive, so
// reading goes on in the same encoding from the new place.
void XcResetState(pfa_transcoder* t, int64_t position) {
    t->carry.clear();
    t->pivot_read = 0;
    t->pivot_end = 0;
    t->pending.clear();
    t->at_end = false;
    t->raw_position = position;
    t->state = pfa_transcoder::kIdle;
    if (t->file_conv) {
        btk_converter_reset(t->file_conv);
    }
    if (t->internal_conv) {
        btk_converter_reset(t->internal_conv);
    }
}

// The decision of a stream's encoding, once per stream. For reading, `first` holds the file's
// first bytes; for writing, the mark to write goes to `mark`.
void pfa_setup_transcoding(pfa* file, pfa_stream* stream, pfa_transcoder* t, bool for_read,
                           const std::string& first, std::string* mark) {
    int32_t code = file->encoding;
    // Set before the early returns, so raw and encrypted streams count as decided too and are not
    // examined again.
    t->decided = true;
    if (code == PFA_ENC_RAW || (code == PFA_ENC_UNKNOWN && stream->binary)) {
        stream->encoding = PFA_ENC_RAW;
        return;
    }
    if (for_read) {
        // Tested ahead of the byte order mark and of the encoding set on the object, so neither
        // can override it.
        if (first.size() >= 4 && std::memcmp(first.data(), kXcEncryptedHeader, 4) == 0) {
            t->encrypted = true;
            stream->encoding = PFA_ENC_UNKNOWN;
            return;
        }
        int32_t marked = 0;
        const int32_t length =
            btk_detect_bom(&marked, reinterpret_cast<const uint8_t*>(first.data()), int32_t(first.size()));
        // A mark found in the file wins over the encoding set on the object. Without a mark the
        // set encoding stands, and only an unknown one becomes native.
        if (length > 0) {
            code = marked;
            t->mark_length = length;
        } else if (code == PFA_ENC_UNKNOWN) {
            code = ENC_T_NATIVE;
        }
    } else {
        if (code == PFA_ENC_UNKNOWN) {
            code = pfa_default_write_encoding();
        }
        // The standard streams are not files of their own: they get no mark.
        if (code >= ENC_T_UTF8 && code <= ENC_T_UTF32BE && mark && file->loc_type != PFA_LOC_STDIO) {
            uint8_t bytes[4];
            const int32_t length = btk_write_bom(bytes, 4, code);
            mark->assign(reinterpret_cast<const char*>(bytes), size_t(std::max(length, 0)));
            t->mark_length = int32_t(mark->size());
        }
    }
    // The stream keeps the code as chosen; only the comparison and the converters use the
    // normalized form.
    stream->encoding = code;
    const int32_t normal = pfa_normalize_encoding(code);
    // Equal encodings leave converting false, and the read and write functions then hand the bytes
    // through without the pivot.
    if (normal == pfa_normalize_encoding(pfa_internal_encoding()) && !XcAlwaysTranscode()) {
        return;
    }
    t->converting = true;
    const int32_t substitution = t->substitution ? t->substitution : kXcDefaultSubstitution;
    if (btk_open_converter(&t->file_conv, normal, substitution) != 0) {
        t->file_conv = nullptr;
    }
    // For UTF-8 the converter stays null, which tells the reading side to use the built-in
    // encoder.
    if (!XcInternalIsUtf8() || XcAlwaysTranscode()) {
        if (btk_open_converter(&t->internal_conv, pfa_normalize_encoding(pfa_internal_encoding()),
                               kXcDefaultSubstitution) != 0) {
            t->internal_conv = nullptr;
        }
    }
    // Without a converter for the file's encoding the stream falls back to passing bytes
    // unchanged.
    if (t->file_conv == nullptr) {
        t->converting = false;
    }
}

// Takes the first bytes of a stream about to be read and decides from them.
int32_t XcDecideForRead(pfa* file, pfa_stream* stream, pfa_transcoder* t) {
    // Raw streams are decided without reading a byte, so their file position does not move.
    if (file->encoding == PFA_ENC_RAW || (file->encoding == PFA_ENC_UNKNOWN && stream->binary)) {
        pfa_setup_transcoding(file, stream, t, true, std::string(), nullptr);
        return PFA_OK;
    }
    // A location that cannot tell its position is counted from 0.
    int64_t start = 0;
    if (XcLocPosition(file, &start) != PFA_OK) {
        start = 0;
    }
    char first[4];
    int32_t got = 0;
    int32_t rc = PFA_OK;
    // A pipe may hand out fewer bytes than asked.
    while (got < 4) {
        int32_t n = 0;
        rc = XcRawRead(file, first + got, 4 - got, &n);
        if (rc != PFA_OK || n == 0) {
            break;
        }
        got += n;
    }
    // End of file is no failure here: a file shorter than four bytes is decided from what it has.
    if (rc != PFA_OK && rc != PFA_EOF) {
        return rc;
    }
    t->carry.assign(first, size_t(got));
    pfa_setup_transcoding(file, stream, t, true, t->carry, nullptr);
    // Only the mark is dropped; the other bytes are text and are delivered first. With a
    // three-byte UTF-8 mark followed by "A", carry becomes "A" and the raw position is the start
    // plus 3.
    t->carry.erase(0, size_t(std::min<int32_t>(t->mark_length, got)));
    t->raw_position = start + std::min<int32_t>(t->mark_length, got);
    return PFA_OK;
}

// Writes one to four bytes and returns their number, without a terminator. U+20AC takes the third
// case: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
int32_t XcEncodeUtf8(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

// The bytes of one character of the pivot in the internal encoding.
int32_t XcEncodeUnits(pfa_transcoder* t, const char16_t* units, int32_t n, char* out, int32_t capacity) {
    if (t->internal_conv == nullptr) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const uint32_t cp = n == 2 ? 0x10000 + ((uint32_t(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00)
                                   : uint32_t(units[0]);
        return XcEncodeUtf8(cp, out);
    }
    char* target = out;
    const char16_t* source = units;
    btk_converter_from_unicode(t->internal_conv, &target, out + capacity, &source, units + n, 0);
    return int32_t(target - out);
}

int64_t XcUnitOffset(const pfa_transcoder* t, size_t unit) {
    // Offsets count from the start of the chunk. A negative one means the character began in bytes
    // the converter held over from the chunk before, so its position lies pivot_held bytes ahead
    // of the base.
    const int32_t offset = t->offsets[unit];
    return offset >= 0 ? t->pivot_base + offset : t->pivot_base - t->pivot_held;
}

// Converts the next chunk of raw bytes into the pivot.
int32_t XcRefill(pfa* file, pfa_transcoder* t) {
    // The old pivot is given up here, so the caller must have used up its units before asking for
    // more.
    t->pivot_read = 0;
    t->pivot_end = 0;
    const size_t have = t->carry.size();
    if (t->raw.size() < size_t(kXcChunk) + have) {
        t->raw.resize(size_t(kXcChunk) + have);
    }
    std::memcpy(t->raw.data(), t->carry.data(), have);
    t->carry.clear();
    int32_t got = 0;
    bool end = false;
    // Carried bytes count towards the chunk; when they fill it alone, nothing is read this time.
    if (have < size_t(kXcChunk)) {
        const int32_t rc = XcRawRead(file, t->raw.data() + have, kXcChunk - int32_t(have), &got);
        if (rc == PFA_EOF || (rc == PFA_OK && got == 0)) {
            // A successful read of zero bytes ends the file just as PFA_EOF does. The converter is
            // still called with the end flag, so that an unfinished character can be flushed.
            end = true;
            got = 0;
        } else if (rc != PFA_OK) {
            // Puts the carried bytes back, so that a later attempt after a failed read loses none
            // of them.
            t->carry.assign(t->raw.data(), have);
            return rc;
        }
    }
    const size_t length = have + size_t(got);
    t->pivot_base = t->raw_position;
    // Must be asked before the conversion below, which changes how many bytes are held. The count
    // describes the state at pivot_base.
    t->pivot_held = btk_converter_to_unicode_pending(t->file_conv);
    t->raw_position += int64_t(length);
    // Each byte, and each held byte, gives at most one unit; a flush adds
    // at most a substitution.
    const size_t room = length + size_t(t->pivot_held) + 16;
    if (t->pivot.size() < room) {
        t->pivot.resize(room);
        t->offsets.resize(room);
    }
    const char* source = t->raw.data();
    char16_t* target = t->pivot.data();
    int32_t* offset_at = t->offsets.data();
    int32_t position = 0;
    for (;;) {
        const int32_t status =
            t->file_conv->ToUnicodeWithOffsets(&target, t->pivot.data() + t->pivot.size(), &source,
                                               t->raw.data() + length, end, &offset_at, &position);
        // Only status 68 repeats the loop, with the pivot doubled; other results end the chunk.
        if (status != 68) {
            break;
        }
        const size_t used = size_t(target - t->pivot.data());
        t->pivot.resize(t->pivot.size() * 2);
        t->offsets.resize(t->pivot.size());
        // Resizing may move both arrays, so the write pointers are rebuilt from the number of
        // units already stored.
        target = t->pivot.data() + used;
        offset_at = t->offsets.data() + used;
    }
    t->pivot_end = size_t(target - t->pivot.data());
    if (end) {
        // Set only after the last units are in the pivot. The reading loop empties the pivot
        // before it looks at this flag, so they are still delivered.
        t->at_end = true;
    }
    return PFA_OK;
}

// Pivot to output: the bytes still pending first, then the pivot's units into the caller's buffer, never
// half a character. True when the read stops here (the buffer is full, a line ended, or bytes of a
// character wait), false when the pivot is used up and may be refilled.
bool pfa_convert_pivot_to_output(pfa_transcoder* t, char* buffer, int32_t maximum, int32_t* written,
                                 bool line) {
    // An alias of the caller's counter: output is appended after what earlier rounds of the same
    // read already stored.
    int32_t& out = *written;
    if (!t->pending.empty()) {
        const size_t take = std::min(t->pending.size(), size_t(maximum - out));
        std::memcpy(buffer + out, t->pending.data(), take);
        t->pending.erase(0, take);
        out += int32_t(take);
        // Bytes still waiting mean the buffer is full. A line read also stops if the bytes just
        // handed out end in a newline.
        if (!t->pending.empty() || (line && out > 0 && buffer[out - 1] == '\n')) {
            return true;
        }
    }
    for (;;) {
        if (t->internal_conv == nullptr) {
            // UTF-8 out: plain characters go straight into the buffer.
            const char16_t* unit = t->pivot.data() + t->pivot_read;
            const char16_t* const end = t->pivot.data() + t->pivot_end;
            char* to = buffer + out;
            char* const limit = buffer + maximum;
            bool line_done = false;
            while (unit < end && to < limit) {
                const char16_t c = *unit;
                if (c >= 0x80) {
                    if (c < 0x800) {
                        // A character that does not fit whole leaves the fast loop with its unit
                        // unread, and the general code below decides what to do with it.
                        if (limit - to < 2) {
                            break;
                        }
                        to[0] = char(0xC0 | (c >> 6));
                        to[1] = char(0x80 | (c & 0x3F));
                        to += 2;
                    } else {
                        // Surrogates need their partner unit, so they are left to the general code
                        // as well.
                        if ((c >= 0xD800 && c < 0xE000) || limit - to < 3) {
                            break;
                        }
                        to[0] = char(0xE0 | (c >> 12));
                        to[1] = char(0x80 | ((c >> 6) & 0x3F));
                        to[2] = char(0x80 | (c & 0x3F));
                        to += 3;
                    }
                    ++unit;
                    continue;
                }
                *to++ = char(c);
                ++unit;
                if (line && c == u'\n') {
                    line_done = true;
                    break;
                }
            }
            // Both counters must be brought up to date before the general code, which continues
            // from them.
            out = int32_t(to - buffer);
            t->pivot_read = size_t(unit - t->pivot.data());
            if (line_done) {
                return true;
            }
        }
        if (t->pivot_read >= t->pivot_end) {
            return false;
        }
        if (out >= maximum) {
            return true;
        }
        // One character the general way: a surrogate pair, a legacy internal encoding, or one that does
        // not fit whole.
        const char16_t* unit = t->pivot.data() + t->pivot_read;
        int32_t n = 1;
        if (*unit >= 0xD800 && *unit < 0xDC00 && t->pivot_read + 1 < t->pivot_end && unit[1] >= 0xDC00 &&
            unit[1] < 0xE000) {
            n = 2;
        }
        char bytes[16];
        const int32_t length = XcEncodeUnits(t, unit, n, bytes, int32_t(sizeof bytes));
        // With output already in the buffer, the character is left in the pivot for the next read.
        // With an empty buffer something must be handed out, or the caller would never advance:
        // U+20AC into a buffer of 2 gives E2 82 now and keeps AC pending.
        if (out + length > maximum) {
            if (out == 0) {
                // Smaller than one character: hand out its start, keep the rest.
                const int32_t room = maximum - out;
                std::memcpy(buffer, bytes, size_t(room));
                t->pending.assign(bytes + room, size_t(length - room));
                // pivot_read moves past the character although part of it is undelivered, so its
                // place in the file is remembered separately for position queries.
                t->pending_offset = XcUnitOffset(t, t->pivot_read);
                t->pivot_read += size_t(n);
                out = maximum;
            }
            return true;
        }
        std::memcpy(buffer + out, bytes, size_t(length));
        out += length;
        t->pivot_read += size_t(n);
        if ((line && *unit == u'\n') || out >= maximum) {
            return true;
        }
    }
}

int32_t XcReadConverted(pfa* file, pfa_transcoder* t, int32_t maximum, int32_t* count, char* buffer,
                        bool line) {
    int32_t out = 0;
    int32_t status = PFA_OK;
    // The order of the tests matters: the pivot is emptied first, and only when it has run dry and
    // the file has not ended is another chunk read. A chunk that yields no units simply leads to
    // the next one.
    while (out < maximum && !pfa_convert_pivot_to_output(t, buffer, maximum, &out, line) && !t->at_end) {
        const int32_t rc = XcRefill(file, t);
        if (rc != PFA_OK) {
            dbg_info_msg("pfa_read_and_convert", "unexpected result %d", rc);
            status = rc;
            break;
        }
    }
    *count = out;
    // Text already converted is delivered as a success; the failure is returned only when there is
    // nothing to hand out.
    if (status != PFA_OK) {
        return out > 0 ? PFA_OK : status;
    }
    return out == 0 ? PFA_EOF : PFA_OK;
}

int32_t XcReadPassing(pfa* file, pfa_transcoder* t, int32_t maximum, int32_t* count, char* buffer, bool line,
                      bool text) {
    int32_t out = 0;
    bool line_done = false;
    if (!t->carry.empty()) {
        size_t take = std::min(t->carry.size(), size_t(maximum));
        if (line) {
            // A newline among the carried bytes completes the line without touching the file. What
            // follows it stays in carry.
            const void* newline = std::memchr(t->carry.data(), '\n', take);
            if (newline) {
                take = size_t(static_cast<const char*>(newline) - t->carry.data()) + 1;
                line_done = true;
            }
        }
        std::memcpy(buffer, t->carry.data(), take);
        t->carry.erase(0, take);
        out = int32_t(take);
    }
    int32_t rc = PFA_OK;
    if (out < maximum && !line_done) {
        const int32_t room = maximum - out;
        int32_t got = 0;
        if (line) {
            // The line call is given one byte more than the caller has room for, so it works in
            // scratch. At most room bytes are then copied, and the caller's buffer cannot be
            // overrun.
            t->scratch.resize(size_t(room) + 1);
            rc = pfaloc_call_FLPPI(file, PfaFgets, t->scratch.data(), &got, room + 1);
            got = std::clamp(got, 0, room);
            std::memcpy(buffer + out, t->scratch.data(), size_t(got));
        } else {
            rc = XcRawRead(file, buffer + out, room, &got);
        }
        out += got;
        // The end of the file is judged below from an empty result, so a last line without a
        // newline is still returned as a success.
        if (rc == PFA_EOF) {
            rc = PFA_OK;
        }
    }
    // A full line buffer never ends inside a character: the cut bytes come
    // first in the next read.
    if (text && line && out == maximum && buffer[out - 1] != '\n' &&
        (static_cast<unsigned char>(buffer[out - 1]) & 0x80) && XcInternalIsUtf8()) {
        // Steps back over at most three continuation bytes to the byte that should start the last
        // character.
        int32_t start = out - 1;
        while (start > 0 && start > out - 4 && (static_cast<unsigned char>(buffer[start]) & 0xC0) == 0x80) {
            --start;
        }
        const unsigned char lead = static_cast<unsigned char>(buffer[start]);
        // The lead byte tells how long the character is. If 8 bytes end in E2 82, start is 6 and
        // need is 3; 6 + 3 passes 8, so both bytes go back and 6 are returned.
        const int32_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (start + need > out) {
            // Goes in front of bytes that may still be in carry, because these come earlier in the
            // file.
            t->carry.insert(0, buffer + start, size_t(out - start));
            // The whole buffer is smaller than the character. Nothing is delivered, but the bytes
            // wait in carry for a call with more room.
            if (start == 0) {
                buffer[0] = 0;
                *count = 0;
                return PFA_INVALID;
            }
            out = start;
        }
    }
    *count = out;
    if (rc != PFA_OK) {
        return out > 0 ? PFA_OK : rc;
    }
    return out == 0 ? PFA_EOF : PFA_OK;
}

// Drops read-ahead before the stream changes direction, so that the file
// position is the one the caller has consumed.
void XcSwitchState(pfa* file, pfa_transcoder* t, int32_t state) {
    if (t->state == state) {
        return;
    }
    // Data can wait in three places: raw bytes, units in the pivot and converted bytes. If one of
    // them holds something, the file stands further on than the caller.
    const bool read_ahead = !t->carry.empty() || t->pivot_read < t->pivot_end || !t->pending.empty();
    if (t->state == pfa_transcoder::kReading && read_ahead) {
        int64_t at = 0;
        // The position has to be asked before it is set, since setting it clears the pivot and
        // offsets it is worked out from.
        if (pfa_xc_get_position(file, &at) == PFA_OK) {
            pfa_xc_set_position(file, at);
        }
    }
    if (state == pfa_transcoder::kWriting) {
        // Swapping with empty temporaries gives the memory back, which clear() need not do.
        // XcRefill allocates again when reading resumes.
        std::u16string().swap(t->pivot);
        std::vector<int32_t>().swap(t->offsets);
        std::string().swap(t->raw);
        t->pivot_read = 0;
        t->pivot_end = 0;
    }
    t->state = state;
}

int32_t XcWriteDirect(pfa* file, const char* bytes, int32_t count) {
    const int32_t remote = (file->flags & PFA_F_REMOTE) ? 1 : 0;
    return pfaloc_call_FLPII(file, PfaWriteFile, const_cast<char*>(bytes), count, remote);
}

} // namespace

pfa_transcoder* pfa_stream_transcoder(pfa_stream* stream) {
    if (stream == nullptr) {
        return nullptr;
    }
    // Created on first use and owned by the stream; pfa_free_stream deletes it. A null stream
    // gives null, which callers turn into PFA_STREAM_MISSING or an early return.
    if (stream->xcode == nullptr) {
        stream->xcode = new pfa_transcoder;
    }
    return stream->xcode;
}

void pfa_free_stream(pfa_stream** stream) {
    if (stream == nullptr || *stream == nullptr) {
        return;
    }
    // The converters must be released before the transcoder that points to them is deleted.
    if (pfa_transcoder* t = (*stream)->xcode) {
        XcRelease(t);
        delete t;
    }
    delete *stream;
    *stream = nullptr;
}

int32_t pfa_internal_encoding() {
    return btk_unicode_mode() ? ENC_T_UTF8 : btk_session_legacy_code;
}

int32_t pfa_default_write_encoding() {
    // Worked out at the first call and kept for the process. Either Unicode mode or the variable
    // selects UTF-8; otherwise it is the session's legacy code.
    static const int32_t code =
        btk_unicode_mode() || XcEnvSet("PFA_WRITE_UNICODE") ? ENC_T_UTF8 : btk_session_legacy_code;
    return code;
}

// Replaces codes whose meaning depends on the process by the encoding they stand for now, so that
// two codes can be compared. Codes that are already definite come back unchanged.
int32_t pfa_normalize_encoding(int32_t code) {
    if (code == PFA_ENC_UNKNOWN) {
        dbg_err_crash("pfa_normalize_encoding", "ENC_T_UNKNOWN not allowed");
        code = ENC_T_RUNNING_MB;
    }
    if (code == ENC_T_RUNNING_MB) {
        return btk_unicode_mode() ? ENC_T_UTF8 : btk_session_legacy_code;
    }
    if (code == ENC_T_SESSION_LEGACY) {
        return btk_session_legacy_code;
    }
    if (code == ENC_T_NATIVE) {
        // A UTF-8 native encoding is reported as UTF-8, which lets an unmarked file pass
        // unconverted when the internal encoding is UTF-8 too.
        return btk_native_is_utf8() ? ENC_T_UTF8 : ENC_T_NATIVE;
    }
    return code;
}

int32_t pfa_put_encode(pfa* file, int32_t encoding) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    pfa_stream* stream = XcStream(file);
    // Once decided, part of the data may already be converted, so only the change to raw is
    // accepted.
    if (stream && stream->xcode && stream->xcode->decided) {
        if (encoding == PFA_ENC_RAW) {
            return pfa_stop_transcoding(file);
        }
        dbg_err_crash("pfa_put_encode", "can't change encoding in mid-stream");
        return PFA_BUSY;
    }
    if (pfa_is_dir(file)) {
        return PFA_BAD_ARG;
    }
    file->encoding = encoding;
    if (stream && encoding != PFA_ENC_RAW) {
        // A binary stream with an unknown encoding would be decided as raw; clearing the flag lets
        // the text rules apply.
        stream->binary = 0;
    }
    return PFA_OK;
}

int32_t pfa_stop_transcoding(pfa* file) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    pfa_stream* stream = XcStream(file);
    if (stream && stream->xcode && stream->xcode->converting) {
        pfa_transcoder* t = stream->xcode;
        // Before the converters go, the file is moved back to where the caller has read. The
        // stream stays decided, so later reads and writes pass bytes through.
        XcSwitchState(file, t, pfa_transcoder::kIdle);
        XcRelease(t);
        stream->encoding = PFA_ENC_RAW;
    }
    file->encoding = PFA_ENC_RAW;
    return PFA_OK;
}

int pfa_is_transcoding(pfa* file) {
    if (!pfa_is_valid(file)) {
        return 0;
    }
    pfa_stream* stream = XcStream(file);
    // After the decision the answer is what really happens. Before it, every encoding but raw
    // answers 1, even if the decision may later find that nothing needs converting.
    if (stream && stream->xcode && stream->xcode->decided) {
        return stream->xcode->converting ? 1 : 0;
    }
    return file->encoding != PFA_ENC_RAW ? 1 : 0;
}

int32_t pfa_read_and_convert(pfa* file, int32_t maximum, int32_t* count, char* buffer, bool line) {
    *count = 0;
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = pfa_stream_transcoder(stream);
    if (t == nullptr) {
        return PFA_STREAM_MISSING;
    }
    if (!t->decided) {
        const int32_t rc = XcDecideForRead(file, stream, t);
        if (rc != PFA_OK) {
            return rc;
        }
    }
    if (t->encrypted) {
        return PFA_EOF;
    }
    // Comes after the decision, whose bytes already wait in carry, and drops nothing when the
    // stream was idle.
    XcSwitchState(file, t, pfa_transcoder::kReading);
    if (t->converting) {
        return XcReadConverted(file, t, maximum, count, buffer, line);
    }
    return XcReadPassing(file, t, maximum, count, buffer, line, stream->encoding != PFA_ENC_RAW);
}

int32_t pfa_write_and_convert(pfa* file, int32_t count, const char* bytes) {
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = pfa_stream_transcoder(stream);
    if (t == nullptr) {
        return PFA_STREAM_MISSING;
    }
    if (!t->decided) {
        std::string mark;
        pfa_setup_transcoding(file, stream, t, false, std::string(), &mark);
        // The mark goes out once, ahead of the first text, and straight to the location because it
        // is already in the file's encoding.
        if (!mark.empty()) {
            const int32_t rc = XcWriteDirect(file, mark.data(), int32_t(mark.size()));
            if (rc != PFA_OK) {
                return rc;
            }
        }
    }
    XcSwitchState(file, t, pfa_transcoder::kWriting);
    if (!t->converting) {
        return XcWriteDirect(file, bytes, count);
    }
    // Writing goes through UTF-16 even when the internal encoding is UTF-8, so the converter that
    // setup left null is opened here at the first converted write.
    if (t->internal_conv == nullptr &&
        btk_open_converter(&t->internal_conv, pfa_normalize_encoding(pfa_internal_encoding()),
                           kXcDefaultSubstitution) != 0) {
        t->internal_conv = nullptr;
        return PFA_FAILED;
    }
    // Internal bytes to UTF-16, then UTF-16 to the file's bytes, in chunks.
    std::u16string& wide = t->wide;
    wide.resize(size_t(count) + 16);
    const char* source = bytes;
    char16_t* target = wide.data();
    // The last argument 0 means no flush: a character cut off at the end of this call is held by
    // the converter and completed by the next write.
    btk_converter_to_unicode(t->internal_conv, &target, wide.data() + wide.size(), &source, bytes + count, 0);
    wide.resize(size_t(target - wide.data()));
    const int32_t substitution = t->substitution ? t->substitution : kXcDefaultSubstitution;
    const int32_t file_code = btk_encoding_resolve(pfa_normalize_encoding(stream->encoding));
    // Substitutes are counted only for encodings outside the Unicode ones, where a character may
    // have no equivalent.
    const bool byte_substitute = substitution > 0 && (file_code == ENC_T_NATIVE || file_code > ENC_T_UTF32BE);
    int64_t substitutes_in = 0;
    int64_t substitutes_out = 0;
    if (byte_substitute) {
        // Substitution characters already in the text are counted first, so that they are not
        // mistaken for losses.
        substitutes_in = std::count(wide.begin(), wide.end(), char16_t(substitution & 0xFF));
    }
    const char16_t* from = wide.data();
    const char16_t* from_end = wide.data() + wide.size();
    std::string& out = t->scratch;
    out.resize(size_t(kXcChunk) * 4);
    int32_t result = PFA_OK;
    for (;;) {
        char* to = out.data();
        const char16_t* before = from;
        const int32_t status =
            btk_converter_from_unicode(t->file_conv, &to, out.data() + out.size(), &from, from_end, 0);
        const int32_t produced = int32_t(to - out.data());
        if (status != 0 && status != 68) {
            dbg_info_msg("pfa_write_file", "uerr = %d", status);
        }
        // Neither input used nor output made ends the loop, which could not advance otherwise.
        // Units left over at this point make the result PFA_BAD_ARG.
        if (produced == 0 && from == before) {
            if (from != from_end) {
                result = PFA_BAD_ARG;
            }
            break;
        }
        if (byte_substitute) {
            substitutes_out += std::count(out.data(), to, char(substitution & 0xFF));
        }
        const int32_t rc = XcWriteDirect(file, out.data(), produced);
        if (rc != PFA_OK) {
            return rc;
        }
        // With all units used, status 68 still calls for another round, because output may be
        // waiting in the converter.
        if (from == from_end && status != 68) {
            break;
        }
    }
    // One substitute in the text and three in the output mean two characters were lost. The bytes
    // are written all the same; the code only reports the loss.
    if (result == PFA_OK && substitutes_out > substitutes_in) {
        return PFA_LOSSY_WRITE;
    }
    return result;
}

int32_t pfa_xc_get_position(pfa* file, int64_t* position) {
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = stream ? stream->xcode : nullptr;
    if (t == nullptr || !t->decided || !t->converting) {
        const int32_t rc = XcLocPosition(file, position);
        // Carried bytes were read from the file but not yet given to the caller, so they are taken
        // off the location's position.
        if (rc == PFA_OK && t) {
            *position -= int64_t(t->carry.size());
        }
        return rc;
    }
    // Pending bytes come first because they belong to a character before pivot_read. The start of
    // that character is reported, although part of it was already delivered.
    if (!t->pending.empty()) {
        *position = t->pending_offset;
    } else if (t->pivot_read < t->pivot_end) {
        *position = XcUnitOffset(t, t->pivot_read);
    } else {
        const int32_t held = t->file_conv ? btk_converter_to_unicode_pending(t->file_conv) : 0;
        if (held > 0) {
            dbg_err_crash("pfa_get_file_position",
                          "(partial?) chars buffered, returned filepos not reliable");
        }
        *position = t->raw_position - int64_t(t->carry.size()) - held;
    }
    return PFA_OK;
}

int32_t pfa_xc_set_position(pfa* file, int64_t position) {
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = stream ? stream->xcode : nullptr;
    if (t && t->decided) {
        // Position 0 means the start of the text, so a file with a three-byte mark goes to 3 and
        // the mark is not read as text.
        if (position == 0 && t->mark_length > 0) {
            position = t->mark_length;
        }
        XcResetState(t, position);
    }
    return pfaloc_call_FLP(file, PfaSetFilePosition, &position);
}

int32_t pfa_xc_rewind(pfa* file) {
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = stream ? stream->xcode : nullptr;
    if (t && t->decided && t->mark_length > 0) {
        return pfa_xc_set_position(file, t->mark_length);
    }
    // Without a mark the location rewinds itself. An undecided stream stays undecided, so its
    // first bytes are examined at the next read.
    const int32_t rc = pfaloc_call_FL(file, PfaRewindFile);
    if (t) {
        const bool decided = t->decided;
        XcResetState(t, 0);
        t->decided = decided;
    }
    return rc;
}

int32_t pfa_xc_seek_end(pfa* file) {
    const int32_t rc = pfaloc_call_FL(file, PfaUnwindFile);
    pfa_stream* stream = XcStream(file);
    if (pfa_transcoder* t = stream ? stream->xcode : nullptr) {
        // The position is asked only after the move, so that the transcoder counts on from the
        // real end of the file.
        int64_t at = 0;
        XcLocPosition(file, &at);
        XcResetState(t, at);
    }
    return rc;
}

// Decides the encoding of a stream from the first bytes of a second object, so the stream's own
// position does not move. A stream already decided is left alone, and a failed read leaves it
// undecided.
void pfa_probe_encoding(pfa* file, pfa* probe) {
    pfa_stream* stream = XcStream(file);
    pfa_transcoder* t = pfa_stream_transcoder(stream);
    if (t == nullptr || t->decided) {
        return;
    }
    int32_t code = file->encoding;
    int32_t mark_length = 0;
    // Only an unknown encoding is probed; one set on the object is used as it is, with a mark
    // length of 0.
    if (code == PFA_ENC_UNKNOWN) {
        char first[4];
        int32_t got = 0;
        const int32_t rc = XcRawRead(probe, first, 4, &got);
        if (rc != PFA_OK && rc != PFA_EOF) {
            return;
        }
        int32_t marked = 0;
        mark_length = btk_detect_bom(&marked, reinterpret_cast<const uint8_t*>(first), got);
        code = mark_length > 0 ? marked : ENC_T_NATIVE;
    }
    // Setup takes its code from the object, so the probed code is lent to it for the call and the
    // caller's setting is put back afterwards.
    const int32_t saved = file->encoding;
    file->encoding = code;
    // Decided as for writing but with no place for a mark, so none is produced.
    pfa_setup_transcoding(file, stream, t, false, std::string(), nullptr);
    file->encoding = saved;
    // Remembers the mark found by the probe, so that moving to position 0 or rewinding lands
    // behind it.
    t->mark_length = mark_length;
}
