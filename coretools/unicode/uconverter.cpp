#include "coretools/unicode/uconverter.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/escapes.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstring>

namespace {

// In a stream a symbol escape holds at most 16 characters.
constexpr int32_t kStreamEscapeChars = 16;
// Unicode escapes longer than this are not decoded by a stream (bounded by its byte buffer).
constexpr int32_t kStreamTriplets = 24;

enum class Decision { Escape, NotEscape, Undecided };

template <class Unit> Decision SymbolEscapeAt(const Unit* s, const Unit* e, int32_t* len) {
    int32_t i = 1;
    while (s + i < e) {
        uint32_t c = s[i];
        if (c == 0x02) {
            *len = i + 1;
            return Decision::Escape;
        }
        if (c < 0x20 || c > 0x9F || i > kStreamEscapeChars)
            return Decision::NotEscape;
        ++i;
    }
    return i > kStreamEscapeChars + 1 ? Decision::NotEscape : Decision::Undecided;
}

// The end of a scan, shared by both directions: the pending run goes to ICU with the caller's
// flush; before an undecided escape without it. A failed hand-over asks for more room only when ICU
// stopped on a full target (the status is still OK); any other failure is the call's status.
template <class FlushRun>
void FlushScanAtEnd(bool* full, bool* undecided, bool has_run, const int32_t& status, bool flush,
                    FlushRun flush_run) {
    if (!*full && !*undecided && status == BTK_E_OK) {
        if (!flush_run(flush))
            *full = status == BTK_E_OK;
    } else if (*undecided && has_run && !flush_run(false)) {
        *full = status == BTK_E_OK;
        *undecided = false;
    }
}

// The source advances by what the scan of held + source took; an undecided escape is held for the
// next call, and held units the scan did not reach stay held.
template <class Text, class Unit>
void KeepUnscannedText(Text* held_text, const Unit* w, const Unit* p, const Unit* we, size_t held,
                       bool undecided, const Unit** source, const Unit* source_end) {
    size_t consumed = size_t(p - w);
    if (undecided) {
        held_text->assign(p, size_t(we - p));
        *source = source_end;
    } else if (consumed < held) {
        held_text->erase(0, consumed);
    } else {
        held_text->clear();
        *source += consumed - held;
    }
}

// A Unicode escape at s ('=' first): its length and units when it closes directly after its triplets.
Decision UnicodeEscapeAt(const char* s, const char* e, int32_t* len, char16_t* units, int32_t* count) {
    static const char kOpen[] = "=%%%";
    int32_t i = 0;
    for (; i < 4; ++i) {
        if (s + i >= e)
            return Decision::Undecided;
        if (s[i] != kOpen[i])
            return Decision::NotEscape;
    }
    int32_t n = 0;
    for (;;) {
        if (s + i >= e)
            return Decision::Undecided;
        if (s[i] == '%') {
            if (s + i + 1 >= e)
                return Decision::Undecided;
            if (s[i + 1] != '=' || n == 0)
                return Decision::NotEscape;
            *len = i + 2;
            *count = n;
            return Decision::Escape;
        }
        if (n == kStreamTriplets)
            return Decision::NotEscape;
        int32_t sym[3];
        for (int32_t k = 0; k < 3; ++k) {
            if (s + i + k >= e)
                return Decision::Undecided;
            uint8_t c = uint8_t(s[i + k]);
            sym[k] = c < 0x80 ? btk_uescape_symbol(c) : -1;
            if (sym[k] < 0 || (k > 0 && sym[k] > 31))
                return Decision::NotEscape;
        }
        units[n++] = char16_t((sym[0] << 10) | (sym[1] << 5) | sym[2]);
        i += 3;
    }
}

// Units of a stream escape that are not valid UTF-16 (or that would be ASCII) become U+FFFD.
void RepairUnits(char16_t* u, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        bool high = (u[i] & 0xFC00) == 0xD800, low = (u[i] & 0xFC00) == 0xDC00;
        if (high && i + 1 < n && (u[i + 1] & 0xFC00) == 0xDC00) {
            ++i;
            continue;
        }
        if (high || low || u[i] < 0x80)
            u[i] = 0xFFFD;
    }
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

void btkUConverter::Reset() {
    held_bytes_.clear();
    held_units_.clear();
    out_units_.clear();
    out_bytes_.clear();
    to_overflow_ = from_overflow_ = false;
    if (converter_)
        ucnv_reset(converter_);
}

int32_t btkUConverter::ToUnicodePending() const {
    if (!held_bytes_.empty())
        return int32_t(held_bytes_.size());
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_toUCountPending(converter_, &err) : 0;
}

int32_t btkUConverter::FromUnicodePending() const {
    if (!held_units_.empty())
        return int32_t(held_units_.size());
    UErrorCode err = U_ZERO_ERROR;
    return converter_ ? ucnv_fromUCountPending(converter_, &err) : 0;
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

// Gives out what ICU still holds from an earlier call that stopped on a full target.
bool btkUConverter::DrainToUnicode(char16_t** target, const char16_t* target_end, int32_t* status) {
    if (!to_overflow_)
        return true;
    UErrorCode err = U_ZERO_ERROR;
    const char* none = "";
    char16_t* start = *target;
    UChar* t = reinterpret_cast<UChar*>(*target);
    ucnv_toUnicode(converter_, &t, reinterpret_cast<const UChar*>(target_end), &none, none, nullptr, false,
                   &err);
    *target = reinterpret_cast<char16_t*>(t);
    FixUnits(start, *target);
    to_overflow_ = err == U_BUFFER_OVERFLOW_ERROR;
    *status = to_overflow_ ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
    return !to_overflow_ && U_SUCCESS(err);
}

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

// One to-Unicode call: the target and source it advances and the offsets (may be null) that run
// parallel to the target from where the call began. Each unit's offset is the running position plus
// the offset of its source byte in this call's input, or -1 for units that come from bytes held over
// from an earlier call. The steps: what earlier calls left (held units, then ICU's held output), then
// the conversion: for the Unicode encodings one ICU call; for the others a scan of the bytes held
// from the last call followed by this call's input (the work text), in which bytes 0x80 and up
// gather in a pending run that ICU converts whole, while euro bytes, escapes and ASCII are written
// directly; at the end the pending run goes to ICU and what was left undecided is held.
class btkUConverter::ToUnicodeCall {
public:
    ToUnicodeCall(btkUConverter& self, char16_t** target, const char16_t* target_end, const char** source,
                  const char* source_end, bool flush, int32_t* offsets, int32_t position)
        : self_(self), target_(target), target_end_(target_end), source_(source), source_end_(source_end),
          flush_(flush), offsets_(offsets), t0_(*target), position_(position) {}

    int32_t Run() {
        if (!EmitHeldUnits())
            return BTK_E_BUFFER_OVERFLOW;
        if (!DrainIcu())
            return status_;
        if (self_.Plain())
            return ConvertPlain();
        return ScanLegacy();
    }

private:
    int32_t* OffsetsAt(const char16_t* unit) const { return offsets_ ? offsets_ + (unit - t0_) : nullptr; }

    void MarkHeld(const char16_t* from, const char16_t* to) const {
        if (offsets_)
            std::fill(OffsetsAt(from), OffsetsAt(to), -1);
    }

    // Units of a decided escape that did not fit the last call's target come first.
    bool EmitHeldUnits() {
        std::u16string& units = self_.out_units_;
        if (units.empty())
            return true;
        size_t n = std::min(units.size(), size_t(target_end_ - *target_));
        std::memcpy(*target_, units.data(), sizeof(char16_t) * n);
        MarkHeld(*target_, *target_ + n);
        *target_ += n;
        units.erase(0, n);
        return units.empty();
    }

    // Then what ICU still holds from a call that stopped on a full target.
    bool DrainIcu() {
        char16_t* before = *target_;
        bool drained = self_.DrainToUnicode(target_, target_end_, &status_);
        MarkHeld(before, *target_);
        return drained;
    }

    // The Unicode encodings: a plain ICU call with the caller's flush.
    int32_t ConvertPlain() {
        UErrorCode err = U_ZERO_ERROR;
        char16_t* before = *target_;
        int32_t* off = OffsetsAt(before);
        UChar* t = reinterpret_cast<UChar*>(*target_);
        ucnv_toUnicode(self_.converter_, &t, reinterpret_cast<const UChar*>(target_end_), source_,
                       source_end_, off, flush_, &err);
        *target_ = reinterpret_cast<char16_t*>(t);
        if (off) {
            for (int32_t* o = off; o < off + (*target_ - before); ++o)
                *o = *o < 0 ? -1 : *o + position_;
        }
        self_.to_overflow_ = err == U_BUFFER_OVERFLOW_ERROR;
        return btk_icu_status_to_status(err);
    }

    int32_t ScanLegacy() {
        // The bytes held from the last call come first.
        work_ = self_.held_bytes_;
        held_ = work_.size();
        work_.append(*source_, size_t(source_end_ - *source_));
        w_ = work_.data();
        we_ = w_ + work_.size();
        p_ = w_;
        d_ = *target_;
        while (p_ < we_ && !full_ && !undecided_ && status_ == BTK_E_OK)
            ScanByte();
        FlushAtEnd();
        *target_ = d_;
        KeepUnscanned();
        if (full_)
            return BTK_E_BUFFER_OVERFLOW;
        return status_;
    }

    // One byte of the work text, or the escape it opens.
    void ScanByte() {
        uint8_t b = uint8_t(*p_);
        if ((self_.euro1_ && b == self_.euro1_) || (self_.euro2_ && b == self_.euro2_)) {
            EuroByte();
        } else if (b >= 0x80) {
            if (!run_)
                run_ = p_;
            ++p_;
        } else if (b == 0x01 || b == '=') {
            EscapeStart(b);
        } else if (run_) {
            ++p_;
        } else {
            PutByte(b);
        }
    }

    // A euro byte ends the pending run and stands for U+20AC.
    void EuroByte() {
        if (run_ && !FlushRun(false)) {
            full_ = Overflowed();
            return;
        }
        const char16_t euro = 0x20AC;
        bool ok = Put(&euro, 1);
        ++p_;
        full_ = !ok;
    }

    // 0x01 may open a symbol escape and '=' a Unicode escape; either ends the pending run.
    void EscapeStart(uint8_t b) {
        if (run_ && !FlushRun(false)) {
            full_ = Overflowed();
            return;
        }
        if (b == '=') {
            UErrorCode err = U_ZERO_ERROR;
            if (ucnv_toUCountPending(self_.converter_, &err) > 0) {
                // A partial character waits in ICU: the '=' is its continuation.
                run_ = p_++;
                return;
            }
        }
        int32_t len = 0, count = 0;
        char16_t units[kStreamTriplets];
        Decision dec =
            b == 0x01 ? SymbolEscapeAt(p_, we_, &len) : UnicodeEscapeAt(p_, we_, &len, units, &count);
        if (dec == Decision::Undecided && !flush_) {
            undecided_ = true;
        } else if (dec == Decision::Escape) {
            EmitEscape(b, len, units, count);
        } else {
            PutByte(b);
        }
    }

    // A complete escape: a symbol escape unchanged, one unit a byte; a Unicode escape as its units.
    void EmitEscape(uint8_t b, int32_t len, char16_t* units, int32_t count) {
        bool ok;
        if (b == 0x01) {
            char16_t esc[kStreamEscapeChars + 2];
            for (int32_t i = 0; i < len; ++i)
                esc[i] = uint8_t(p_[i]);
            ok = Put(esc, len);
        } else {
            RepairUnits(units, count);
            ok = Put(units, count);
        }
        p_ += len;
        full_ = !ok;
    }

    // An ASCII byte outside a run is its own unit.
    void PutByte(uint8_t b) {
        const char16_t c = b;
        bool ok = Put(&c, 1);
        ++p_;
        full_ = !ok;
    }

    void FlushAtEnd() {
        FlushScanAtEnd(&full_, &undecided_, run_ != nullptr, status_, flush_,
                       [this](bool last) { return FlushRun(last); });
    }

    // A failed hand-over of the pending run asks for more room only when ICU stopped on a full target;
    // any other failure is the call's status.
    bool Overflowed() const { return status_ == BTK_E_OK; }

    void KeepUnscanned() {
        KeepUnscannedText(&self_.held_bytes_, w_, p_, we_, held_, undecided_, source_, source_end_);
    }

    // The position of a byte of the work text; bytes held from an earlier call have none.
    int32_t SourcePosition(const char* at) const {
        size_t i = size_t(at - w_);
        return i < held_ ? -1 : position_ + int32_t(i - held_);
    }

    // Hands the pending run to ICU; false when the target filled (the scan then stands where ICU
    // stopped) or ICU failed.
    bool FlushRun(bool last) {
        const char* src = run_ ? run_ : p_;
        const char* src0 = src;
        char16_t* start = d_;
        int32_t* off = OffsetsAt(d_);
        UErrorCode err = U_ZERO_ERROR;
        UChar* t = reinterpret_cast<UChar*>(d_);
        ucnv_toUnicode(self_.converter_, &t, reinterpret_cast<const UChar*>(target_end_), &src, p_, off, last,
                       &err);
        d_ = reinterpret_cast<char16_t*>(t);
        if (off) {
            for (int32_t* o = off; o < off + (d_ - start); ++o)
                *o = *o < 0 ? -1 : SourcePosition(src0 + *o);
        }
        self_.FixUnits(start, d_);
        run_ = nullptr;
        if (U_SUCCESS(err))
            return true;
        // The scan stands where ICU stopped.
        p_ = src;
        if (err == U_BUFFER_OVERFLOW_ERROR)
            self_.to_overflow_ = true;
        else
            status_ = btk_icu_status_to_status(err);
        return false;
    }

    // Puts units; what does not fit waits for the next call.
    bool Put(const char16_t* u, int32_t n) {
        int32_t fit = std::min<int32_t>(n, int32_t(target_end_ - d_));
        std::memcpy(d_, u, sizeof(char16_t) * size_t(fit));
        if (offsets_)
            std::fill(OffsetsAt(d_), OffsetsAt(d_) + fit, SourcePosition(p_));
        d_ += fit;
        self_.out_units_.assign(u + fit, size_t(n - fit));
        return fit == n;
    }

    btkUConverter& self_;
    char16_t** target_;
    const char16_t* target_end_;
    const char** source_;
    const char* source_end_;
    bool flush_;
    int32_t* offsets_;
    char16_t* const t0_;
    int32_t position_;
    int32_t status_ = BTK_E_OK;
    // The scan of the work text: the text, how many of its bytes an earlier call held, its end, the
    // current byte, the start of the pending run (null when none) and the next unit of the target.
    std::string work_;
    size_t held_ = 0;
    const char* w_ = nullptr;
    const char* we_ = nullptr;
    const char* p_ = nullptr;
    const char* run_ = nullptr;
    char16_t* d_ = nullptr;
    bool full_ = false;
    bool undecided_ = false;
};

int32_t btkUConverter::ToUnicodeAt(char16_t** target, const char16_t* target_end, const char** source,
                                   const char* source_end, bool flush, int32_t* offsets, int32_t position) {
    if (converter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    return ToUnicodeCall(*this, target, target_end, source, source_end, flush, offsets, position).Run();
}

bool btkUConverter::DrainFromUnicode(char** target, const char* target_end, int32_t* status) {
    if (!from_overflow_)
        return true;
    UErrorCode err = U_ZERO_ERROR;
    const UChar* none = reinterpret_cast<const UChar*>(u"");
    ucnv_fromUnicode(converter_, target, target_end, &none, none, nullptr, false, &err);
    from_overflow_ = err == U_BUFFER_OVERFLOW_ERROR;
    *status = from_overflow_ ? BTK_E_BUFFER_OVERFLOW : btk_icu_status_to_status(err);
    return !from_overflow_ && U_SUCCESS(err);
}

int32_t btkUConverter::FromUnicode(char** target, const char* target_end, const char16_t** source,
                                   const char16_t* source_end, bool flush) {
    if (converter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    int32_t status = BTK_E_OK;
    if (!out_bytes_.empty()) {
        size_t n = std::min(out_bytes_.size(), size_t(target_end - *target));
        std::memcpy(*target, out_bytes_.data(), n);
        *target += n;
        out_bytes_.erase(0, n);
        if (!out_bytes_.empty())
            return BTK_E_BUFFER_OVERFLOW;
    }
    if (!DrainFromUnicode(target, target_end, &status))
        return status;
    if (Plain()) {
        UErrorCode err = U_ZERO_ERROR;
        const UChar* s = reinterpret_cast<const UChar*>(*source);
        ucnv_fromUnicode(converter_, target, target_end, &s, reinterpret_cast<const UChar*>(source_end),
                         nullptr, flush, &err);
        *source = reinterpret_cast<const char16_t*>(s);
        from_overflow_ = err == U_BUFFER_OVERFLOW_ERROR;
        return btk_icu_status_to_status(err);
    }
    std::u16string work = held_units_;
    size_t held = work.size();
    work.append(*source, size_t(source_end - *source));
    const char16_t* w = work.data();
    const char16_t* we = w + work.size();
    const char16_t* p = w;
    const char16_t* run = nullptr;
    char* d = *target;
    bool full = false, undecided = false;
    auto flush_run = [&](bool last) {
        const UChar* src = reinterpret_cast<const UChar*>(run ? run : p);
        UErrorCode err = U_ZERO_ERROR;
        ucnv_fromUnicode(converter_, &d, target_end, &src, reinterpret_cast<const UChar*>(p), nullptr, last,
                         &err);
        run = nullptr;
        if (U_SUCCESS(err))
            return true;
        // The scan stands where ICU stopped: after a full target, or after the character it refused.
        p = reinterpret_cast<const char16_t*>(src);
        if (err == U_BUFFER_OVERFLOW_ERROR)
            from_overflow_ = true;
        else
            status = btk_icu_status_to_status(err);
        return false;
    };
    // Only a full target asks the caller for more room; any other failure is the call's status.
    auto overflowed = [&] { return status == BTK_E_OK; };
    while (p < we) {
        uint32_t u = *p;
        if (u >= 0x80) {
            if (!run)
                run = p;
            ++p;
            continue;
        }
        if (u == 0x01) {
            if (run && !flush_run(false)) {
                full = overflowed();
                break;
            }
            int32_t len = 0;
            Decision dec = SymbolEscapeAt(p, we, &len);
            if (dec == Decision::Undecided && !flush) {
                undecided = true;
                break;
            }
            if (dec != Decision::Escape)
                len = 1;
            int32_t fit = std::min<int32_t>(len, int32_t(target_end - d));
            for (int32_t i = 0; i < len; ++i) {
                if (i < fit)
                    *d++ = char(p[i] & 0xFF);
                else
                    out_bytes_.push_back(char(p[i] & 0xFF));
            }
            p += len;
            if (fit < len) {
                full = true;
                break;
            }
            continue;
        }
        if (run) {
            ++p;
            continue;
        }
        if (d >= target_end) {
            full = true;
            break;
        }
        *d++ = char(u);
        ++p;
    }
    FlushScanAtEnd(&full, &undecided, run != nullptr, status, flush, flush_run);
    *target = d;
    KeepUnscannedText(&held_units_, w, p, we, held, undecided, source, source_end);
    if (full)
        return BTK_E_BUFFER_OVERFLOW;
    return status;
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
