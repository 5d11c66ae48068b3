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
    to_ = {};
    from_ = {};
    units_read_ = units_write_ = 0;
    escape_unit_ = escape_high_ = 0;
    if (converter_)
        ucnv_reset(converter_);
}

int32_t btkUConverter::ToUnicodePending() const {
    if (to_.Held() > 0)
        return to_.Held();
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_toUCountPending(converter_, &err) : 0;
}

int32_t btkUConverter::FromUnicodePending() const {
    if (from_.Held() > 0)
        return from_.Held();
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_fromUCountPending(converter_, &err) : 0;
}

// The scan both directions share. A call's text is the units held from the last call (state 1)
// followed by its input, indexed as one: an index below `held_count_` is a held unit. Units 0x80 and
// up gather in a pending run that ICU converts whole; escapes and ASCII outside a run are written
// directly. An escape gathers in the direction's buffer as it is read, so one that a piece ends in
// waits there for the next call. Derived gives Icu, IcuPending, Feed, ResetEscape, PutOrdinary,
// Completed and FinishHeldEscape.
template <class Derived, class Unit, int32_t Size> class btkUConverter::ScanCall {
protected:
    using State = Direction<Unit, Size>;
    static constexpr size_t kNoRun = size_t(-1);

    ScanCall(State& state, const Unit** source, const Unit* source_end, bool flush)
        : st_(state), source_(source), in0_(*source), in_(*source), in_end_(source_end), flush_(flush) {}

    Derived& self() { return static_cast<Derived&>(*this); }

    // The Unicode encodings are one ICU call with the caller's flush; the others take steps 1 to 4.
    template <class Out> int32_t RunScan(bool plain, Out** target, Out*& d) {
        if (plain) {
            self().Icu(source_, in_end_, flush_, false);
        } else if (HandCarry() && self().Resume()) {
            self().Scan();
        }
        *target = d;
        return status_;
    }
    size_t Count() const { return held_count_ + size_t(in_end_ - in_); }
    Unit At(size_t i) const { return i < held_count_ ? held_[i] : in_[i - held_count_]; }
    const Unit* Ptr(size_t i) const { return i < held_count_ ? held_ + i : in_ + (i - held_count_); }
    bool HeldInBuffer() const { return st_.Held() > 0; }

    // Up to `limit` units of the held buffer (or, when it is empty, of the input) straight to ICU.
    bool IcuFromNext(int32_t limit) {
        if (st_.state == 1 && HeldInBuffer()) {
            const Unit* from = st_.buffer + st_.read;
            const Unit* s = from;
            const bool ok = self().Icu(&s, from + std::min(limit, st_.Held()), false, true);
            const int32_t used = int32_t(s - from);
            st_.read += used;
            st_.carry = std::max(0, st_.carry - used);
            if (used > 0)
                st_.first_ordinary = false;
            return ok;
        }
        const Unit* s = in_;
        const Unit* e = in_ + std::min<ptrdiff_t>(limit, in_end_ - in_);
        const bool ok = self().Icu(&s, e, flush_ && e == in_end_, false);
        st_.carry = std::max(0, st_.carry - int32_t(s - in_));
        in_ = s;
        if (!ok)
            *source_ = in_;
        return ok;
    }

    // Step 1: units the last call scanned past the point where ICU stopped go straight to ICU, and a
    // partial character that ICU holds takes the next units one at a time.
    bool HandCarry() {
        if (st_.carry > 0 || st_.full) {
            if (!IcuFromNext(st_.carry))
                return false;
            st_.carry = 0;
        }
        while (st_.state <= 1 && self().IcuPending() && ((st_.state == 1 && HeldInBuffer()) || in_ < in_end_)) {
            if (!IcuFromNext(1))
                return false;
        }
        return true;
    }

    // The buffer's units become the start of the text to scan.
    void TakeHeld(bool first_ordinary) {
        held_count_ = size_t(st_.Held());
        std::copy(st_.buffer + st_.read, st_.buffer + st_.write, held_);
        first_ordinary_ = first_ordinary && held_count_ > 0;
        st_.Clear();
        st_.state = 0;
        st_.first_ordinary = false;
    }

    bool SymbolDecided() const {
        return std::find(st_.buffer + st_.read, st_.buffer + st_.write, Unit(0x02)) != st_.buffer + st_.write;
    }

    // An escape an earlier call held, continued with this call's input; false when the call ends.
    bool ContinueEscape() {
        const int32_t held = st_.Held();
        const Unit* p = in_;
        Step step = Step::More;
        while (p < in_end_ && (step = self().Feed(*p)) == Step::More)
            ++p;
        if (step == Step::Complete) {
            in_ = p + 1;
            return self().FinishHeldEscape();
        }
        if (step == Step::More && !flush_) {
            *source_ = in_end_;
            return false;
        }
        // Not an escape: the held units are scanned again, the first as ordinary text, then the input.
        st_.write = st_.read + held;
        self().ResetEscape();
        TakeHeld(true);
        return true;
    }

    // The escape that unit q opens (the derived call has set its state and first unit), gathered
    // until it completes, breaks or the text ends.
    bool Escape(size_t q, size_t* next) {
        const size_t n = Count();
        size_t j = q + 1;
        Step step = Step::More;
        while (j < n && (step = self().Feed(At(j))) == Step::More)
            ++j;
        if (step == Step::Complete)
            return self().Completed(q, j + 1, next);
        if (step == Step::More && !flush_) {
            // Undecided: the escape waits in the buffer for the next call.
            *source_ = in_end_;
            st_.carry = 0;
            return false;
        }
        // Not an escape: its first unit is ordinary text and the scan goes back to the one after it.
        st_.Clear();
        self().ResetEscape();
        st_.state = 0;
        if (!self().PutOrdinary(q)) {
            Stop(q, 0, true);
            return false;
        }
        *next = q + 1;
        return true;
    }

    // After a complete escape from q to before `end` was emitted (`done`) or not fully: the scan goes
    // on after it; or one that held units follow is taken back (the target `d` back to `before`) and
    // read again from them next time; else its rest waits in the buffer.
    template <class Out> bool AfterEscape(bool done, size_t q, size_t end, size_t* next, Out*& d, Out* before) {
        if (done) {
            st_.Clear();
            self().ResetEscape();
            st_.state = 0;
            *next = end;
            return true;
        }
        if (end < held_count_) {
            d = before;
            self().ResetEscape();
            Stop(q, 0, false);
            return false;
        }
        const int32_t kept = st_.Held();
        std::copy(st_.buffer + st_.read, st_.buffer + st_.write, st_.buffer);
        st_.read = 0;
        st_.write = kept;
        *source_ = in_ + (end - held_count_);
        st_.carry = 0;
        return false;
    }

    // The call ends at index i: held units from i on wait in the buffer (state 1), or the input goes on
    // from i. `carry` units from i on were scanned into a run that ICU did not take.
    void Stop(size_t i, int32_t carry, bool first_ordinary) {
        st_.Clear();
        st_.first_ordinary = false;
        if (i < held_count_) {
            std::copy(held_ + i, held_ + held_count_, st_.buffer);
            st_.write = int32_t(held_count_ - i);
            st_.state = 1;
            st_.first_ordinary = first_ordinary;
            *source_ = in_;
        } else {
            st_.state = 0;
            *source_ = in_ + (i - held_count_);
        }
        st_.carry = carry;
    }

    // Hands the run [*run, end) to ICU, its held part first; on failure the call stops where ICU
    // stopped, and after a full target the run's units past that point are the carry.
    bool FlushRun(size_t* run, size_t end, bool last) {
        size_t at = *run;
        *run = kNoRun;
        const size_t n = Count();
        bool held_last = false;
        if (at < held_count_) {
            const size_t stop = std::min(end, held_count_);
            held_last = last && stop == n;
            const Unit* from = Ptr(at);
            const Unit* s = from;
            const bool ok = self().Icu(&s, from + (stop - at), held_last, true);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, st_.full ? int32_t(stop - at) : 0, false);
                return false;
            }
        }
        if (end > at || (last && end == n && !held_last)) {
            const Unit* from = Ptr(at);
            const Unit* s = from;
            const bool ok = self().Icu(&s, from + (end - at), last, false);
            at += size_t(s - from);
            if (!ok) {
                Stop(at, st_.full ? int32_t(end - at) : 0, false);
                return false;
            }
        }
        return true;
    }

    // Step 4: the pending run (or nothing, to flush) goes to ICU with the caller's flush.
    void ScanEnd(size_t run) {
        const size_t n = Count();
        if (run == kNoRun)
            run = n;
        if ((run < n || flush_) && !FlushRun(&run, n, flush_))
            return;
        Stop(n, 0, false);
    }

    State& st_;
    const Unit** source_;
    const Unit* const in0_; // the input as the call got it
    const Unit* in_;        // the input after what step 1 handed to ICU
    const Unit* in_end_;
    bool flush_;
    int32_t status_ = BTK_E_OK;
    Unit held_[Size] = {};
    size_t held_count_ = 0;
    bool first_ordinary_ = false;
};

// One to-Unicode call of a legacy encoding: euro bytes, symbol escapes and Unicode escapes.
class btkUConverter::ToUnicodeCall : public ScanCall<ToUnicodeCall, char, btkUConverter::kByteBufferSize> {
    friend class ScanCall<ToUnicodeCall, char, btkUConverter::kByteBufferSize>;

public:
    ToUnicodeCall(btkUConverter& c, char16_t** target, const char16_t* target_end, const char** source,
                  const char* source_end, bool flush, int32_t* offsets, int32_t position)
        : ScanCall(c.to_, source, source_end, flush), c_(c), target_(target), target_end_(target_end),
          offsets_(offsets), t0_(*target), position_(position), d_(*target) {}

    int32_t Run() { return RunScan(c_.Plain(), target_, d_); }

private:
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
        st_.full = err == U_BUFFER_OVERFLOW_ERROR;
        if (U_SUCCESS(err))
            return true;
        status_ = st_.full ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
        return false;
    }

    // Step 2: what the last call left in the buffers; false when the call ends there.
    bool Resume() {
        if (st_.state == 3 && !HeldInBuffer()) {
            if (!EmitUnits(-1)) {
                *source_ = in_;
                return false;
            }
            ResetEscape();
            TakeHeld(false);
        } else if (st_.state == 2 && SymbolDecided()) {
            if (!EmitSymbol(-1)) {
                *source_ = in_;
                return false;
            }
            TakeHeld(false);
        } else if (st_.state == 2 || st_.state == 3) {
            return ContinueEscape();
        } else {
            TakeHeld(st_.first_ordinary);
        }
        return true;
    }

    // Its units come from bytes an earlier call held: they have no source position.
    bool FinishHeldEscape() {
        size_t next = 0;
        return Completed(0, 0, &next, -1);
    }

    void ResetEscape() {
        c_.units_read_ = c_.units_write_ = 0;
        c_.escape_unit_ = c_.escape_high_ = 0;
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

    bool PutOrdinary(size_t i) { return Put(uint8_t(At(i)), PosOf(i)); }

    // A decided symbol escape from the byte buffer, one unit a byte, up to its 0x02.
    bool EmitSymbol(int32_t pos) {
        while (st_.read < st_.write) {
            const uint8_t b = uint8_t(st_.buffer[st_.read]);
            if (!Put(b, pos))
                return false;
            ++st_.read;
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
    Step Feed(char c) {
        const uint8_t b = uint8_t(c);
        const int32_t gathered = st_.Held();
        const Step step = st_.state == 2 ? SymbolEscapeStep(b, gathered) : UnicodeEscapeStep(b, gathered);
        if (step != Step::Broken)
            st_.buffer[st_.write++] = c;
        return step;
    }

    // "=%%%", then triplets, each decoded into the unit buffer as it completes, then "%=" directly
    // after the last one. The byte buffer bounds the escape at 24 triplets.
    Step UnicodeEscapeStep(uint8_t b, int32_t gathered) {
        static const char kOpen[] = "=%%%";
        if (gathered < 4)
            return b == uint8_t(kOpen[gathered]) ? Step::More : Step::Broken;
        const int32_t k = (gathered - 4) % 3;
        if (k == 1 && st_.buffer[st_.read + gathered - 1] == '%') {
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
    // Unicode escape as its units.
    bool Completed(size_t q, size_t end, size_t* next) { return Completed(q, end, next, PosOf(q)); }
    bool Completed(size_t q, size_t end, size_t* next, int32_t pos) {
        char16_t* const before = d_;
        bool done;
        if (st_.state == 2) {
            done = EmitSymbol(pos);
        } else {
            st_.Clear();
            done = EmitUnits(pos);
        }
        return AfterEscape(done, q, end, next, d_, before);
    }

    // Steps 3 and 4.
    void Scan() {
        const size_t n = Count();
        size_t run = kNoRun;
        for (size_t i = 0; i < n;) {
            const uint8_t b = uint8_t(At(i));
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
                ResetEscape();
                st_.state = b == 0x01 ? 2 : 3;
                st_.Clear();
                st_.buffer[st_.write++] = char(b);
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
        ScanEnd(run);
    }

    btkUConverter& c_;
    char16_t** target_;
    const char16_t* target_end_;
    int32_t* offsets_;
    char16_t* const t0_;
    int32_t position_;
    char16_t* d_;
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

// One from-Unicode call of a legacy encoding: symbol escapes, one byte a unit.
class btkUConverter::FromUnicodeCall
    : public ScanCall<FromUnicodeCall, char16_t, btkUConverter::kWideBufferSize> {
    friend class ScanCall<FromUnicodeCall, char16_t, btkUConverter::kWideBufferSize>;

public:
    FromUnicodeCall(btkUConverter& c, char** target, const char* target_end, const char16_t** source,
                    const char16_t* source_end, bool flush)
        : ScanCall(c.from_, source, source_end, flush), c_(c), target_(target), target_end_(target_end),
          d_(*target) {}

    int32_t Run() { return RunScan(c_.Plain(), target_, d_); }

private:
    bool IcuPending() const {
        UErrorCode err = U_ZERO_ERROR;
        return ucnv_fromUCountPending(c_.converter_, &err) > 0;
    }

    bool Icu(const char16_t** s, const char16_t* e, bool last, bool) {
        UErrorCode err = U_ZERO_ERROR;
        const UChar* u = reinterpret_cast<const UChar*>(*s);
        ucnv_fromUnicode(c_.converter_, &d_, target_end_, &u, reinterpret_cast<const UChar*>(e), nullptr, last,
                         &err);
        *s = reinterpret_cast<const char16_t*>(u);
        st_.full = err == U_BUFFER_OVERFLOW_ERROR;
        if (U_SUCCESS(err))
            return true;
        // After a refused character the source stands right after it.
        status_ = st_.full ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
        return false;
    }

    bool Resume() {
        if (st_.state == 2 && SymbolDecided()) {
            if (!EmitEscape()) {
                *source_ = in_;
                return false;
            }
            TakeHeld(false);
        } else if (st_.state == 2) {
            return ContinueEscape();
        } else {
            TakeHeld(st_.first_ordinary);
        }
        return true;
    }

    bool FinishHeldEscape() {
        if (!EmitEscape()) {
            *source_ = in_;
            return false;
        }
        st_.Clear();
        st_.state = 0;
        return true;
    }

    void ResetEscape() {}

    Step Feed(char16_t u) {
        const Step step = SymbolEscapeStep(u, st_.Held());
        if (step != Step::Broken)
            st_.buffer[st_.write++] = u;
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

    bool PutOrdinary(size_t i) { return Put(uint8_t(At(i))); }

    // The escape in the wide buffer, one byte a unit (its low 8 bits), up to its 0x02.
    bool EmitEscape() {
        while (st_.read < st_.write) {
            const char16_t u = st_.buffer[st_.read];
            if (!Put(uint8_t(u & 0xFF)))
                return false;
            ++st_.read;
            if (u == 0x02)
                break;
        }
        return true;
    }

    bool Completed(size_t q, size_t end, size_t* next) {
        char* const before = d_;
        const bool done = EmitEscape();
        return AfterEscape(done, q, end, next, d_, before);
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
                st_.state = 2;
                st_.Clear();
                st_.buffer[st_.write++] = u;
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
        ScanEnd(run);
    }

    btkUConverter& c_;
    char** target_;
    const char* target_end_;
    char* d_;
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
