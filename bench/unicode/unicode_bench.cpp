// The Unicode layer's UTF-8/UTF-16 routines against ICU's u_strFromUTF8/u_strToUTF8 and glibc iconv,
// its CP1252 and Shift_JIS engines against ucnv_convertEx, its Shift_JIS to EUC-JP bytes against
// iconv, and its caseless comparison against u_strCaseCompare, on ASCII-heavy text and on text mixed
// with CJK or Cyrillic.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/decode.h"
#include "coretools/unicode/encode.h"
#include "coretools/unicode/sjis_euc.h"
#include "coretools/unicode/utf8_utf16.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr ENC_T kCp1252 = 37;
constexpr ENC_T kSjis = 47;
// Length of each wide text in UTF-16 units, which makes 131,072 bytes.
constexpr size_t kTextUnits = 64 * 1024;

// Mostly English prose with an accented letter now and then, as in file names and messages.
std::u16string AsciiHeavy() {
    const std::u16string words[] = {u"the ",     u"hole ",      u"chart ", u"table ", u"drawing ",
                                    u"Bohrung ", u"caf\u00E9 ", u"note, ", u"axis. ", u"M\u00FCller "};
    std::u16string s;
    // The i / 3 term shifts the pick every third word, so the order does not simply repeat every
    // ten: i = 0, 1, 2, 3 takes words 0, 7, 4 and 2, where i * 7 alone would take 1 at the last.
    for (unsigned i = 0; s.size() < kTextUnits; ++i)
        s += words[(i * 7 + i / 3) % 10];
    // The cut may fall inside a word but not inside a character, since no word holds a surrogate
    // pair.
    s.resize(kTextUnits);
    return s;
}

// Japanese with ASCII digits, Latin words and punctuation between the kana and kanji.
std::u16string MixedCjk() {
    // The kana and kanji take three bytes each in UTF-8 and two in Shift_JIS, the ASCII characters
    // one in both, so the converters keep changing between sequence lengths.
    const std::u16string words[] = {u"\u7A74\u306E\u8868 ", u"Hole ",          u"\u56F3\u9762", u"12.5 ",
                                    u"\u3042\u3044\u3046",  u"\u6CE8\u8A18, ", u"\u8EF8 ",      u"M6x1 "};
    std::u16string s;
    for (unsigned i = 0; s.size() < kTextUnits; ++i)
        s += words[(i * 5 + i / 2) % 8];
    s.resize(kTextUnits);
    return s;
}

// Russian with ASCII digits, Latin words and punctuation: two-byte sequences between short ASCII runs.
std::u16string MixedCyrillic() {
    // With seven words the same stepping gives 0, 5, 4 for i = 0, 1, 2.
    const std::u16string words[] = {u"\u041E\u0442\u0432\u0435\u0440\u0441\u0442\u0438\u0435 ",
                                    u"Hole ",
                                    u"\u0447\u0435\u0440\u0442\u0435\u0436 ",
                                    u"12.5 ",
                                    u"\u043E\u0441\u044C, ",
                                    u"\u0442\u0430\u0431\u043B\u0438\u0446\u0430 ",
                                    u"M6x1 "};
    std::u16string s;
    for (unsigned i = 0; s.size() < kTextUnits; ++i)
        s += words[(i * 5 + i / 2) % 7];
    s.resize(kTextUnits);
    return s;
}

std::string ToUtf8(const std::u16string& s) {
    // A UTF-16 unit needs at most three bytes of UTF-8, as a surrogate pair makes four bytes out
    // of two units; the extra byte leaves room for the terminator.
    std::string out(s.size() * 3 + 1, '\0');
    int32_t len = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &len, reinterpret_cast<const UChar*>(s.data()),
                int32_t(s.size()), &err);
    out.resize(size_t(len));
    return out;
}

std::string ToEncoding(const char* name, const std::u16string& s) {
    UErrorCode err = U_ZERO_ERROR;
    // Four bytes a unit is ample for the encodings asked for here. ICU counts this call's lengths
    // in bytes, hence the doubled source size, and the units are read as they lie in memory, which
    // is UTF-16LE on a little-endian machine.
    std::string out(s.size() * 4 + 4, '\0');
    int32_t len = ucnv_convert(name, "UTF-16LE", out.data(), int32_t(out.size()),
                               reinterpret_cast<const char*>(s.data()), int32_t(s.size() * 2), &err);
    out.resize(size_t(len));
    return out;
}

// Marks the benchmark as failed without leaving the current iteration; the loop ends at its next
// step.
void CheckOk(benchmark::State& state, int32_t status) {
    if (status != BTK_E_OK)
        state.SkipWithError("conversion failed");
}

void Bytes(benchmark::State& state, size_t bytes) {
    // Throughput is counted in bytes of input, not output, so two sides given the same text can be
    // compared directly. Callers with UTF-16 input pass the units times two.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// UTF-8 to UTF-16.
void OursFromUtf8(benchmark::State& state, const std::string& in) {
    // No UTF-8 sequence gives more units than it has bytes: three bytes make one unit, four make
    // two. The input's size plus a terminator is therefore enough.
    std::vector<char16_t> out(in.size() + 1);
    for (auto _ : state) {
        int32_t len = 0;
        CheckOk(state, btkStrMultibyteToWideEx(out.data(), int32_t(out.size()), &len, in.data(),
                                               int32_t(in.size()), 0));
        // Makes the buffer count as used, so the compiler cannot drop the conversion.
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size());
}

void IcuFromUtf8(benchmark::State& state, const std::string& in) {
    std::vector<UChar> out(in.size() + 1);
    for (auto _ : state) {
        int32_t len = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strFromUTF8(out.data(), int32_t(out.size()), &len, in.data(), int32_t(in.size()), &err);
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size());
}

// UTF-16 to UTF-8.
void OursToUtf8(benchmark::State& state, const std::u16string& in) {
    // Room for the worst case of three bytes a unit, the same as on the ICU side, so neither side
    // works with a tighter buffer.
    std::vector<char> out(in.size() * 3 + 1);
    for (auto _ : state) {
        int32_t len = 0;
        CheckOk(state, btkStrWideToMultibyteEx(out.data(), int32_t(out.size()), &len, in.data(),
                                               int32_t(in.size()), 0));
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size() * 2);
}

void IcuToUtf8(benchmark::State& state, const std::u16string& in) {
    std::vector<char> out(in.size() * 3 + 1);
    for (auto _ : state) {
        int32_t len = 0;
        UErrorCode err = U_ZERO_ERROR;
        u_strToUTF8(out.data(), int32_t(out.size()), &len, reinterpret_cast<const UChar*>(in.data()),
                    int32_t(in.size()), &err);
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size() * 2);
}

void Iconv(benchmark::State& state, const char* to, const char* from, const std::string& in, size_t room) {
    // Opened once, outside the loop, so that looking up the encodings is not part of the time.
    iconv_t cd = iconv_open(to, from);
    std::vector<char> out(room);
    for (auto _ : state) {
        // iconv moves both pointers and lowers both counts as it goes, so all four are set anew
        // for each iteration; otherwise the second one would find no input left.
        char* src = const_cast<char*>(in.data());
        size_t src_left = in.size();
        char* dst = out.data();
        size_t dst_left = out.size();
        // A call with null buffers puts the descriptor back into its initial state, so nothing
        // carries over from the iteration before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv also gives -1 when the output has no room, so a `room` that is too small shows up
        // as a failure and not as a fast result.
        if (iconv(cd, &src, &src_left, &dst, &dst_left) == size_t(-1))
            state.SkipWithError("iconv failed");
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    Bytes(state, in.size());
}

// Shift_JIS text to EUC-JP: our byte converter against glibc's iconv on the same bytes.
void OursSjisToEuc(benchmark::State& state, const std::string& in) {
    // An EUC-JP character takes at most three bytes, so three for each input byte cannot run out.
    std::vector<char> out(in.size() * 3 + 1);
    for (auto _ : state) {
        int32_t count = 0;
        // The input goes in without a length and so ends at its first zero byte; the text must not
        // contain one.
        if (sjis_to_euc(in.c_str(), int32_t(out.size()), out.data(), &count) != 0)
            state.SkipWithError("no room");
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size());
}

// Legacy encodings: our engines against ICU's converter-to-converter call.
void OursDecode(benchmark::State& state, ENC_T code, const std::string& in) {
    std::vector<char16_t> out(in.size() + 1);
    uint8_t e1, e2;
    // The euro bytes depend on the encoding alone, so they are fetched once, ahead of the timed
    // loop.
    btk_encoding_euro_bytes(code, &e1, &e2);
    for (auto _ : state) {
        // A new context for each iteration keeps state from one conversion out of the next.
        btkDecodeContext ctx;
        ctx.code = code;
        int32_t len = 0;
        CheckOk(state, btk_legacy_to_wcs(out.data(), int32_t(out.size()), &len, in.data(), int32_t(in.size()),
                                         &ctx, e1, e2));
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size());
}

void OursEncode(benchmark::State& state, ENC_T code, const std::u16string& in) {
    // Two bytes a unit covers Shift_JIS, the wider of the two encodings used; CP1252 needs one.
    std::vector<char> out(in.size() * 2 + 1);
    for (auto _ : state) {
        btkEncodeContext ctx;
        ctx.code = code;
        int32_t len = 0;
        CheckOk(state, btk_wcs_to_legacy_mb(out.data(), int32_t(out.size()), &len, in.data(),
                                            int32_t(in.size()), &ctx, 0));
        benchmark::DoNotOptimize(out.data());
    }
    Bytes(state, in.size() * 2);
}

void IcuConvertEx(benchmark::State& state, const char* to, const char* from, const std::string& in,
                  size_t room) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* target = ucnv_open(to, &err);
    UConverter* source = ucnv_open(from, &err);
    std::vector<char> out(room);
    // ICU converts the source to UTF-16 in this buffer and from there to the target. At 1,024
    // units it is far smaller than the texts, so it is filled and drained many times in one call.
    std::vector<UChar> pivot(1024);
    for (auto _ : state) {
        // ICU functions return at once when handed a failure code, so an error left from an
        // earlier iteration would turn this one into no work at all.
        err = U_ZERO_ERROR;
        char* dst = out.data();
        const char* src = in.data();
        // Both pivot positions at the start of the buffer mean that it is empty.
        UChar* pivot_source = pivot.data();
        UChar* pivot_target = pivot.data();
        // The two true arguments are reset and flush: the converters start afresh, and the source
        // is taken as the whole input, so a character cut off at its end is an error.
        ucnv_convertEx(target, source, &dst, out.data() + out.size(), &src, in.data() + in.size(),
                       pivot.data(), &pivot_source, &pivot_target, pivot.data() + pivot.size(), true, true,
                       &err);
        // ICU's warnings do not count as failures, so output that fills the buffer without a
        // terminator still passes.
        if (U_FAILURE(err))
            state.SkipWithError("ucnv_convertEx failed");
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(target);
    ucnv_close(source);
    Bytes(state, in.size());
}

// The bytes are in the machine's own order, which matches the "UTF-16LE" given to the converters
// on a little-endian machine.
std::string AsBytes(const std::u16string& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Caseless comparison of two texts that differ only in case, so both sides walk them whole.
void OursCaseCompare(benchmark::State& state, const std::u16string& a, const std::u16string& b) {
    for (auto _ : state)
        benchmark::DoNotOptimize(btk_wcs_casecmp_fold(a.c_str(), nullptr, b.c_str(), nullptr, 0x18000));
    // Only the first text is counted, though both are read; the ICU side counts the same way, so
    // the two rates stay comparable.
    Bytes(state, a.size() * 2);
}

void IcuCaseCompare(benchmark::State& state, const std::u16string& a, const std::u16string& b) {
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        // The lengths of -1 make ICU look for the terminators itself, as the other side also gets
        // no lengths.
        benchmark::DoNotOptimize(u_strCaseCompare(reinterpret_cast<const UChar*>(a.c_str()), -1,
                                                  reinterpret_cast<const UChar*>(b.c_str()), -1,
                                                  U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &err));
    }
    Bytes(state, a.size() * 2);
}

std::u16string Upper(const std::u16string& s) {
    // Upper case can be longer than the source, as one sharp s becomes two letters, hence the
    // doubled room; the result is then cut to the length ICU reports.
    std::u16string out(s.size() * 2, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                             reinterpret_cast<const UChar*>(s.data()), int32_t(s.size()), "", &err);
    out.resize(size_t(n));
    return out;
}

// Members are initialised in the order they are declared, so the wide texts must stay above the
// encoded ones made from them.
struct Texts {
    std::u16string ascii16 = AsciiHeavy();
    std::u16string cjk16 = MixedCjk();
    std::u16string cyrillic16 = MixedCyrillic();
    std::string ascii8 = ToUtf8(ascii16);
    std::string cjk8 = ToUtf8(cjk16);
    std::string cyrillic8 = ToUtf8(cyrillic16);
    // Every character of this text exists in CP1252, so it takes one byte each: 65,536 bytes.
    std::string cp1252 = ToEncoding("windows-1252", ascii16);
    std::string sjis = ToEncoding("SJIS", cjk16);
};

void Register(const std::string& name, std::function<void(benchmark::State&)> fn) {
    // The function is captured by value and so lives as long as the registered benchmark. The call
    // through it is made once a run, outside the measured loop.
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& state) { fn(state); });
}

// Registration is the side effect of initialising this constant, which puts the benchmarks on the
// list before they are run; the value itself carries nothing.
const bool registered = [] {
    // The benchmarks run long after this lambda has returned, so the texts they refer to must be
    // static.
    static const Texts t;
    struct Utf {
        const char* name;
        const std::u16string* wide;
        const std::string* narrow;
    } utf[] = {{"ascii", &t.ascii16, &t.ascii8},
               {"cjk", &t.cjk16, &t.cjk8},
               {"cyrillic", &t.cyrillic16, &t.cyrillic8}};
    for (const Utf& u : utf) {
        // These references lead to strings inside the static texts, not to the local array, so the
        // callbacks may keep them after the loop.
        const std::u16string& w = *u.wide;
        const std::string& n = *u.narrow;
        std::string from = std::string("utf8_to_utf16_") + u.name;
        std::string to = std::string("utf16_to_utf8_") + u.name;
        Register("ours/" + from, [&n](benchmark::State& s) { OursFromUtf8(s, n); });
        Register("ref/" + from, [&n](benchmark::State& s) { IcuFromUtf8(s, n); });
        // The same function is registered a second time so that the iconv reference has a partner
        // with the same suffix.
        Register("ours/" + from + "_iconv", [&n](benchmark::State& s) { OursFromUtf8(s, n); });
        Register("ref/" + from + "_iconv",
                 [&n](benchmark::State& s) { Iconv(s, "UTF-16LE", "UTF-8", n, n.size() * 2 + 2); });
        Register("ours/" + to, [&w](benchmark::State& s) { OursToUtf8(s, w); });
        Register("ref/" + to, [&w](benchmark::State& s) { IcuToUtf8(s, w); });
        Register("ours/" + to + "_iconv", [&w](benchmark::State& s) { OursToUtf8(s, w); });
        // A deque keeps its elements in place when one is added at the end. The callbacks hold
        // references to them, which a growing vector would break at the second or third text.
        static std::deque<std::string> le;
        le.push_back(AsBytes(w));
        const std::string& bytes = le.back();
        // From 131,072 bytes of UTF-16 come at most 196,608 of UTF-8; the room is 262,144.
        Register("ref/" + to + "_iconv",
                 [&bytes](benchmark::State& s) { Iconv(s, "UTF-8", "UTF-16LE", bytes, bytes.size() * 2); });
    }

    static const std::string ascii_le = AsBytes(t.ascii16);
    static const std::string cjk_le = AsBytes(t.cjk16);
    Register("ours/cp1252_decode", [](benchmark::State& s) { OursDecode(s, kCp1252, t.cp1252); });
    Register("ref/cp1252_decode", [](benchmark::State& s) {
        // Each CP1252 byte becomes one unit of two bytes, with one more unit to spare.
        IcuConvertEx(s, "UTF-16LE", "windows-1252", t.cp1252, t.cp1252.size() * 2 + 2);
    });
    Register("ours/cp1252_encode", [](benchmark::State& s) { OursEncode(s, kCp1252, t.ascii16); });
    Register("ref/cp1252_encode", [](benchmark::State& s) {
        IcuConvertEx(s, "windows-1252", "UTF-16LE", ascii_le, ascii_le.size());
    });
    Register("ours/sjis_decode", [](benchmark::State& s) { OursDecode(s, kSjis, t.sjis); });
    Register("ref/sjis_decode",
             [](benchmark::State& s) { IcuConvertEx(s, "UTF-16LE", "SJIS", t.sjis, t.sjis.size() * 2 + 2); });
    Register("ours/sjis_encode", [](benchmark::State& s) { OursEncode(s, kSjis, t.cjk16); });
    // No character here takes more than two bytes in Shift_JIS, so the UTF-16 size is always
    // enough.
    Register("ref/sjis_encode",
             [](benchmark::State& s) { IcuConvertEx(s, "SJIS", "UTF-16LE", cjk_le, cjk_le.size()); });

    // A megabyte of the Shift_JIS text, whole characters only.
    static const std::string sjis_mb = [] {
        // Whole copies are appended, so the result runs somewhat past a megabyte and no two-byte
        // character is split where copies meet.
        std::string s;
        while (s.size() < 1024 * 1024)
            s += t.sjis;
        return s;
    }();
    Register("ours/sjis_to_euc", [](benchmark::State& s) { OursSjisToEuc(s, sjis_mb); });
    Register("ref/sjis_to_euc",
             [](benchmark::State& s) { Iconv(s, "EUC-JP", "SHIFT_JIS", sjis_mb, sjis_mb.size() * 3 + 1); });

    // Comparing with the upper-cased text makes every letter pair need folding; in the Japanese
    // text only the Latin words change, as in "Hole" and "HOLE".
    static const std::u16string ascii_upper = Upper(t.ascii16);
    static const std::u16string cjk_upper = Upper(t.cjk16);
    Register("ours/casecmp_ascii", [](benchmark::State& s) { OursCaseCompare(s, t.ascii16, ascii_upper); });
    Register("ref/casecmp_ascii", [](benchmark::State& s) { IcuCaseCompare(s, t.ascii16, ascii_upper); });
    Register("ours/casecmp_cjk", [](benchmark::State& s) { OursCaseCompare(s, t.cjk16, cjk_upper); });
    Register("ref/casecmp_cjk", [](benchmark::State& s) { IcuCaseCompare(s, t.cjk16, cjk_upper); });
    return true;
}();

} // namespace
