// The printf engine: a table-driven conversion parser, argument slots fetched in position order,
// and a writer that pads the number formatters' results. One template serves the stream, narrow
// buffer and wide buffer instances.
#include "basictk/rtlcore/srcwrappers/printf.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/numfmt.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/utf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <memory>
#include <type_traits>

using namespace btk::fmt;

namespace {

// Shares one flag word with the size, class and padding bits, so its value must stay clear of all
// of them.
constexpr uint32_t kPath = 0x4000; // %pf/%pd: narrow path text
// Bounds records and argument positions alike. Blocks sizes its pointer table from it, and every
// position written before a '$' is checked against it.
constexpr int kMaxPositions = 1024;
// Largest width or precision accepted. A larger one, written or taken from an argument, ends the
// format.
constexpr int kMaxField = 32767;
constexpr int kStringBuffer = 512;
constexpr const char* kAbortFile = "basictk/rtlcore/srcwrappers/btkprintf";
constexpr int kAbortLine = 1828;

// The environment is read at the first call and the answer kept, so a later change of the variable
// has no effect. Only its presence counts: an empty value also turns strict mode on.
bool strict_mode() {
    static const bool strict = std::getenv("BTK_USE_STRICT_PRINTF") != nullptr;
    return strict;
}

// Parser character classes for codes 0-127.
enum CharClass : uint8_t { kZero, kDigit, kDollar, kSize, kConv, kDot, kStar, kFlag, kOther };

// Maps a character to its column in kTable. The parser rejects codes of 128 and above before the
// lookup, so the table needs no entry for them.
struct ClassTable {
    uint8_t cls[128];
    constexpr ClassTable() : cls() {
        for (int i = 0; i < 128; ++i)
            cls[i] = kOther;
        // '0' has a class of its own because it is a flag before a width, yet an ordinary digit
        // after a '.'.
        cls[static_cast<int>('0')] = kZero;
        for (int i = '1'; i <= '9'; ++i)
            cls[i] = kDigit;
        cls[static_cast<int>('$')] = kDollar;
        for (char c : {'I', 'L', 'N', 'P', 'U', 'h', 'j', 'l', 't', 'w', 'z'})
            cls[static_cast<int>(c)] = kSize;
        for (char c : {'C', 'D', 'E', 'F', 'G', 'O', 'S', 'X', 'c', 'd',
                       'e', 'f', 'g', 'i', 'n', 'o', 'p', 's', 'u', 'x'})
            cls[static_cast<int>(c)] = kConv;
        cls[static_cast<int>('.')] = kDot;
        cls[static_cast<int>('*')] = kStar;
        for (char c : {' ', '#', '+', '-'})
            cls[static_cast<int>(c)] = kFlag;
    }
};
constexpr ClassTable kFormatClasses;

enum Action : uint8_t {
    X,        // invalid
    Eat,      // consume
    Flag,     // a flag character
    Num,      // read a number
    Index,    // n$
    WSize,    // width, then size
    WConv,    // width, then conversion
    WDot,     // width, then '.'
    Size,     // size modifier
    Conv,     // conversion
    StarW,    // sequential * width
    StarWDot, // sequential * width, then '.'
    StarWN,   // *n$ width
    StarP,    // sequential .* precision
    StarPN,   // .*n$ precision
    Prec,     // precision digits
};

// One parser step: what to do with the current character, and the row to continue in.
struct Transition {
    Action act;
    uint8_t next;
};

// The accepting state has no row in kTable, so parse must return on reaching it. The 14 in the
// table stands only beside X, where parse returns before it could be used as a row.
constexpr int kDone = 13;
// Rows are states, and columns follow the order of CharClass, so the two must change together.
// "%-8.3f" runs: '-' Flag to 1, "8" Num to 12, '.' WDot to 5, "3" Prec to 8, 'f' Conv to 13. A
// first number leads to row 2, where '$' may follow. After a flag or an n$ it leads to row 12,
// which can only be a width.
constexpr Transition kTable[13][9] = {
    // '0'        '1'-'9'     '$'         size        conv         '.'          '*'        flag       other
    {{Flag, 1}, {Num, 2}, {X, 14}, {Size, 4}, {Conv, 13}, {Eat, 5}, {Eat, 6}, {Flag, 1}, {X, 14}},
    {{Flag, 1}, {Num, 12}, {X, 14}, {Size, 4}, {Conv, 13}, {Eat, 5}, {Eat, 6}, {Flag, 1}, {X, 14}},
    {{X, 14}, {X, 14}, {Index, 11}, {WSize, 4}, {WConv, 13}, {WDot, 5}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {X, 14}, {X, 14}, {Size, 4}, {Conv, 13}, {Eat, 5}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {X, 14}, {X, 14}, {X, 14}, {Conv, 13}, {X, 14}, {X, 14}, {X, 14}, {X, 14}},
    {{Prec, 8}, {Prec, 8}, {X, 14}, {Size, 4}, {Conv, 13}, {X, 14}, {Eat, 7}, {Prec, 8}, {X, 14}},
    {{X, 14}, {Num, 9}, {X, 14}, {StarW, 3}, {StarW, 3}, {StarWDot, 5}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {Num, 10}, {X, 14}, {StarP, 8}, {StarP, 8}, {X, 14}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {X, 14}, {X, 14}, {Size, 4}, {Conv, 13}, {X, 14}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {X, 14}, {StarWN, 3}, {X, 14}, {X, 14}, {X, 14}, {X, 14}, {X, 14}, {X, 14}},
    {{X, 14}, {X, 14}, {StarPN, 8}, {X, 14}, {X, 14}, {X, 14}, {X, 14}, {X, 14}, {X, 14}},
    {{Flag, 1}, {Num, 12}, {X, 14}, {Size, 4}, {Conv, 13}, {Eat, 5}, {Eat, 6}, {Flag, 1}, {X, 14}},
    {{X, 14}, {X, 14}, {X, 14}, {WSize, 4}, {WConv, 13}, {WDot, 5}, {X, 14}, {X, 14}, {X, 14}},
};

constexpr uint32_t kAllClasses =
    kClassString | kClassChar | kClassInt | kClassFloat | kClassPercent | kClassCount;

// One argument position. type holds the flags of the conversion that named it, or 0 while none
// has, and it decides both how va_arg reads the position and which union member is then valid.
struct Slot {
    uint32_t type;
    union {
        uint64_t u;
        double d;
        const void* p;
    };
};

template <class C> struct Record {
    // start is the '%' and end the character after the conversion. The text between one record's
    // end and the next one's start is the literal text to copy.
    const C* start;
    const C* end;
    char conv;
    // 0, ' ' or '+' as asked for by the flags.
    char sign;
    // 0-based position of the value. It stays -1 for a sequential conversion until bind assigns
    // the next position.
    int arg;
    // Highest 1-based position that must be fetched before the record can be written. A purely
    // sequential record keeps 0, since its arguments are read while it is parsed.
    int highest;
    int width;
    int prec;
    int width_arg; // 1-based position of a deferred width, 0 when resolved
    int prec_arg;  // the same for the precision
    int base;
    uint32_t flags;
};

// Storage in blocks of eight: the first blocks live in the object, later ones in the room the engine
// takes on its own stack for the format at hand.
template <class T, int InlineBlocks> class Blocks {
    // The adopted room is raw stack memory in which no constructor or destructor runs, so only
    // trivial types may live there.
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr int kInline = InlineBlocks * 8;
    // Entry 21 is block 2, place 5. There is no bounds check: ensure must have succeeded for at
    // least i + 1 entries.
    T& operator[](int i) { return blocks_[i >> 3][i & 7]; }
    // Room for `count` (a multiple of eight) further entries, valid for the engine's run.
    void adopt(T* room, int count) {
        room_ = room;
        room_blocks_ = count / 8;
    }
    // Makes entries 0 to count-1 usable, and fails beyond kMaxPositions or the adopted room.
    // Blocks do not move once linked, so a reference to an entry stays good while the table grows.
    // New entries are uninitialised, and the caller has to set them.
    bool ensure(int count) {
        if (count > kMaxPositions)
            return false;
        while (have_ * 8 < count) {
            if (have_ < InlineBlocks) {
                blocks_[have_] = inline_[have_];
            } else if (have_ - InlineBlocks < room_blocks_) {
                blocks_[have_] = room_ + (have_ - InlineBlocks) * 8;
            } else {
                return false;
            }
            ++have_;
        }
        return true;
    }

private:
    T inline_[InlineBlocks][8];
    // Points into inline_ of this same object once ensure has run, so a copied object would still
    // refer to the original's storage.
    T* blocks_[kMaxPositions / 8];
    T* room_ = nullptr;
    int room_blocks_ = 0;
    int have_ = 0;
};

// Adds neighbouring bits in pairs, then fours, then eights, then both bytes. 0xFFFF becomes
// 0xAAAA, 0x4444, 0x0808 and at last 16, which is why the final mask needs five bits.
int bits_set16(unsigned x) {
    x -= (x >> 1) & 0x5555u;
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

// The '%' signs of a narrow format and whether it has a '$', sixteen bytes a step over aligned
// blocks: a block never crosses a page, and the bytes past the NUL are not counted.
__attribute__((no_sanitize("address", "thread"))) void count_marks(const char* format, int& percents,
                                                                   bool& dollar) {
    // Rounds the start down to a 16-byte boundary, as the aligned load requires. The bytes before
    // the format are masked out: an offset of 3 gives a valid mask of 0xFFF8.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(format) & 15;
    const char* block = format - offset;
    const __m128i zero = _mm_setzero_si128();
    const __m128i percent = _mm_set1_epi8('%');
    const __m128i dollar_sign = _mm_set1_epi8('$');
    unsigned valid = 0xFFFFu << offset & 0xFFFFu;
    for (;;) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & valid;
        unsigned pm = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, percent))) & valid;
        unsigned dm = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dollar_sign))) & valid;
        if (ends != 0) {
            // Isolates the lowest NUL bit and keeps the places below it. With ends 0x0120 the
            // lowest bit is 0x20, so before is 0x1F and only the first five bytes count.
            const unsigned before = (ends & (0u - ends)) - 1;
            pm &= before;
            dm &= before;
        }
        // Adds to the caller's value, which therefore has to start at 0.
        percents += bits_set16(pm);
        dollar = dollar || dm != 0;
        if (ends != 0)
            return;
        valid = 0xFFFFu;
        block += 16;
    }
}

// Entries beyond the inline blocks that a format can ask for, rounded up to blocks of eight: every
// record starts at a '%', and a conversion names at most three positions in turn (width, precision,
// value) or a position of its own written before a '$'.
template <class C> void storage_demand(const C* format, int& records, int& slots) {
    // Both results are upper bounds, and "%%" even counts twice. Nine '%' signs without a '$' give
    // 16 records and, from 27 positions, 32 slots.
    int percents = 0, highest = 0;
    if constexpr (sizeof(C) == 1) {
        // Without a '$' only the conversions count.
        bool dollar = false;
        count_marks(format, percents, dollar);
        if (!dollar) {
            records = (std::min(percents, kMaxPositions) + 7) / 8 * 8;
            slots = (std::min(3 * std::min(percents, kMaxPositions), kMaxPositions) + 7) / 8 * 8;
            return;
        }
        percents = 0; // the walk below counts them again with the positions
    }
    for (const C* p = format; *p; ++p) {
        if (*p == '%') {
            ++percents;
        } else if (*p >= '0' && *p <= '9') {
            int n = 0;
            while (*p >= '0' && *p <= '9') {
                // Stops growing once above kMaxPositions, so a long run of digits cannot overflow:
                // 99999 stays at 9999, and blocks() caps it later.
                n = n > kMaxPositions ? n : n * 10 + (*p - '0');
                ++p;
            }
            if (*p == '$')
                highest = std::max(highest, n);
            // Steps back because the loop advances again. Without it the character after the
            // digits would be skipped, and that may be a '%' or the terminating NUL.
            --p;
        }
    }
    auto blocks = [](int n) { return (std::min(n, kMaxPositions) + 7) / 8 * 8; };
    records = blocks(percents);
    slots = blocks(std::max(3 * std::min(percents, kMaxPositions), highest));
}

// Length in units of C. A negative limit means the text must be terminated; otherwise reading
// stops at the limit, so a precision allows text without a NUL.
template <class C> size_t text_length(const C* s, int limit) {
    if constexpr (sizeof(C) == 1)
        return limit < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(limit));
    size_t n = 0;
    if (limit < 0) {
        while (s[n])
            ++n;
    } else {
        while (n < static_cast<size_t>(limit) && s[n])
            ++n;
    }
    return n;
}

// Output into a caller buffer; stores up to the last place before the terminator and counts on.
template <class C> struct BufferOut {
    C* base;
    C* pos;
    // Places left, not counting the one kept for the terminator. It is 0 for a counting call, so
    // nothing is then stored through pos.
    size_t room;
    long long count = 0;

    // count grows by the full length even when little or nothing fits, which gives the caller the
    // untruncated length. With room 3 and n 5, three units are stored and count rises by 5.
    void put(const C* s, size_t n) {
        count += static_cast<long long>(n);
        const size_t k = n < room ? n : room;
        if (k) {
            // memmove rather than memcpy, because a string argument may lie in the output buffer
            // itself.
            std::memmove(pos, s, k * sizeof(C));
            pos += k;
            room -= k;
        }
    }
    void fill(C c, int n) {
        if (n <= 0)
            return;
        count += n;
        size_t k = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
        room -= k;
        while (k--)
            *pos++ = c;
    }
    // True when a string argument is the output buffer and text has already been stored there, so
    // the argument's original content is gone.
    bool holds(const void* p) const { return p == base && pos != base; }
    // Terminates the text at the current position, so that an argument equal to the buffer reads
    // as what has been written so far. pos can be written here because room leaves out the
    // terminator's place.
    void cut_here() {
        if (base)
            *pos = 0;
    }
};

constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr char kZeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};

// Output through a sink's write operation; padding goes in pieces of sixteen.
struct StreamOut {
    void* sink;
    const btk_io_ops* ops;
    long long count = 0;

    // Empty pieces are dropped, so the sink is not called for zero bytes.
    void put(const char* s, size_t n) {
        if (n) {
            ops->write(sink, s, static_cast<int>(n));
            count += static_cast<long long>(n);
        }
    }
    // Knows two padding characters: '0' selects the zeros, and anything else gives spaces. A gap
    // of 20 goes out as 16 and then 4.
    void fill(char c, int n) {
        const char* run = c == '0' ? kZeros : kSpaces;
        while (n > 0) {
            const int k = n < 16 ? n : 16;
            ops->write(sink, run, k);
            count += k;
            n -= k;
        }
    }
    bool holds(const void*) const { return false; }
    void cut_here() {}
};

// Expects p on the modifier's first character and leaves it on the conversion. Bits are only
// added: allowed stays 0 when a conversion has no modifier, and conversion() takes that as "no
// restriction".
template <class C> void parse_size(const C*& p, uint32_t& flags, uint32_t& allowed) {
    const C c = *p++;
    uint32_t bits = 0, ok = kClassInt;
    switch (c) {
    case 'h':
        if (*p == 'h') {
            ++p;
            bits = kSizeChar;
        } else {
            bits = kSizeShort;
        }
        break;
    case 'l':
        if (*p == 'l') {
            ++p;
            bits = kSize64;
            ok = kClassInt | kClassFloat | kClassCount;
        } else {
            bits = kSizeLong;
            ok = kAllClasses;
        }
        break;
    case 'L':
        bits = kSize64;
        ok = kClassInt | kClassFloat | kClassCount;
        break;
    case 'j':
        bits = kSize64;
        break;
    case 't':
    case 'z':
        bits = kSizeLong;
        break;
    case 'w':
        bits = kSizeLong;
        ok = kClassString | kClassChar;
        break;
    // "I64", "I32", "I16" and "I8" set a size. A bare 'I' adds no size bits, so the integer keeps
    // its default size, as it does with "I32".
    case 'I':
        if (*p == '8') {
            ++p;
            bits = kSizeChar;
        } else if (*p == '1') {
            if (*++p == '6') {
                ++p;
                bits = kSizeShort;
            }
        } else if (*p == '3') {
            if (*++p == '2')
                ++p;
        } else if (*p == '6') {
            if (*++p == '4') {
                ++p;
                bits = kSize64;
            }
        }
        break;
    case 'N':
    case 'P':
        bits = c == 'N' ? kEncN : kEncP;
        ok = kClassString;
        // The encoding bit stays, and a following 'l' or 'w' adds the wide size to it.
        if (*p == 'l' || *p == 'w') {
            ++p;
            bits |= kSizeLong;
        }
        break;
    default: // 'U'
        ok = kClassString;
        bits = kEncU8;
        if (*p == '8') {
            ++p;
        } else if (*p == '1' || *p == '3') {
            const C lead = *p++;
            if (*p == (lead == '1' ? '6' : '2')) {
                ++p;
                bits = lead == '1' ? kEncU16 : kEncU32;
                ok = kClassString | kClassChar;
            } else {
                bits = 0;
                ok = kClassInt;
            }
        } else if (*p == 'l' || *p == 'w') {
            ++p;
            bits = kEncU16;
            ok = kClassString | kClassChar;
        }
        break;
    }
    flags |= bits;
    allowed |= ok;
}

// Drives one format from start to end. scan_literal finds the next '%', parse turns the conversion
// into a record and binds it to slots, and write_ready writes records in format order. Arguments
// can only be read in position order, so a record that names a later position waits, and so do all
// records after it. For "%2$d %1$d" the first record waits for position 2, which is fetched at the
// end, and then both are written. Failures end the output early, but the count reached so far is
// kept.
template <class C, class Out> class Engine {
public:
    Engine(Out& out, const char* name, bool allow_count)
        : out_(out), name_(name), allow_count_(allow_count) {}

    void run(const C* format, va_list* ap) {
        // Formats with many conversions get their further blocks in this frame, not on the heap.
        int records = 0, slots = 0;
        storage_demand(format, records, slots);
        if (records > records_.kInline) {
            const int extra = records - records_.kInline;
            // The allocation has to stand in run itself: in a helper function the room would be
            // gone on return, while the tables use it until run ends.
            records_.adopt(static_cast<Record<C>*>(__builtin_alloca(sizeof(Record<C>) * extra)), extra);
        }
        if (slots > slots_.kInline) {
            const int extra = slots - slots_.kInline;
            slots_.adopt(static_cast<Slot*>(__builtin_alloca(sizeof(Slot) * extra)), extra);
        }
        ap_ = ap;
        const C* p = format;
        // Literal text is not copied while scanning. pending_ marks where the unwritten text
        // begins, and it goes out with the next record or at the end.
        pending_ = format;
        for (;;) {
            p = scan_literal(p);
            if (*p == 0)
                break;
            // More waiting records or argument positions than the tables hold end the format
            // as a malformed conversion does.
            Record<C>* r = new_record(p);
            if (!r || !parse(*r, p + 1)) {
                // What was complete still goes out, but neither the bad conversion nor the text
                // just before it does. "ab%d!%y" with 5 gives "ab5".
                report("invalid format specification");
                write_ready();
                return;
            }
            p = r->end;
            // Only the first waiting record matters, because output keeps format order. parse has
            // just added a record, so entry 0 is valid here.
            if (records_[0].highest <= fetched_) {
                if (!write_ready())
                    return;
            }
        }
        // The remaining named positions are read in order, including gaps that no conversion used,
        // and then every waiting record has its arguments.
        if (!fetch_up_to(named_) || !write_ready())
            return;
        out_.put(pending_, static_cast<size_t>(p - pending_));
    }

private:
    Out& out_;
    const char* name_;
    bool allow_count_;
    va_list* ap_ = nullptr;
    const C* pending_ = nullptr;
    // Positions already read from the argument list. Reading is strictly in order, so every slot
    // below this holds a value and none above it does.
    int fetched_ = 0;
    // Slots whose type has been initialised; at least as many as fetched_.
    int named_ = 0;
    int waiting_ = 0;
    Blocks<Slot, 2> slots_;
    Blocks<Record<C>, 1> records_;

    void report(const char* message, bool force = false) { pfAbortLow(name_, message, force); }

    // Returns the next '%' or the NUL. The narrow form steps over whole UTF-8 characters and
    // reports a malformed one, then goes on one byte later. The bytes themselves are copied
    // unchanged.
    const C* scan_literal(const C* p) {
        if constexpr (sizeof(C) == 1) {
            for (;;) {
                const unsigned char b = static_cast<unsigned char>(*p);
                if (b == 0 || b == '%')
                    return p;
                if (b < 0x80) {
                    ++p;
                    continue;
                }
                char32_t cp;
                const int len = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(p), 4, &cp);
                if (len < 0) {
                    report("invalid multibyte character sequence");
                    ++p;
                } else {
                    p += len;
                }
            }
        } else {
            while (*p && *p != '%')
                ++p;
            return p;
        }
    }

    // NULL when the waiting records fill the table.
    Record<C>* new_record(const C* start) {
        if (!records_.ensure(waiting_ + 1))
            return nullptr;
        Record<C>& r = records_[waiting_];
        r = Record<C>{};
        r.start = start;
        r.arg = -1;
        r.prec = -1;
        return &r;
    }

    bool ensure_slots(int count) {
        if (!slots_.ensure(count))
            return false;
        // Type 0 marks a position as not named yet. Storage from Blocks is uninitialised, so this
        // has to happen before any slot is examined.
        while (named_ < count)
            slots_[named_++].type = 0;
        return true;
    }

    // Reads the next argument with the type recorded for the slot, so the type must be set first.
    // A gap position with type 0 takes the last branch and is read as a 32-bit value.
    void fetch(Slot& s) {
        const uint32_t cls = s.type & kClassMask;
        if (cls == kClassFloat) {
            s.d = va_arg(*ap_, double);
        } else if (cls == kClassString || cls == kClassCount) {
            s.p = va_arg(*ap_, const void*);
        } else if (cls == kClassInt && is_wide_int(s.type)) {
            s.u = va_arg(*ap_, uint64_t);
        } else {
            const unsigned v = va_arg(*ap_, unsigned);
            // Characters arrive promoted to int, so the extra bits are cut: a char of -1 becomes
            // 0xFF.
            if (cls == kClassChar)
                s.u = (s.type & kSizeLong) ? (v & 0xFFFF) : (v & 0xFF);
            else
                s.u = v;
        }
    }

    bool fetch_up_to(int count) {
        while (fetched_ < count)
            fetch(slots_[fetched_++]);
        return true;
    }

    // Takes the next position now as a 32-bit integer (sequential '*').
    bool take_star(int* value) {
        if (!ensure_slots(fetched_ + 1))
            return false;
        Slot& s = slots_[fetched_];
        if (s.type != 0 && s.type != kClassInt)
            report("incorrect type of argument for variable width or precision");
        s.type = kClassInt;
        fetch(s);
        ++fetched_;
        *value = static_cast<int32_t>(s.u);
        return true;
    }

    // A negative width from an argument means left alignment with its absolute value: -12 gives
    // kLeft and 12. The long long parameter lets even INT_MIN be negated without overflow.
    static bool set_width(Record<C>& r, long long w) {
        if (w < 0) {
            r.flags |= kLeft;
            w = -w;
        }
        if (w > kMaxField)
            return false;
        r.width = static_cast<int>(w);
        return true;
    }

    // A negative precision counts as not given, which -1 stands for throughout the engine.
    static bool set_prec(Record<C>& r, long long v) {
        if (v > kMaxField)
            return false;
        r.prec = v < 0 ? -1 : static_cast<int>(v);
        return true;
    }

    // Positional width or precision: used now when fetched, deferred otherwise.
    bool star_positional(Record<C>& r, long long n, bool width) {
        if (n < 1 || n > kMaxPositions || !ensure_slots(static_cast<int>(n)))
            return false;
        Slot& s = slots_[n - 1];
        // The position has already been read, so its value is used at once, taking the low 32
        // bits. Otherwise only the type is recorded, and write_record resolves the number. In
        // "%1$*2$d" the value is read first and the record waits for position 2.
        if (n - 1 < fetched_) {
            if ((s.type & kClassMask) != kClassInt || is_wide_int(s.type))
                report("incorrect type of argument for variable width or precision");
            const int32_t v = static_cast<int32_t>(s.u);
            return width ? set_width(r, v) : set_prec(r, v);
        }
        s.type = kClassInt;
        if (width)
            r.width_arg = static_cast<int>(n);
        else
            r.prec_arg = static_cast<int>(n);
        if (r.highest < n)
            r.highest = static_cast<int>(n);
        return true;
    }

    static long long read_number(const C*& p) {
        long long n = 0;
        while (*p >= '0' && *p <= '9') {
            // Growth stops above INT_MAX, so n cannot overflow, and the value is still too large
            // for the checks on widths, precisions and positions. The rest of the digits are
            // consumed all the same.
            if (n <= INT_MAX)
                n = n * 10 + (*p - '0');
            ++p;
        }
        return n;
    }

    // The conversion character at p; returns false for %n when it is not allowed.
    bool conversion(Record<C>& r, const C*& p) {
        const C c = *p++;
        uint32_t cls;
        r.conv = static_cast<char>(c);
        switch (c) {
        case 'd':
        case 'i':
            cls = kClassInt | kSigned;
            r.base = 10;
            break;
        case 'D':
            cls = kClassInt | kSigned | kSizeLong;
            r.base = 10;
            r.conv = 'd';
            break;
        case 'u':
            cls = kClassInt;
            r.base = 10;
            r.sign = 0;
            break;
        case 'o':
        case 'O':
            cls = kClassInt | (c == 'O' ? uint32_t{kSizeLong} : 0u);
            r.base = 8;
            r.sign = 0;
            r.conv = 'o';
            break;
        case 'x':
        case 'X':
            cls = kClassInt;
            r.base = 16;
            r.sign = 0;
            break;
        case 'p':
            // One character of look-ahead, so "%pd" is a path and not a pointer followed by the
            // letter d.
            if (*p == 'f' || *p == 'd') {
                ++p;
                cls = kClassString | kPath;
                r.conv = 's';
            } else {
                // kPrefix makes pad_and_put write "0x" in front and count it in the width.
                cls = kClassInt | kSizeLong | kPrefix;
                r.base = 16;
                r.sign = 0;
                r.conv = 'x';
            }
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
            cls = kClassFloat;
            if (r.prec < 0)
                r.prec = 6;
            break;
        case 'g':
        case 'G':
            cls = kClassFloat;
            // As in C, a precision of 0 counts as 1 for the g forms, because it means significant
            // digits.
            if (r.prec < 0)
                r.prec = 6;
            else if (r.prec == 0)
                r.prec = 1;
            break;
        case 'c':
        case 'C':
        case 's':
        case 'S':
            cls = (c == 'c' || c == 'C') ? kClassChar : kClassString;
            // A wide argument with l or w; otherwise the upper-case form names the other width than
            // the instance's own (narrow in a narrow format, wide in a wide one).
            if (!(r.flags & kSizeLong)) {
                const bool upper = c == 'C' || c == 'S';
                const bool wide = (r.flags & kSizeShort) ? false : (upper != (sizeof(C) == 2));
                if (wide)
                    cls |= kSizeLong;
            }
            r.conv = (c == 'C') ? 'c' : (c == 'S') ? 's' : static_cast<char>(c);
            break;
        default: // 'n'
            if (!allow_count_)
                return false;
            cls = kClassCount;
            break;
        }
        // A '+' or space flag has no meaning for text, characters or counts.
        if ((cls & kClassMask) != kClassInt && (cls & kClassMask) != kClassFloat)
            r.sign = 0;
        // Until here the class bits hold the classes the modifier allows. They are then replaced
        // by the conversion's own class, so they must be saved first.
        const uint32_t allowed = r.flags & kClassMask;
        r.flags = (r.flags & ~kClassMask) | cls;
        if (allowed && !(allowed & cls & kClassMask))
            report("invalid modifier and specifier combination");
        return true;
    }

    // False when the next position is beyond the slot table.
    bool bind(Record<C>& r) {
        if (r.arg < 0 || r.arg == fetched_) {
            const int pos = fetched_;
            if (!ensure_slots(pos + 1))
                return false;
            Slot& s = slots_[pos];
            if (pos < named_ && s.type != 0 && (s.type & kClassMask) != (r.flags & kClassMask) && r.arg < 0)
                report("redefinition of specifier");
            s.type = r.flags;
            fetch(s);
            ++fetched_;
            r.arg = pos;
        } else if (r.arg > fetched_) {
            // Fixes how fetch will read this position once the ones before it have been read.
            slots_[r.arg].type = r.flags;
        } else if ((slots_[r.arg].type & kClassMask) != (r.flags & kClassMask)) {
            report("redefinition of specifier");
        }
        return true;
    }

    // Parses the conversion after the '%' at r.start; false when it is invalid.
    bool parse(Record<C>& r, const C* p) {
        if (*p == '%') {
            // "%%" takes no argument. It is still a record, so it keeps its place behind records
            // that wait.
            r.flags = kClassPercent;
            r.end = p + 1;
            ++waiting_;
            return true;
        }
        int state = 0;
        long long number = 0;
        uint32_t allowed = 0;
        for (;;) {
            const C ch = *p;
            // The format ended inside a conversion, or the character has no class. A negative char
            // turns into a huge unsigned value, so this also keeps the table index in range.
            if (ch == 0 || static_cast<uint32_t>(ch) >= 128)
                return false;
            const Transition t = kTable[state][kFormatClasses.cls[static_cast<uint32_t>(ch)]];
            switch (t.act) {
            case X:
                return false;
            case Eat:
                ++p;
                break;
            case Flag:
                if (ch == ' ') {
                    // '+' wins over ' ' in either order: a space is only noted when no sign is
                    // set, while '+' overwrites it.
                    if (!r.sign)
                        r.sign = ' ';
                } else if (ch == '+') {
                    r.sign = '+';
                } else if (ch == '-') {
                    r.flags |= kLeft;
                } else if (ch == '#') {
                    r.flags |= kAlt;
                } else {
                    r.flags |= kZeroPad;
                }
                ++p;
                break;
            case Num:
                // Only stores the number. The next character decides whether it was a position
                // (Index) or a width (the W actions).
                number = read_number(p);
                break;
            case Index:
                ++p;
                // Positions are 1-based, so "0$" is invalid. The slots up to this position are
                // made ready here, and bind relies on that.
                if (number < 1 || number > kMaxPositions || !ensure_slots(static_cast<int>(number)))
                    return false;
                r.arg = static_cast<int>(number - 1);
                if (r.highest < number)
                    r.highest = static_cast<int>(number);
                break;
            case WSize:
            case WConv:
            case WDot:
                // The width is stored before the conversion is handled, since WConv also finishes
                // the record in this step.
                if (!set_width(r, number))
                    return false;
                if (t.act == WSize)
                    parse_size(p, r.flags, allowed);
                else if (t.act == WConv) {
                    if (!finish_conversion(r, p, allowed))
                        return false;
                } else
                    ++p;
                break;
            case Size:
                parse_size(p, r.flags, allowed);
                break;
            case Conv:
                if (!finish_conversion(r, p, allowed))
                    return false;
                break;
            case StarW:
            case StarWDot: {
                // The size or conversion character is not consumed for StarW, so the next state
                // sees it again. Only StarWDot steps over its '.'.
                int v;
                if (!take_star(&v) || !set_width(r, v))
                    return false;
                if (t.act == StarWDot)
                    ++p;
                break;
            }
            case StarWN:
                ++p;
                if (!star_positional(r, number, true))
                    return false;
                break;
            case StarP: {
                int v;
                if (!take_star(&v) || !set_prec(r, v))
                    return false;
                break;
            }
            case StarPN:
                ++p;
                if (!star_positional(r, number, false))
                    return false;
                break;
            case Prec:
                if (ch == '#' || ch == ' ') {
                    break;
                } else if (ch == '-') {
                    ++p;
                    if (*p >= '0' && *p <= '9') {
                        r.flags |= kLeft;
                        if (!set_prec(r, read_number(p)))
                            return false;
                    }
                } else if (ch == '+') {
                    ++p;
                    read_number(p);
                } else if (!set_prec(r, read_number(p))) {
                    return false;
                }
                break;
            }
            // Reached only when the action succeeded; every failure has already returned.
            state = t.next;
            if (state == kDone) {
                r.end = p;
                ++waiting_;
                return true;
            }
        }
    }

    bool finish_conversion(Record<C>& r, const C*& p, uint32_t allowed) {
        r.flags |= allowed ? allowed : 0;
        if (!conversion(r, p))
            return false;
        // Must precede bind, which gives sequential records an arg too. Those are read on the spot
        // and need no entry in highest.
        if (r.arg >= 0 && r.highest < r.arg + 1)
            r.highest = r.arg + 1;
        return bind(r);
    }

    // Writes the waiting records whose arguments are there; false when formatting must stop.
    bool write_ready() {
        int i = 0;
        for (; i < waiting_; ++i) {
            Record<C>& r = records_[i];
            // Later records may be ready, but writing them now would break the order of the
            // output.
            if (r.highest > fetched_)
                break;
            if (!write_record(r)) {
                waiting_ = 0;
                return false;
            }
            pending_ = r.end;
        }
        if (i == waiting_) {
            waiting_ = 0;
        } else if (i > 0) {
            // Moves the records still waiting to the front, because run looks at entry 0 and
            // new_record appends at waiting_.
            for (int k = i; k < waiting_; ++k)
                records_[k - i] = records_[k];
            waiting_ -= i;
        }
        return true;
    }

    // The literal text before a record goes out only once the record is known to be written.
    void put_literal(const Record<C>& r) {
        out_.put(pending_, static_cast<size_t>(r.start - pending_));
        pending_ = r.start;
    }

    void pad_and_put(const Record<C>& r, uint32_t flags, char sign, int min_digits, const C* text,
                     size_t len) {
        put_literal(r);
        // body is the digit count including leading zeros from the precision. With width 8, sign
        // '-', min_digits 5 and text "42", body is 5, v is 6 and gap is 2, which gives two spaces,
        // '-', three zeros and "42".
        const size_t body = len > static_cast<size_t>(min_digits > 0 ? min_digits : 0)
                                ? len
                                : static_cast<size_t>(min_digits);
        const long long v = static_cast<long long>(body) + (sign ? 1 : (flags & kPrefix) ? 2 : 0);
        const int gap = r.width > v ? static_cast<int>(r.width - v) : 0;
        const bool left = (flags & kLeft) != 0;
        // Order matters from here on: spaces go before the sign or prefix, but zeros go after it,
        // so that "-0042" does not come out as "00-42". Left alignment overrides zero padding.
        if (!left && !(flags & kZeroPad))
            out_.fill(' ', gap);
        if (sign) {
            const C s = static_cast<C>(sign);
            out_.put(&s, 1);
        } else if (flags & kPrefix) {
            const C pre[2] = {'0', static_cast<C>(r.conv == 'X' ? 'X' : 'x')};
            out_.put(pre, 2);
        }
        if (!left && (flags & kZeroPad))
            out_.fill('0', gap);
        if (min_digits > 0 && static_cast<size_t>(min_digits) > len)
            out_.fill('0', static_cast<int>(min_digits - len));
        out_.put(text, len);
        if (left)
            out_.fill(' ', gap);
    }

    void store_count(const Slot& s, uint32_t flags) {
        // The count includes output that did not fit. "hello%n" stores 5 even when the buffer
        // takes only three characters.
        const long long n = out_.count;
        if (!s.p)
            return;
        if (is_wide_int(flags))
            *static_cast<long long*>(const_cast<void*>(s.p)) = n;
        else if (flags & kSizeShort)
            *static_cast<short*>(const_cast<void*>(s.p)) = static_cast<short>(n);
        else if (flags & kSizeChar)
            *static_cast<signed char*>(const_cast<void*>(s.p)) = static_cast<signed char>(n);
        else
            *static_cast<int*>(const_cast<void*>(s.p)) = static_cast<int>(n);
    }

    bool write_record(Record<C>& r) {
        // By now every position up to r.highest has been read, so deferred widths and precisions
        // can be taken from their slots. They pass the same limits as written ones.
        if (r.width_arg && !set_width(r, static_cast<int32_t>(slots_[r.width_arg - 1].u)))
            return false;
        if (r.prec_arg && !set_prec(r, static_cast<int32_t>(slots_[r.prec_arg - 1].u)))
            return false;
        r.width_arg = r.prec_arg = 0;
        const uint32_t cls = r.flags & kClassMask;
        if (cls == kClassPercent) {
            const C pct = '%';
            pad_and_put(r, r.flags, 0, 0, &pct, 1);
            return true;
        }
        const Slot& s = slots_[r.arg];
        // A position fetched as a number cannot be followed as a pointer.
        const uint32_t fetched_as = s.type & kClassMask;
        if ((cls == kClassString || cls == kClassCount) && fetched_as != kClassString &&
            fetched_as != kClassCount) {
            report("invalid format specification");
            return false;
        }
        if (cls == kClassCount) {
            // The text before the conversion must be written first, or the stored count would
            // leave it out.
            put_literal(r);
            store_count(s, r.flags);
            return true;
        }
        if (cls == kClassInt || cls == kClassFloat) {
            NumConv nc;
            nc.conv = r.conv;
            nc.sign = r.sign;
            nc.prec = r.prec;
            nc.base = r.base;
            nc.flags = r.flags;
            if (cls == kClassInt) {
                C work[72];
                C* end = work + 72;
                nc.bits = s.u;
                // end goes in as the end of work and comes back as the start of the digits. Flags,
                // sign and min_digits are taken from nc afterwards, because the formatter may
                // change them.
                const int len = format_integer(nc, &end);
                pad_and_put(r, nc.flags, nc.sign, nc.min_digits, end, static_cast<size_t>(len));
            } else {
                C work[kFloatBufferSize];
                C* text = work;
                nc.value = s.d;
                const int len = format_float(nc, &text);
                if (len < 0) {
                    report("invalid format specification");
                    return false;
                }
                pad_and_put(r, nc.flags, nc.sign, 0, text, static_cast<size_t>(len));
            }
            return true;
        }
        if (cls == kClassChar) {
            write_char(r, s);
            return true;
        }
        write_string(r, s);
        return true;
    }

    void write_char(Record<C>& r, const Slot& s) {
        const bool wide_arg = (r.flags & kSizeLong) != 0;
        if constexpr (sizeof(C) == 1) {
            if (!wide_arg) {
                const char c = static_cast<char>(s.u);
                // The length is given explicitly, so a character of value 0 is written as one
                // byte.
                pad_and_put(r, r.flags, 0, 0, &c, 1);
                return;
            }
            char mb[4];
            const char32_t u = static_cast<char32_t>(s.u);
            // A lone surrogate has no UTF-8 form, so it yields empty text, but the width is still
            // padded.
            const int len = btk::utf::is_high_surrogate(u) || btk::utf::is_low_surrogate(u)
                                ? 0
                                : btk::utf::encode_utf8(u, mb);
            pad_and_put(r, r.flags, 0, 0, mb, static_cast<size_t>(len));
        } else {
            const C c = static_cast<C>(s.u);
            // In wide output a narrow character is taken over only if it is ASCII; any other gives
            // empty text with its padding.
            const bool ok = wide_arg || s.u < 0x80;
            pad_and_put(r, r.flags, 0, 0, &c, ok ? 1 : 0);
        }
    }

    // Copies whole UTF-8 characters into a buffer of kStringBuffer bytes and turns a single-byte
    // '|' into '/'. A null path gives an empty string.
    static size_t copy_path(char* dst, const char* src) {
        size_t n = 0;
        dst[0] = 0;
        if (!src)
            return 0;
        while (*src) {
            int len = btk::utf::utf8_lead_length(static_cast<unsigned char>(*src));
            // Shortens a sequence cut off by the NUL, so that neither the copy nor the advance
            // runs past the end of the string.
            for (int i = 1; i < len; ++i) {
                if (!src[i]) {
                    len = i;
                    break;
                }
            }
            // Keeps a byte for the NUL and does not split a character: with 509 bytes stored, a
            // three-byte character no longer fits and the path ends there.
            if (n + len >= static_cast<size_t>(kStringBuffer))
                break;
            for (int i = 0; i < len; ++i) {
                const char c = src[i];
                dst[n++] = (len == 1 && (c == '/' || c == '|')) ? '/' : c;
            }
            src += len;
        }
        dst[n] = 0;
        return n;
    }

    void write_string(Record<C>& r, const Slot& s) {
        static constexpr C kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
        const void* arg = s.p;
        char path[kStringBuffer];
        bool wide_arg = (r.flags & kSizeLong) != 0;
        if (r.flags & kPath) {
            // Done before the null test, so a null path prints as empty text and not as "(null)".
            copy_path(path, static_cast<const char*>(arg));
            arg = path;
            wide_arg = false;
        }
        if (!arg) {
            pad_and_put(r, r.flags, 0, 0, kNull, 6);
            return;
        }
        // The literal text goes out before the overlap check, because it may be what overwrites an
        // argument that is the buffer itself.
        put_literal(r);
        if (out_.holds(arg)) {
            report("I/O buffers overlapping is not allowed", true);
            out_.cut_here();
        }
        if constexpr (sizeof(C) == 1) {
            if (!wide_arg) {
                const char* t = static_cast<const char*>(arg);
                pad_and_put(r, r.flags, 0, 0, t, text_length(t, r.prec));
                return;
            }
            const char16_t* w = static_cast<const char16_t*>(arg);
            char local[kStringBuffer];
            std::unique_ptr<char[]> block;
            char* dst = local;
            int32_t cap = kStringBuffer;
            // The precision counts output bytes here, and the converter needs one more for the
            // terminator. 511 still fits local with a cap of 512, while 512 needs a block of 513.
            if (r.prec >= kStringBuffer) {
                block = std::make_unique<char[]>(r.prec + 1);
                dst = block.get();
                cap = r.prec + 1;
            } else if (r.prec >= 0) {
                cap = r.prec + 1;
            }
            int32_t count = 0;
            int32_t st = btk_wcs_to_native_flags(dst, cap, &count, w, -1, 0);
            // Without a precision the text must not be cut, so a first pass only counts and a
            // second converts into a block of exactly that length plus the NUL.
            if (st == 68 && r.prec < 0) {
                btk_wcs_to_native_flags(nullptr, 0, &count, w, -1, kBtkConvCountAll);
                block = std::make_unique<char[]>(count + 1);
                dst = block.get();
                st = btk_wcs_to_native_flags(dst, count + 1, &count, w, -1, 0);
            }
            // With a precision, status 68 keeps the count that was reached. Any other failure
            // prints empty text, still padded to the width.
            if (st != 0 && st != 68)
                count = 0;
            pad_and_put(r, r.flags, 0, 0, dst, static_cast<size_t>(count));
        } else {
            if (wide_arg) {
                const char16_t* w = static_cast<const char16_t*>(arg);
                pad_and_put(r, r.flags, 0, 0, w, text_length(w, r.prec));
                return;
            }
            const char* t = static_cast<const char*>(arg);
            int32_t count = 0;
            char16_t local[kStringBuffer];
            std::unique_ptr<char16_t[]> block;
            char16_t* dst = local;
            // Counts first, because the precision limits 16-bit units of output and not bytes of
            // the argument. The second call then converts at most that many.
            int32_t st = btk_mbs_to_wcs_flags(nullptr, 0, &count, t, -1, kBtkConvCountAll);
            if (st == 0) {
                if (r.prec >= 0 && count > r.prec)
                    count = r.prec;
                // 511 units and the terminator just fill local; from 512 on a block is needed.
                if (count >= kStringBuffer) {
                    block = std::make_unique<char16_t[]>(count + 1);
                    dst = block.get();
                }
                st = btk_mbs_to_wcs_flags(dst, count + 1, &count, t, -1, 0);
            }
            if (st != 0 && st != 68)
                count = 0;
            pad_and_put(r, r.flags, 0, 0, dst, static_cast<size_t>(count));
        }
    }
};

// The engine counts in 64 bits, and only here is the total checked against the int result.
template <class C, class Out> int finish_count(Out& out) {
    if (out.count > INT_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<int>(out.count);
}

template <class C>
int format_into(C* buffer, size_t size, const C* format, va_list args, const char* name, bool allow_count) {
    // One place is held back for the terminator. With size 1 nothing but the NUL is stored, and
    // with size 0 the output is only counted.
    BufferOut<C> out{buffer, buffer, buffer && size ? size - 1 : 0};
    va_list ap;
    // A va_list parameter may have decayed to a pointer, as on x86-64, so its address would not be
    // a va_list*. The local copy gives the engine a real one, and the caller's list stays
    // untouched.
    va_copy(ap, args);
    {
        Engine<C, BufferOut<C>> engine(out, name, allow_count);
        engine.run(format, &ap);
    }
    va_end(ap);
    // Written even when the engine stopped early, so the buffer is terminated on every path
    // through here.
    if (buffer && size)
        *out.pos = 0;
    return finish_count<C>(out);
}

} // namespace

void btk_printf_parse_size(const char** p, uint32_t* flags, uint32_t* allowed) {
    parse_size(*p, *flags, *allowed);
}

void pfAbortLow(const char* instance, const char* message, bool force) {
    // force is tested first, so a forced report goes through whatever the environment says.
    if (!force && !strict_mode())
        return;
    char text[160];
    const size_t a = std::strlen(instance), b = std::strlen(message);
    // The 3 stands for ": " and the NUL. "btk_vsnprintf" with "redefinition of specifier" takes 13
    // + 25 + 3 = 41 bytes.
    if (a + b + 3 > sizeof text)
        return;
    std::memcpy(text, instance, a);
    std::memcpy(text + a, ": ", 2);
    // Copies one byte more than the length, which brings the NUL along.
    std::memcpy(text + a + 2, message, b + 1);
    btk_abort(text, "pfAbortLow", kAbortFile, kAbortLine);
}

int btk_printf_stream_low(void* sink, const btk_io_ops* ops, const char* format, va_list args) {
    StreamOut out{sink, ops};
    va_list ap;
    va_copy(ap, args);
    {
        Engine<char, StreamOut> engine(out, "btk_printf_stream_low", false);
        engine.run(format, &ap);
    }
    va_end(ap);
    // Runs after the last write and also when the format was cut short, so the sink is completed
    // in either case.
    ops->finish(sink);
    return finish_count<char>(out);
}

int btk_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    if (!buffer && size != 0) {
        errno = EINVAL;
        return -1;
    }
    return format_into<char>(buffer, size, format, args, "btk_vsnprintf", false);
}

int btk_vsnprintf_store_count(char* buffer, size_t size, const char* format, va_list args) {
    if (!buffer && size != 0) {
        errno = EINVAL;
        return -1;
    }
    // The only entry point that passes true, and so the only one where %n stores a count.
    return format_into<char>(buffer, size, format, args, "btk_vsnprintf", true);
}

int btk_vswprintf(char16_t* buffer, size_t size, const char16_t* format, va_list args) {
    // There is no counting mode here: a null buffer or a size of 0 is an error, unlike in the
    // narrow functions.
    if (!buffer || size == 0) {
        errno = EINVAL;
        return -1;
    }
    return format_into<char16_t>(buffer, size, format, args, "btk_vswprintf", false);
}
