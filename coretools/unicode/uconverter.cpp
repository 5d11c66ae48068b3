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

// offsets (may be null) runs parallel to the target; each unit gets position plus the offset of its
// source byte in this call's input, or -1 for units that come from bytes held over from an earlier call.
int32_t btkUConverter::ToUnicodeAt(char16_t** target, const char16_t* target_end, const char** source,
                                   const char* source_end, bool flush, int32_t* offsets, int32_t position) {
    if (converter_ == nullptr)
        return BTK_E_NOT_INITIALIZED;
    char16_t* const t0 = *target;
    auto mark_held = [&](char16_t* from, char16_t* to) {
        if (offsets)
            std::fill(offsets + (from - t0), offsets + (to - t0), -1);
    };
    int32_t status = BTK_E_OK;
    if (!out_units_.empty()) {
        size_t n = std::min(out_units_.size(), size_t(target_end - *target));
        std::memcpy(*target, out_units_.data(), sizeof(char16_t) * n);
        mark_held(*target, *target + n);
        *target += n;
        out_units_.erase(0, n);
        if (!out_units_.empty())
            return BTK_E_BUFFER_OVERFLOW;
    }
    {
        char16_t* before = *target;
        bool drained = DrainToUnicode(target, target_end, &status);
        mark_held(before, *target);
        if (!drained)
            return status;
    }
    if (Plain()) {
        UErrorCode err = U_ZERO_ERROR;
        char16_t* before = *target;
        int32_t* off = offsets ? offsets + (before - t0) : nullptr;
        UChar* t = reinterpret_cast<UChar*>(*target);
        ucnv_toUnicode(converter_, &t, reinterpret_cast<const UChar*>(target_end), source, source_end, off,
                       flush, &err);
        *target = reinterpret_cast<char16_t*>(t);
        if (off) {
            for (int32_t* o = off; o < off + (*target - before); ++o)
                *o = *o < 0 ? -1 : *o + position;
        }
        to_overflow_ = err == U_BUFFER_OVERFLOW_ERROR;
        return btk_icu_status_to_status(err);
    }
    // The bytes held from the last call come first.
    std::string work = held_bytes_;
    size_t held = work.size();
    work.append(*source, size_t(source_end - *source));
    const char* w = work.data();
    const char* we = w + work.size();
    const char* p = w;
    const char* run = nullptr;
    char16_t* d = *target;
    bool full = false;
    bool undecided = false;
    // Hands the pending run to ICU; false when the target filled (p then stands where ICU stopped).
    // The position of a byte of the work text; bytes held from an earlier call have none.
    auto source_position = [&](const char* at) {
        size_t i = size_t(at - w);
        return i < held ? -1 : position + int32_t(i - held);
    };
    auto flush_run = [&](bool last) {
        const char* src = run ? run : p;
        const char* src0 = src;
        char16_t* start = d;
        int32_t* off = offsets ? offsets + (d - t0) : nullptr;
        UErrorCode err = U_ZERO_ERROR;
        UChar* t = reinterpret_cast<UChar*>(d);
        ucnv_toUnicode(converter_, &t, reinterpret_cast<const UChar*>(target_end), &src, p, off, last, &err);
        d = reinterpret_cast<char16_t*>(t);
        if (off) {
            for (int32_t* o = off; o < off + (d - start); ++o)
                *o = *o < 0 ? -1 : source_position(src0 + *o);
        }
        FixUnits(start, d);
        run = nullptr;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            to_overflow_ = true;
            p = src;
            return false;
        }
        if (U_FAILURE(err))
            status = btk_icu_status_to_status(err);
        return bool(U_SUCCESS(err));
    };
    // Puts units; what does not fit waits for the next call.
    auto put = [&](const char16_t* u, int32_t n) {
        int32_t fit = std::min<int32_t>(n, int32_t(target_end - d));
        std::memcpy(d, u, sizeof(char16_t) * size_t(fit));
        if (offsets)
            std::fill(offsets + (d - t0), offsets + (d - t0) + fit, source_position(p));
        d += fit;
        out_units_.assign(u + fit, size_t(n - fit));
        return fit == n;
    };
    while (p < we) {
        uint8_t b = uint8_t(*p);
        if ((euro1_ && b == euro1_) || (euro2_ && b == euro2_)) {
            if (run && !flush_run(false)) {
                full = true;
                break;
            }
            const char16_t euro = 0x20AC;
            bool ok = put(&euro, 1);
            ++p;
            if (!ok) {
                full = true;
                break;
            }
            continue;
        }
        if (b >= 0x80) {
            if (!run)
                run = p;
            ++p;
            continue;
        }
        if (b == 0x01 || b == '=') {
            if (run && !flush_run(false)) {
                full = true;
                break;
            }
            if (b == '=') {
                UErrorCode err = U_ZERO_ERROR;
                if (ucnv_toUCountPending(converter_, &err) > 0) {
                    // A partial character waits in ICU: the '=' is its continuation.
                    run = p++;
                    continue;
                }
            }
            int32_t len = 0, count = 0;
            char16_t units[kStreamTriplets];
            Decision dec =
                b == 0x01 ? SymbolEscapeAt(p, we, &len) : UnicodeEscapeAt(p, we, &len, units, &count);
            if (dec == Decision::Undecided && !flush) {
                undecided = true;
                break;
            }
            if (dec == Decision::Escape) {
                bool ok;
                if (b == 0x01) {
                    char16_t esc[kStreamEscapeChars + 2];
                    for (int32_t i = 0; i < len; ++i)
                        esc[i] = uint8_t(p[i]);
                    ok = put(esc, len);
                } else {
                    RepairUnits(units, count);
                    ok = put(units, count);
                }
                p += len;
                if (!ok) {
                    full = true;
                    break;
                }
                continue;
            }
            const char16_t c = b;
            bool ok = put(&c, 1);
            ++p;
            if (!ok) {
                full = true;
                break;
            }
            continue;
        }
        if (run) {
            ++p;
            continue;
        }
        const char16_t c = b;
        bool ok = put(&c, 1);
        ++p;
        if (!ok) {
            full = true;
            break;
        }
    }
    if (!full && !undecided && status == BTK_E_OK) {
        if (!flush_run(flush))
            full = true;
    } else if (undecided && run && !flush_run(false)) {
        full = true;
        undecided = false;
    }
    *target = d;
    size_t consumed = size_t(p - w);
    if (undecided) {
        held_bytes_.assign(p, size_t(we - p));
        *source = source_end;
    } else if (consumed < held) {
        held_bytes_.erase(0, consumed);
    } else {
        held_bytes_.clear();
        *source += consumed - held;
    }
    if (full)
        return BTK_E_BUFFER_OVERFLOW;
    return status;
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
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            from_overflow_ = true;
            p = reinterpret_cast<const char16_t*>(src);
            return false;
        }
        if (U_FAILURE(err))
            status = btk_icu_status_to_status(err);
        return bool(U_SUCCESS(err));
    };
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
                full = true;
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
    if (!full && !undecided && status == BTK_E_OK) {
        if (!flush_run(flush))
            full = true;
    } else if (undecided && run && !flush_run(false)) {
        full = true;
        undecided = false;
    }
    *target = d;
    size_t consumed = size_t(p - w);
    if (undecided) {
        held_units_.assign(p, size_t(we - p));
        *source = source_end;
    } else if (consumed < held) {
        held_units_.erase(0, consumed);
    } else {
        held_units_.clear();
        *source += consumed - held;
    }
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
