#include "coretools/unicode/uconverter.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/escapes.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>

namespace {

// In a stream a symbol escape holds at most 16 characters.
constexpr int32_t kStreamEscapeChars = 16;

enum class Step { More, Complete, Broken };

// The next unit of a symbol escape of which `gathered` units (0x01 first) are held.
Step SymbolEscapeStep(uint32_t c, int32_t gathered) {
    if (c == 0x02)
        return Step::Complete;
    if (c < 0x20 || c > 0x9F || gathered > kStreamEscapeChars)
        return Step::Broken;
    return Step::More;
}

bool IsHigh(char16_t u) {
    return (u & 0xFC00) == 0xD800;
}

bool IsLow(char16_t u) {
    return (u & 0xFC00) == 0xDC00;
}

} // namespace

btkUConverter::btkUConverter(ENC_T code, int32_t substitution)
    : code_(btk_encoding_resolve(code)), substitution_(substitution) {
    const btkEncodingRecord* record = btk_encoding_record(code_);
    if (record == nullptr)
        return;
    is_multibyte_ = record->is_multibyte;
    btk_encoding_euro_bytes(code_, &euro1_, &euro2_);
    int32_t icu = 0;
    if (!btk_converter_take(&converter_, code_, &icu))
        return;
    from_data_.code = code_;
    from_data_.all_reasons = true;
    to_data_.all_reasons = true;
    UErrorCode err = U_ZERO_ERROR;
    UConverterToUCallback to_cb = btk_cb_decode_latin1;
    UConverterFromUCallback from_cb = btk_cb_encode_bytes;
    if (code_ == 1) {
        from_data_.bytes[0] = uint8_t(substitution);
        from_data_.count = 1;
    } else if (Plain()) {
        static const uint8_t kFffd[4][4] = {
            {0xFD, 0xFF}, {0xFF, 0xFD}, {0xFD, 0xFF, 0, 0}, {0, 0, 0xFF, 0xFD}};
        std::memcpy(from_data_.bytes, kFffd[code_ - 2], 4);
        from_data_.count = code_ <= 3 ? 2 : 4;
        to_data_.unit = 0xFFFD;
        to_data_.count = 1;
        to_cb = btk_cb_decode_unit;
    } else {
        if (code_ == 49 || code_ == 50)
            to_cb = btk_cb_decode_eucjp;
        if (substitution == BTK_SUBST_NONE) {
            from_cb = btk_cb_encode_none;
        } else if (substitution == BTK_SUBST_ESCAPE) {
            from_cb = btk_cb_encode_escape;
        } else if (substitution == BTK_SUBST_SYMBOL) {
            from_data_.bytes[0] = 0x01;
            from_data_.bytes[1] = 'o';
            from_data_.bytes[2] = 0x02;
            from_data_.count = 3;
        } else {
            from_data_.bytes[0] = uint8_t(substitution);
            from_data_.count = 1;
        }
    }
    ucnv_setToUCallBack(converter_, to_cb, &to_data_, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(converter_, from_cb, &from_data_, nullptr, nullptr, &err);
    if (U_FAILURE(err)) {
        btk_converter_return(converter_, code_);
        converter_ = nullptr;
    }
}

btkUConverter::~btkUConverter() {
    if (converter_ == nullptr)
        return;
    ucnv_reset(converter_);
    // Pooled converters keep the layer's default callbacks, never pointers into this object.
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    btk_converter_return(converter_, code_);
}

btkUConverter* btkUConverter::Clone() const {
    auto* copy = new btkUConverter(code_, substitution_);
    if (!copy->IsOpen()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void btkUConverter::FixUnits(char16_t* from, char16_t* to) const {
    if (code_ == 45) {
        for (char16_t* p = from; p < to; ++p)
            if (*p == 0x2015)
                *p = 0x2014;
    } else if (code_ == 49 || code_ == 50) {
        for (char16_t* p = from; p < to; ++p) {
            switch (*p) {
            case 0x00A6:
                *p = 0xFFE4;
                break;
            case 0x2014:
                *p = 0x2015;
                break;
            case 0x2016:
                *p = 0x2225;
                break;
            case 0x2212:
                *p = 0xFF0D;
                break;
            case 0x301C:
                *p = 0xFF5E;
                break;
            default:
                break;
            }
        }
    }
}

void btkUConverter::Reset() {
    to_state_ = from_state_ = 0;
    bytes_read_ = bytes_write_ = units_read_ = units_write_ = wide_read_ = wide_write_ = 0;
    escape_unit_ = escape_high_ = 0;
    to_carry_ = from_carry_ = 0;
    to_full_ = from_full_ = to_first_ordinary_ = from_first_ordinary_ = false;
    if (converter_)
        ucnv_reset(converter_);
}

int32_t btkUConverter::ToUnicodePending() const {
    if (bytes_write_ > bytes_read_)
        return bytes_write_ - bytes_read_;
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_toUCountPending(converter_, &err) : 0;
}

int32_t btkUConverter::FromUnicodePending() const {
    if (wide_write_ > wide_read_)
        return wide_write_ - wide_read_;
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_fromUCountPending(converter_, &err) : 0;
}

// One to-Unicode call of a legacy encoding. The text it scans is the bytes held from the last call
// (state 1) followed by this call's input, indexed as one text: an index below `held_count_` is a
// held byte. Bytes 0x80 and up gather in a pending run that ICU converts whole; euro bytes, escapes
// and ASCII outside a run are written directly. An escape gathers in the converter's byte buffer as
// it is read, so one that a piece ends in waits there for the next call.
class btkUConverter::ToUnicodeCall {
public:
    ToUnicodeCall(btkUConverter& c, char16_t** target, const char16_t* target_end, const char** source,
                  const char* source_end, bool flush, int32_t* offsets, int32_t position)
        : c_(c), target_(target), target_end_(target_end), source_(source), in0_(*source), in_(*source),
          in_end_(source_end), flush_(flush), offsets_(offsets), t0_(*target), position_(position),
          d_(*target) {}

    int32_t Run() {
        if (c_.Plain()) {
            // The Unicode encodings: a plain ICU call with the caller's flush.
            Icu(source_, in_end_, flush_, false);
        } else if (HandCarry() && Resume()) {
            Scan();
        }
        *target_ = d_;
        return status_;
    }

private:
    static constexpr size_t kNoRun = size_t(-1);

    size_t Count() const { return held_count_ + size_t(in_end_ - in_); }
    uint8_t At(size_t i) const { return i < held_count_ ? held_[i] : uint8_t(in_[i - held_count_]); }
    const char* Ptr(size_t i) const {
        return i < held_count_ ? reinterpret_cast<const char*>(held_) + i : in_ + (i - held_count_);
    }
    // The source position of a byte; bytes held from an earlier call have none.
    int32_t PosOf(size_t i) const {
        return i < held_count_ ? -1 : position_ + int32_t(in_ - in0_) + int32_t(i - held_count_);
    }
    int32_t* OffsetsAt(const char16_t* unit) const { return offsets_ ? offsets_ + (unit - t0_) : nullptr; }
    bool IcuPending() const {
        UErrorCode err = U_ZERO_ERROR;
        return ucnv_toUCountPending(c_.converter_, &err) > 0;
    }
    bool IsEuro(uint8_t b) const { return (c_.euro1_ && b == c_.euro1_) || (c_.euro2_ && b == c_.euro2_); }
    bool HeldInBuffer() const { return c_.bytes_write_ > c_.bytes_read_; }

    // Hands [*s, e) to ICU; false when the target filled or ICU failed (*s then stands where ICU
    // stopped and the status says which).
    bool Icu(const char** s, const char* e, bool last, bool held) {
        const char* from = *s;
        char16_t* start = d_;
        int32_t* off = OffsetsAt(d_);
        UErrorCode err = U_ZERO_ERROR;
        UChar* t = reinterpret_cast<UChar*>(d_);
        ucnv_toUnicode(c_.converter_, &t, reinterpret_cast<const UChar*>(target_end_), s, e, off, last, &err);
        d_ = reinterpret_cast<char16_t*>(t);
        if (off) {
            const int32_t base = position_ + int32_t(from - in0_);
            for (int32_t* o = off; o < off + (d_ - start); ++o)
                *o = *o < 0 || held ? -1 : base + *o;
        }
        c_.FixUnits(start, d_);
        c_.to_full_ = err == U_BUFFER_OVERFLOW_ERROR;
        if (U_SUCCESS(err))
            return true;
        status_ = c_.to_full_ ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
        return false;
    }

    // One byte of the held buffer (or, when it is empty, of the input) straight to ICU.
    bool IcuFromNext(int32_t limit) {
        if (c_.to_state_ == 1 && HeldInBuffer()) {
            const char* from = reinterpret_cast<const char*>(c_.bytes_ + c_.bytes_read_);
            const char* s = from;
            const bool ok = Icu(&s, from + std::min(limit, c_.bytes_write_ - c_.bytes_read_), false, true);
            const int32_t used = int32_t(s - from);
            c_.bytes_read_ += used;
            c_.to_carry_ = std::max(0, c_.to_carry_ - used);
            if (used > 0)
                c_.to_first_ordinary_ = false;
            return ok;
        }
        const char* s = in_;
        const char* e = in_ + std::min<ptrdiff_t>(limit, in_end_ - in_);
        const bool ok = Icu(&s, e, flush_ && e == in_end_, false);
        c_.to_carry_ = std::max(0, c_.to_carry_ - int32_t(s - in_));
        in_ = s;
        if (!ok)
            *source_ = in_;
        return ok;
    }

    // Step 1: bytes the last call scanned past the point where ICU stopped go straight to ICU, and a
    // partial character that ICU holds takes the next bytes one at a time.
    bool HandCarry() {
        if (c_.to_carry_ > 0 || c_.to_full_) {
            if (!IcuFromNext(c_.to_carry_))
                return false;
            c_.to_carry_ = 0;
        }
        while (c_.to_state_ <= 1 && IcuPending() && ((c_.to_state_ == 1 && HeldInBuffer()) || in_ < in_end_)) {
            if (!IcuFromNext(1))
                return false;
        }
        return true;
    }

    // Step 2: what the last call left in the buffers; false when the call ends there.
    bool Resume() {
        if (c_.to_state_ == 3 && !HeldInBuffer()) {
            if (!EmitUnits(-1))
                return StopInBuffers();
            ResetEscape();
            TakeHeld(false);
        } else if (c_.to_state_ == 2 && SymbolDecided()) {
            if (!EmitSymbol(-1))
                return StopInBuffers();
            TakeHeld(false);
        } else if (c_.to_state_ == 2 || c_.to_state_ == 3) {
            return ContinueEscape();
        } else {
            TakeHeld(c_.to_first_ordinary_);
        }
        return true;
    }

    bool StopInBuffers() {
        *source_ = in_;
        return false;
    }

    // An escape an earlier call held, continued with this call's input.
    bool ContinueEscape() {
        const int32_t held = c_.bytes_write_ - c_.bytes_read_;
        const char* p = in_;
        Step step = Step::More;
        while (p < in_end_ && (step = Feed(uint8_t(*p))) == Step::More)
            ++p;
        if (step == Step::Complete) {
            in_ = p + 1;
            size_t next = 0;
            return Completed(0, -1, 0, &next);
        }
        if (step == Step::More && !flush_) {
            *source_ = in_end_;
            return false;
        }
        // Not an escape: the held bytes are scanned again, the first as ordinary text, then the input.
        c_.bytes_write_ = c_.bytes_read_ + held;
        ResetEscape();
        TakeHeld(true);
        return true;
    }

    // The byte buffer's bytes become the start of the text to scan.
    void TakeHeld(bool first_ordinary) {
        held_count_ = size_t(c_.bytes_write_ - c_.bytes_read_);
        std::memcpy(held_, c_.bytes_ + c_.bytes_read_, held_count_);
        first_ordinary_ = first_ordinary && held_count_ > 0;
        c_.bytes_read_ = c_.bytes_write_ = 0;
        c_.to_state_ = 0;
        c_.to_first_ordinary_ = false;
    }

    void ResetEscape() {
        c_.units_read_ = c_.units_write_ = 0;
        c_.escape_unit_ = c_.escape_high_ = 0;
    }

    bool SymbolDecided() const {
        return std::find(c_.bytes_ + c_.bytes_read_, c_.bytes_ + c_.bytes_write_, 0x02) !=
               c_.bytes_ + c_.bytes_write_;
    }

    bool Put(char16_t u, int32_t pos) {
        if (d_ >= target_end_) {
            status_ = BTK_E_BUFFER_OVERFLOW;
            return false;
        }
        if (offsets_)
            *OffsetsAt(d_) = pos;
        *d_++ = u;
        return true;
    }

    // A decided symbol escape from the byte buffer, one unit a byte, up to its 0x02.
    bool EmitSymbol(int32_t pos) {
        while (c_.bytes_read_ < c_.bytes_write_) {
            const uint8_t b = c_.bytes_[c_.bytes_read_];
            if (!Put(b, pos))
                return false;
            ++c_.bytes_read_;
            if (b == 0x02)
                break;
        }
        return true;
    }

    bool EmitUnits(int32_t pos) {
        for (; c_.units_read_ < c_.units_write_; ++c_.units_read_) {
            if (!Put(c_.units_[c_.units_read_], pos))
                return false;
        }
        return true;
    }

    // The next byte of the escape in the byte buffer; it joins the buffer unless it breaks the escape.
    Step Feed(uint8_t b) {
        const int32_t gathered = c_.bytes_write_ - c_.bytes_read_;
        const Step step = c_.to_state_ == 2 ? SymbolEscapeStep(b, gathered) : UnicodeEscapeStep(b, gathered);
        if (step != Step::Broken)
            c_.bytes_[c_.bytes_write_++] = b;
        return step;
    }

    // "=%%%", then triplets, each decoded into the unit buffer as it completes, then "%=" directly
    // after the last one. The byte buffer bounds the escape at 24 triplets.
    Step UnicodeEscapeStep(uint8_t b, int32_t gathered) {
        static const char kOpen[] = "=%%%";
        if (gathered < 4)
            return b == uint8_t(kOpen[gathered]) ? Step::More : Step::Broken;
        const int32_t k = (gathered - 4) % 3;
        if (k == 1 && c_.bytes_[c_.bytes_read_ + gathered - 1] == '%') {
            if (b != '=' || gathered < 8)
                return Step::Broken;
            if (c_.escape_high_) {
                c_.units_[c_.units_write_++] = 0xFFFD;
                c_.escape_high_ = 0;
            }
            return Step::Complete;
        }
        if (k == 0 && b == '%')
            return Step::More;
        if (k == 0 && gathered + 3 + 2 > kByteBufferSize)
            return Step::Broken;
        const int32_t symbol = b < 0x80 ? btk_uescape_symbol(b) : -1;
        if (symbol < 0 || symbol > (k == 0 ? 63 : 31))
            return Step::Broken;
        c_.escape_unit_ = k == 0 ? uint16_t(symbol) : uint16_t((c_.escape_unit_ << 5) | symbol);
        if (k == 2)
            PushUnit(c_.escape_unit_);
        return Step::More;
    }

    // Units that do not form valid UTF-16, or that would be ASCII, become U+FFFD.
    void PushUnit(char16_t u) {
        auto put = [this](char16_t v) { c_.units_[c_.units_write_++] = v; };
        if (IsHigh(u)) {
            if (c_.escape_high_)
                put(0xFFFD);
            c_.escape_high_ = u;
            return;
        }
        if (IsLow(u) && c_.escape_high_) {
            put(c_.escape_high_);
            put(u);
        } else {
            if (c_.escape_high_)
                put(0xFFFD);
            put(IsLow(u) || u < 0x80 ? char16_t(0xFFFD) : u);
        }
        c_.escape_high_ = 0;
    }

    // A complete escape from index q to before `end`: a symbol escape unchanged, one unit a byte; a
    // Unicode escape as its units. What does not fit waits in its buffer; an escape that held bytes
    // follow is taken back whole and read again from the held bytes next time.
    bool Completed(size_t q, int32_t pos, size_t end, size_t* next) {
        char16_t* const before = d_;
        bool done;
        if (c_.to_state_ == 2) {
            done = EmitSymbol(pos);
        } else {
            c_.bytes_read_ = c_.bytes_write_ = 0;
            done = EmitUnits(pos);
        }
        if (done) {
            c_.bytes_read_ = c_.bytes_write_ = 0;
            ResetEscape();
            c_.to_state_ = 0;
            *next = end;
            return true;
        }
        if (end < held_count_) {
            d_ = before;
            ResetEscape();
            Stop(q, 0, false);
            return false;
        }
        const int32_t kept = c_.bytes_write_ - c_.bytes_read_;
        std::memmove(c_.bytes_, c_.bytes_ + c_.bytes_read_, size_t(kept));
        c_.bytes_read_ = 0;
        c_.bytes_write_ = kept;
        *source_ = in_ + (end - held_count_);
        c_.to_carry_ = 0;
        return false;
    }

    // The call ends at index i: held bytes from i on wait in the byte buffer (state 1), or the input
    // goes on from i. `carry` bytes from i on were scanned into a run that ICU did not take.
    void Stop(size_t i, int32_t carry, bool first_ordinary) {
        c_.bytes_read_ = c_.bytes_write_ = 0;
        c_.to_first_ordinary_ = false;
        if (i < held_count_) {
            std::memcpy(c_.bytes_, held_ + i, held_count_ - i);
            c_.bytes_write_ = int32_t(held_count_ - i);
            c_.to_state_ = 1;
            c_.to_first_ordinary_ = first_ordinary;
            *source_ = in_;
        } else {
            c_.to_state_ = 0;
            *source_ = in_ + (i - held_count_);
        }
        c_.to_carry_ = carry;
    }

    // Hands the run [*run, end) to ICU, its held part first; on failure the call stops where ICU
    // stopped and the run's bytes past that point are the carry.
    bool FlushRun(size_t* run, size_t end, bool last) {
        size_t at = *run;
        *run = kNoRun;
        const size_t n = Count();
        bool held_last = false;
        if (at < held_count_) {
            const size_t stop = std::min(end, held_count_);
            held_last = last && stop == n;
            const char* from = Ptr(at);
            const char* s = from;
            const bool ok = Icu(&s, from + (stop - at), held_last, true);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, c_.to_full_ ? int32_t(stop - at) : 0, false);
                return false;
            }
        }
        if (end > at || (last && end == n && !held_last)) {
            const char* from = Ptr(at);
            const char* s = from;
            const bool ok = Icu(&s, from + (end - at), last, false);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, c_.to_full_ ? int32_t(end - at) : 0, false);
                return false;
            }
        }
        return true;
    }

    // The escape that byte q opens, gathered until it completes, breaks or the text ends.
    bool Escape(size_t q, size_t* next) {
        const uint8_t b = At(q);
        ResetEscape();
        c_.to_state_ = b == 0x01 ? 2 : 3;
        c_.bytes_read_ = 0;
        c_.bytes_write_ = 1;
        c_.bytes_[0] = b;
        const size_t n = Count();
        size_t j = q + 1;
        Step step = Step::More;
        while (j < n && (step = Feed(At(j))) == Step::More)
            ++j;
        if (step == Step::Complete)
            return Completed(q, PosOf(q), j + 1, next);
        if (step == Step::More && !flush_) {
            // Undecided: the escape waits in the byte buffer for the next call.
            *source_ = in_end_;
            c_.to_carry_ = 0;
            return false;
        }
        // Not an escape: its first byte is ordinary text and the scan goes back to the byte after it.
        c_.bytes_read_ = c_.bytes_write_ = 0;
        ResetEscape();
        c_.to_state_ = 0;
        if (!Put(b, PosOf(q))) {
            Stop(q, 0, true);
            return false;
        }
        *next = q + 1;
        return true;
    }

    // Step 3 and 4: the scan, and the pending run handed to ICU at the end with the caller's flush.
    void Scan() {
        const size_t n = Count();
        size_t run = kNoRun;
        for (size_t i = 0; i < n;) {
            const uint8_t b = At(i);
            if (IsEuro(b)) {
                if (run != kNoRun && !FlushRun(&run, i, false))
                    return;
                if (!Put(0x20AC, PosOf(i)))
                    return Stop(i, 0, false);
                ++i;
            } else if (b >= 0x80) {
                if (run == kNoRun)
                    run = i;
                ++i;
            } else if ((b == 0x01 || b == '=') && !(i == 0 && first_ordinary_)) {
                if (run != kNoRun && !FlushRun(&run, i, false))
                    return;
                if (b == '=' && IcuPending()) {
                    // A partial character waits in ICU: the '=' is its continuation.
                    run = i++;
                    continue;
                }
                if (!Escape(i, &i))
                    return;
            } else if (run != kNoRun) {
                ++i;
            } else {
                if (!Put(b, PosOf(i)))
                    return Stop(i, 0, i == 0 && first_ordinary_);
                ++i;
            }
        }
        if (run == kNoRun)
            run = n;
        if ((run < n || flush_) && !FlushRun(&run, n, flush_))
            return;
        Stop(n, 0, false);
    }

    btkUConverter& c_;
    char16_t** target_;
    const char16_t* target_end_;
    const char** source_;
    const char* const in0_; // the input as the call got it, for source positions
    const char* in_;        // the input after what step 1 handed to ICU
    const char* in_end_;
    bool flush_;
    int32_t* offsets_;
    char16_t* const t0_;
    int32_t position_;
    char16_t* d_;
    int32_t status_ = BTK_E_OK;
    uint8_t held_[kByteBufferSize] = {};
    size_t held_count_ = 0;
    bool first_ordinary_ = false;
};

int32_t btkUConverter::ToUnicode(char16_t** target, const char16_t* target_end, const char** source,
                                 const char* source_end, bool flush) {
    return ToUnicodeAt(target, target_end, source, source_end, flush, nullptr, 0);
}

int32_t btkUConverter::ToUnicodeWithOffsets(char16_t** target, const char16_t* target_end,
                                            const char** source, const char* source_end, bool flush,
                                            int32_t** offsets, int32_t* position) {
    if (offsets == nullptr || *offsets == nullptr)
        return ToUnicode(target, target_end, source, source_end, flush);
    char16_t* t0 = *target;
    const char* s0 = *source;
    int32_t status =
        ToUnicodeAt(target, target_end, source, source_end, flush, *offsets, position ? *position : 0);
    *offsets += *target - t0;
    if (position)
        *position += int32_t(*source - s0);
    return status;
}

int32_t btkUConverter::ToUnicodeAt(char16_t** target, const char16_t* target_end, const char** source,
                                   const char* source_end, bool flush, int32_t* offsets, int32_t position) {
    if (converter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    return ToUnicodeCall(*this, target, target_end, source, source_end, flush, offsets, position).Run();
}

// One from-Unicode call of a legacy encoding: the units held from the last call (state 1), then the
// source, scanned as one text. Units 0x80 and up gather in a pending run that ICU converts whole;
// symbol escapes and ASCII outside a run are written directly, one byte a unit.
class btkUConverter::FromUnicodeCall {
public:
    FromUnicodeCall(btkUConverter& c, char** target, const char* target_end, const char16_t** source,
                    const char16_t* source_end, bool flush)
        : c_(c), target_(target), target_end_(target_end), source_(source), in_(*source),
          in_end_(source_end), flush_(flush), d_(*target) {}

    int32_t Run() {
        if (c_.Plain()) {
            Icu(source_, in_end_, flush_);
        } else if (HandCarry() && Resume()) {
            Scan();
        }
        *target_ = d_;
        return status_;
    }

private:
    static constexpr size_t kNoRun = size_t(-1);

    size_t Count() const { return held_count_ + size_t(in_end_ - in_); }
    char16_t At(size_t i) const { return i < held_count_ ? held_[i] : in_[i - held_count_]; }
    const char16_t* Ptr(size_t i) const { return i < held_count_ ? held_ + i : in_ + (i - held_count_); }
    bool HeldInBuffer() const { return c_.wide_write_ > c_.wide_read_; }
    bool IcuPending() const {
        UErrorCode err = U_ZERO_ERROR;
        return ucnv_fromUCountPending(c_.converter_, &err) > 0;
    }

    bool Icu(const char16_t** s, const char16_t* e, bool last) {
        UErrorCode err = U_ZERO_ERROR;
        const UChar* u = reinterpret_cast<const UChar*>(*s);
        ucnv_fromUnicode(c_.converter_, &d_, target_end_, &u, reinterpret_cast<const UChar*>(e), nullptr, last,
                         &err);
        *s = reinterpret_cast<const char16_t*>(u);
        c_.from_full_ = err == U_BUFFER_OVERFLOW_ERROR;
        if (U_SUCCESS(err))
            return true;
        // After a refused character the source stands right after it.
        status_ = c_.from_full_ ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
        return false;
    }

    bool IcuFromNext(int32_t limit) {
        if (c_.from_state_ == 1 && HeldInBuffer()) {
            const char16_t* from = c_.wide_ + c_.wide_read_;
            const char16_t* s = from;
            const bool ok = Icu(&s, from + std::min(limit, c_.wide_write_ - c_.wide_read_), false);
            const int32_t used = int32_t(s - from);
            c_.wide_read_ += used;
            c_.from_carry_ = std::max(0, c_.from_carry_ - used);
            if (used > 0)
                c_.from_first_ordinary_ = false;
            return ok;
        }
        const char16_t* s = in_;
        const char16_t* e = in_ + std::min<ptrdiff_t>(limit, in_end_ - in_);
        const bool ok = Icu(&s, e, flush_ && e == in_end_);
        c_.from_carry_ = std::max(0, c_.from_carry_ - int32_t(s - in_));
        in_ = s;
        if (!ok)
            *source_ = in_;
        return ok;
    }

    // Step 1: the carried units go straight to ICU; a lone high surrogate that ICU holds takes the
    // next units one at a time.
    bool HandCarry() {
        if (c_.from_carry_ > 0 || c_.from_full_) {
            if (!IcuFromNext(c_.from_carry_))
                return false;
            c_.from_carry_ = 0;
        }
        while (c_.from_state_ <= 1 && IcuPending() &&
               ((c_.from_state_ == 1 && HeldInBuffer()) || in_ < in_end_)) {
            if (!IcuFromNext(1))
                return false;
        }
        return true;
    }

    bool Resume() {
        if (c_.from_state_ == 2 && Decided()) {
            if (!EmitEscape()) {
                *source_ = in_;
                return false;
            }
            TakeHeld(false);
        } else if (c_.from_state_ == 2) {
            return ContinueEscape();
        } else {
            TakeHeld(c_.from_first_ordinary_);
        }
        return true;
    }

    bool ContinueEscape() {
        const int32_t held = c_.wide_write_ - c_.wide_read_;
        const char16_t* p = in_;
        Step step = Step::More;
        while (p < in_end_ && (step = Feed(*p)) == Step::More)
            ++p;
        if (step == Step::Complete) {
            in_ = p + 1;
            if (!EmitEscape()) {
                *source_ = in_;
                return false;
            }
            c_.wide_read_ = c_.wide_write_ = 0;
            c_.from_state_ = 0;
            return true;
        }
        if (step == Step::More && !flush_) {
            *source_ = in_end_;
            return false;
        }
        c_.wide_write_ = c_.wide_read_ + held;
        TakeHeld(true);
        return true;
    }

    void TakeHeld(bool first_ordinary) {
        held_count_ = size_t(c_.wide_write_ - c_.wide_read_);
        std::copy(c_.wide_ + c_.wide_read_, c_.wide_ + c_.wide_write_, held_);
        first_ordinary_ = first_ordinary && held_count_ > 0;
        c_.wide_read_ = c_.wide_write_ = 0;
        c_.from_state_ = 0;
        c_.from_first_ordinary_ = false;
    }

    bool Decided() const {
        return std::find(c_.wide_ + c_.wide_read_, c_.wide_ + c_.wide_write_, char16_t(0x02)) !=
               c_.wide_ + c_.wide_write_;
    }

    Step Feed(char16_t u) {
        const Step step = SymbolEscapeStep(u, c_.wide_write_ - c_.wide_read_);
        if (step != Step::Broken)
            c_.wide_[c_.wide_write_++] = u;
        return step;
    }

    bool Put(uint8_t b) {
        if (d_ >= target_end_) {
            status_ = BTK_E_BUFFER_OVERFLOW;
            return false;
        }
        *d_++ = char(b);
        return true;
    }

    // The escape in the wide buffer, one byte a unit (its low 8 bits), up to its 0x02.
    bool EmitEscape() {
        while (c_.wide_read_ < c_.wide_write_) {
            const char16_t u = c_.wide_[c_.wide_read_];
            if (!Put(uint8_t(u & 0xFF)))
                return false;
            ++c_.wide_read_;
            if (u == 0x02)
                break;
        }
        return true;
    }

    void Stop(size_t i, int32_t carry, bool first_ordinary) {
        c_.wide_read_ = c_.wide_write_ = 0;
        c_.from_first_ordinary_ = false;
        if (i < held_count_) {
            std::copy(held_ + i, held_ + held_count_, c_.wide_);
            c_.wide_write_ = int32_t(held_count_ - i);
            c_.from_state_ = 1;
            c_.from_first_ordinary_ = first_ordinary;
            *source_ = in_;
        } else {
            c_.from_state_ = 0;
            *source_ = in_ + (i - held_count_);
        }
        c_.from_carry_ = carry;
    }

    bool FlushRun(size_t* run, size_t end, bool last) {
        size_t at = *run;
        *run = kNoRun;
        const size_t n = Count();
        bool held_last = false;
        if (at < held_count_) {
            const size_t stop = std::min(end, held_count_);
            held_last = last && stop == n;
            const char16_t* from = Ptr(at);
            const char16_t* s = from;
            const bool ok = Icu(&s, from + (stop - at), held_last);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, c_.from_full_ ? int32_t(stop - at) : 0, false);
                return false;
            }
        }
        if (end > at || (last && end == n && !held_last)) {
            const char16_t* from = Ptr(at);
            const char16_t* s = from;
            const bool ok = Icu(&s, from + (end - at), last);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, c_.from_full_ ? int32_t(end - at) : 0, false);
                return false;
            }
        }
        return true;
    }

    bool Escape(size_t q, size_t* next) {
        c_.from_state_ = 2;
        c_.wide_read_ = 0;
        c_.wide_write_ = 1;
        c_.wide_[0] = 0x01;
        const size_t n = Count();
        size_t j = q + 1;
        Step step = Step::More;
        while (j < n && (step = Feed(At(j))) == Step::More)
            ++j;
        if (step == Step::Complete) {
            const size_t end = j + 1;
            char* const before = d_;
            if (EmitEscape()) {
                c_.wide_read_ = c_.wide_write_ = 0;
                c_.from_state_ = 0;
                *next = end;
                return true;
            }
            if (end < held_count_) {
                // Held units follow: the escape is taken back and read again from them next time.
                d_ = before;
                Stop(q, 0, false);
                return false;
            }
            // The rest of the escape waits in the wide buffer.
            const int32_t kept = c_.wide_write_ - c_.wide_read_;
            std::copy(c_.wide_ + c_.wide_read_, c_.wide_ + c_.wide_write_, c_.wide_);
            c_.wide_read_ = 0;
            c_.wide_write_ = kept;
            *source_ = in_ + (end - held_count_);
            c_.from_carry_ = 0;
            return false;
        }
        if (step == Step::More && !flush_) {
            *source_ = in_end_;
            c_.from_carry_ = 0;
            return false;
        }
        c_.wide_read_ = c_.wide_write_ = 0;
        c_.from_state_ = 0;
        if (!Put(0x01)) {
            Stop(q, 0, true);
            return false;
        }
        *next = q + 1;
        return true;
    }

    void Scan() {
        const size_t n = Count();
        size_t run = kNoRun;
        for (size_t i = 0; i < n;) {
            const char16_t u = At(i);
            if (u >= 0x80) {
                if (run == kNoRun)
                    run = i;
                ++i;
            } else if (u == 0x01 && !(i == 0 && first_ordinary_)) {
                if (run != kNoRun && !FlushRun(&run, i, false))
                    return;
                if (!Escape(i, &i))
                    return;
            } else if (run != kNoRun) {
                ++i;
            } else {
                if (!Put(uint8_t(u)))
                    return Stop(i, 0, i == 0 && first_ordinary_);
                ++i;
            }
        }
        if (run == kNoRun)
            run = n;
        if ((run < n || flush_) && !FlushRun(&run, n, flush_))
            return;
        Stop(n, 0, false);
    }

    btkUConverter& c_;
    char** target_;
    const char* target_end_;
    const char16_t** source_;
    const char16_t* in_;
    const char16_t* in_end_;
    bool flush_;
    char* d_;
    int32_t status_ = BTK_E_OK;
    char16_t held_[kWideBufferSize] = {};
    size_t held_count_ = 0;
    bool first_ordinary_ = false;
};

int32_t btkUConverter::FromUnicode(char** target, const char* target_end, const char16_t** source,
                                   const char16_t* source_end, bool flush) {
    if (converter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    return FromUnicodeCall(*this, target, target_end, source, source_end, flush).Run();
}

int32_t btkUConverter::ConvertPivot(btkUConverter* to, char** target, const char* target_end,
                                    btkUConverter* from, const char** source, int32_t source_length,
                                    bool reset, bool flush, bool terminate) {
    char16_t pivot[kPivotUnits];
    char16_t* pivot_source = pivot;
    char16_t* pivot_target = pivot;
    return ConvertPivotWith(to, target, target_end, from, source, source_length, pivot, &pivot_source,
                            &pivot_target, pivot + kPivotUnits, reset, flush, terminate);
}

int32_t btkUConverter::ConvertPivotWith(btkUConverter* to, char** target, const char* target_end,
                                        btkUConverter* from, const char** source, int32_t source_length,
                                        char16_t* pivot_start, char16_t** pivot_source,
                                        char16_t** pivot_target, char16_t* pivot_limit, bool reset,
                                        bool flush, bool terminate) {
    if (to == nullptr || from == nullptr || !to->IsOpen() || !from->IsOpen())
        return BTK_E_NOT_INITIALIZED;
    if (pivot_start == nullptr || pivot_source == nullptr || pivot_target == nullptr ||
        pivot_limit <= pivot_start)
        return BTK_E_INVALID_ARG;
    if (reset) {
        to->Reset();
        from->Reset();
        *pivot_source = *pivot_target = pivot_start;
    }
    const char* source_end = *source + (source_length > 0 ? size_t(source_length) : std::strlen(*source));
    bool from_done = false;
    for (;;) {
        if (*pivot_source == *pivot_target)
            *pivot_source = *pivot_target = pivot_start;
        if (*pivot_target < pivot_limit) {
            int32_t s1 = from->ToUnicode(pivot_target, pivot_limit, source, source_end, flush);
            if (s1 != BTK_E_OK && s1 != BTK_E_BUFFER_OVERFLOW)
                return s1;
            from_done = s1 == BTK_E_OK;
        }
        const char16_t* ps = *pivot_source;
        // Units that the target could not take stay in the pivot for the next call.
        int32_t status = to->FromUnicode(target, target_end, &ps, *pivot_target, flush && from_done);
        *pivot_source = const_cast<char16_t*>(ps);
        if (status != BTK_E_OK)
            return status;
        if (from_done)
            break;
    }
    if (terminate && flush) {
        if (*target >= target_end)
            return BTK_E_BUFFER_OVERFLOW;
        **target = 0;
    }
    return BTK_E_OK;
}
