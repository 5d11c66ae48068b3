/*
 * Builds and searches four sorted arrays that map legacy bytes to 16-bit codes and those codes to
 * Unicode code points. btk_legacy_tables_build fills all four from one ICU converter;
 * btk_legacy_tables_build_separate then replaces just the code and Unicode pair, so it has to run
 * second, or its result is thrown away. The lookups are binary searches over the shared global
 * pointers, with one count for each pair of arrays. The arrays are malloc'd and owned here, and a
 * rebuild frees the ones it replaces, so entry pointers must not be kept across it. There is no
 * locking: builds and lookups must not overlap.
 */
#include "coretools/unicode/legacy_tables.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

btkEucUnicodeEntry* btk_euc_to_unicode = nullptr;
btkEucUnicodeEntry* btk_unicode_to_euc = nullptr;
// Serves both arrays above, so each build must leave them equally long.
int32_t btk_euc_table_size = 0;
btkMbEucEntry* btk_mb_to_euc = nullptr;
btkMbEucEntry* btk_euc_to_mb = nullptr;
// Serves both byte arrays, which must likewise have the same length.
int32_t btk_mb_euc_table_size = 0;

namespace {

// Byte sequences compare as signed bytes, a zero byte ending the shorter one.
int CompareBytes(const uint8_t* a, const uint8_t* b) {
    // In signed order bytes from 0x80 up come before ASCII: 0xA4 counts as -92 and sorts ahead of
    // 0x41. The sort and the search must both use this order.
    for (int i = 0; i < 4; ++i) {
        int x = int8_t(a[i]), y = int8_t(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (a[i] == 0)
            return 0;
    }
    return 0;
}

// Gives a malloc'd copy that btk_legacy_tables_free later releases. An empty list gives null, and
// memcpy is enough because the entries hold only numbers.
template <class T> T* Copy(const std::vector<T>& v) {
    if (v.empty())
        return nullptr;
    T* p = static_cast<T*>(std::malloc(sizeof(T) * v.size()));
    if (p)
        std::memcpy(p, v.data(), sizeof(T) * v.size());
    return p;
}

} // namespace

// lower_bound stops at the first entry not below the code, so where several entries share a code,
// the table's sort order decides which one is found. With no tables built the range is empty and
// the answer is null.
const btkEucUnicodeEntry* btk_euc_lookup_unicode(uint16_t euc) {
    const btkEucUnicodeEntry* b = btk_euc_to_unicode;
    const btkEucUnicodeEntry* e = b + btk_euc_table_size;
    auto it = std::lower_bound(b, e, euc, [](const btkEucUnicodeEntry& x, uint16_t k) { return x.euc < k; });
    return (it != e && it->euc == euc) ? it : nullptr;
}

const btkEucUnicodeEntry* btk_unicode_lookup_euc(uint32_t cp) {
    const btkEucUnicodeEntry* b = btk_unicode_to_euc;
    const btkEucUnicodeEntry* e = b + btk_euc_table_size;
    auto it = std::lower_bound(b, e, cp, [](const btkEucUnicodeEntry& x, uint32_t k) { return x.cp < k; });
    return (it != e && it->cp == cp) ? it : nullptr;
}

const btkMbEucEntry* btk_euc_lookup_mb(uint16_t euc) {
    const btkMbEucEntry* b = btk_euc_to_mb;
    const btkMbEucEntry* e = b + btk_mb_euc_table_size;
    auto it = std::lower_bound(b, e, euc, [](const btkMbEucEntry& x, uint16_t k) { return x.euc < k; });
    return (it != e && it->euc == euc) ? it : nullptr;
}

const btkMbEucEntry* btk_mb_lookup_euc(const uint8_t* s, const uint8_t* end) {
    // At most four bytes are copied into a zero-filled key, so nothing at or after end is read
    // when the text is shorter.
    uint8_t key[4] = {0, 0, 0, 0};
    int32_t n = int32_t(end - s) < 4 ? int32_t(end - s) : 4;
    std::memcpy(key, s, size_t(n));
    const btkMbEucEntry* b = btk_mb_to_euc;
    const btkMbEucEntry* e = b + btk_mb_euc_table_size;
    // Entries are prefix-free: find the one whose bytes lead the input.
    for (int32_t len = 1; len <= n; ++len) {
        // The zero fill makes the probe comparable with whole entries. For the input A4 A2 the
        // first probe is A4 00 00 00 and the second A4 A2 00 00.
        uint8_t probe[4] = {0, 0, 0, 0};
        std::memcpy(probe, key, size_t(len));
        auto it = std::lower_bound(b, e, probe, [](const btkMbEucEntry& x, const uint8_t* k) {
            return CompareBytes(x.bytes, k) < 0;
        });
        if (it != e && CompareBytes(it->bytes, probe) == 0)
            return it;
    }
    return nullptr;
}

void btk_legacy_tables_build(const char* icu_name, uint8_t euro_byte) {
    // The old tables go first, so an encoding that cannot be opened leaves all pointers null and
    // both counts zero.
    btk_legacy_tables_free();
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(icu_name, &err);
    if (U_FAILURE(err)) {
        if (cnv)
            ucnv_close(cnv);
        return;
    }
    bool single = ucnv_getMaxCharSize(cnv) == 1;
    USet* set = uset_openEmpty();
    // Only characters that survive the trip in both directions are listed; one-way mappings stay
    // out. If this fails, the loop condition below sees err and adds nothing.
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &err);
    std::vector<btkMbEucEntry> mb;
    std::vector<btkEucUnicodeEntry> uc;
    bool has_a4 = false, has_euro_byte = false, has_uc_euro = false;
    int32_t ranges = uset_getItemCount(set);
    for (int32_t r = 0; r < ranges && U_SUCCESS(err); ++r) {
        UChar32 lo, hi;
        UErrorCode e2 = U_ZERO_ERROR;
        // uset_getItem returns 0 for a range of code points and a length for a string item, which
        // is skipped.
        if (uset_getItem(set, r, &lo, &hi, nullptr, 0, &e2) != 0)
            continue;
        // Codes are 16 bits wide, so the walk ends with the BMP.
        for (UChar32 cp = lo; cp <= hi && cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            UChar u = UChar(cp);
            char bytes[8];
            UErrorCode e3 = U_ZERO_ERROR;
            int32_t n = ucnv_fromUChars(cnv, bytes, 8, &u, 1, &e3);
            // A lone zero byte for any character but U+0000 counts as no mapping, as does a form
            // longer than the four bytes an entry holds.
            if (U_FAILURE(e3) || n < 1 || n > 4 || (n == 1 && bytes[0] == 0 && cp != 0))
                continue;
            // In this build the code of a character is simply its BMP code point; just the byte
            // arrays depend on the encoding.
            btkMbEucEntry m{uint16_t(cp), {0, 0, 0, 0}};
            std::memcpy(m.bytes, bytes, size_t(n));
            if (n == 1 && uint8_t(bytes[0]) == 0xA4)
                has_a4 = true;
            if (n == 1 && euro_byte && uint8_t(bytes[0]) == euro_byte)
                has_euro_byte = true;
            if (cp == 0x20AC)
                has_uc_euro = true;
            mb.push_back(m);
            uc.push_back({uint16_t(cp), uint32_t(cp)});
        }
    }
    uset_close(set);
    uint16_t a4_char = 0xA4;
    // When no character encodes to 0xA4, an entry is added for the unit that the byte decodes to,
    // or for U+00A4 if decoding fails.
    if (single) {
        char b = char(0xA4);
        UChar u[2];
        UErrorCode e4 = U_ZERO_ERROR;
        if (ucnv_toUChars(cnv, u, 2, &b, 1, &e4) == 1 && U_SUCCESS(e4))
            a4_char = u[0];
        if (!has_a4)
            mb.push_back({a4_char, {0xA4, 0, 0, 0}});
        // Byte 0xA4 stands for the euro sign in single-byte legacy text.
        for (auto& e : uc)
            if (e.euc == a4_char)
                e.cp = 0x20AC;
    }
    ucnv_close(cnv);
    // From here the directions part: mb leads from bytes to codes, to_mb from codes to bytes, and
    // the euro changes them differently.
    std::vector<btkMbEucEntry> to_mb = mb;
    if (euro_byte) {
        bool found = false;
        // When reading, the euro byte has to give U+20AC, whatever it stood for in the encoding.
        for (auto& m : mb) {
            if (m.bytes[0] == euro_byte && m.bytes[1] == 0) {
                m.euc = 0x20AC;
                found = true;
            }
        }
        if (!found)
            mb.push_back({0x20AC, {euro_byte, 0, 0, 0}});
        // When writing, another byte sequence that already stands for the euro stays in use, and
        // the euro byte's entry gets code 0. The entry is kept because mb and to_mb must have the
        // same length.
        bool other_has = false;
        for (auto& m : to_mb)
            if (m.euc == 0x20AC && !(m.bytes[0] == euro_byte && m.bytes[1] == 0))
                other_has = true;
        bool in_to_mb = false;
        for (auto& m : to_mb) {
            if (m.bytes[0] == euro_byte && m.bytes[1] == 0) {
                m.euc = other_has ? 0 : 0x20AC;
                in_to_mb = true;
            }
        }
        if (!in_to_mb)
            to_mb.push_back({uint16_t(other_has ? 0 : 0x20AC), {euro_byte, 0, 0, 0}});
        // U+20AC must map to itself in the code table. If both flags are set, the loop over the
        // encoding has already added that entry; otherwise the list is searched first to avoid a
        // second one.
        if (!has_euro_byte || !has_uc_euro) {
            bool in_uc = false;
            for (auto& e : uc)
                in_uc = in_uc || e.euc == 0x20AC;
            if (!in_uc)
                uc.push_back({0x20AC, 0x20AC});
        }
    }
    // Each array is sorted by the key its lookup searches for; change one only together with the
    // other.
    std::sort(mb.begin(), mb.end(), [](const btkMbEucEntry& a, const btkMbEucEntry& b) {
        return CompareBytes(a.bytes, b.bytes) < 0;
    });
    std::sort(to_mb.begin(), to_mb.end(),
              [](const btkMbEucEntry& a, const btkMbEucEntry& b) { return a.euc < b.euc; });
    std::vector<btkEucUnicodeEntry> by_euc = uc, by_cp = uc;
    std::sort(by_euc.begin(), by_euc.end(), [](auto& a, auto& b) { return a.euc < b.euc; });
    std::sort(by_cp.begin(), by_cp.end(), [](auto& a, auto& b) { return a.cp < b.cp; });
    btk_mb_to_euc = Copy(mb);
    btk_euc_to_mb = Copy(to_mb);
    btk_mb_euc_table_size = int32_t(mb.size());
    btk_euc_to_unicode = Copy(by_euc);
    btk_unicode_to_euc = Copy(by_cp);
    btk_euc_table_size = int32_t(uc.size());
}

// Also works when nothing was built, as free accepts null. Pointers and counts are cleared
// together, so a later lookup sees an empty range and not freed memory.
void btk_legacy_tables_free() {
    std::free(btk_euc_to_unicode);
    std::free(btk_unicode_to_euc);
    std::free(btk_mb_to_euc);
    std::free(btk_euc_to_mb);
    btk_euc_to_unicode = btk_unicode_to_euc = nullptr;
    btk_mb_to_euc = btk_euc_to_mb = nullptr;
    btk_euc_table_size = btk_mb_euc_table_size = 0;
}

namespace {

// Opens a converter that reports an unmappable character as an error instead of writing a
// substitute; BytesOf and UnitOf need that to answer "none". The caller closes it.
UConverter* OpenStopping(const char* name, bool fallback) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name, &err);
    if (U_FAILURE(err)) {
        if (cnv)
            ucnv_close(cnv);
        return nullptr;
    }
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(cnv, fallback);
    return cnv;
}

// The bytes of one BMP character (1 to 4), or 0 when the encoding has none.
int32_t BytesOf(UConverter* cnv, UChar u, char (&out)[8]) {
    UErrorCode err = U_ZERO_ERROR;
    // Each character starts from the initial state, so no shift state from an earlier one gets
    // into its bytes.
    ucnv_resetFromUnicode(cnv);
    int32_t n = ucnv_fromUChars(cnv, out, 8, &u, 1, &err);
    if (U_FAILURE(err) || n < 1 || n > 4 || (n == 1 && out[0] == 0 && u != 0))
        return 0;
    return n;
}

// The one BMP unit the bytes decode to as a whole, or -1.
int32_t UnitOf(UConverter* cnv, const char* bytes, int32_t n) {
    // Room for more than one unit, so that a longer result is counted and refused.
    UChar u[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_resetToUnicode(cnv);
    int32_t len = ucnv_toUChars(cnv, u, 4, bytes, n, &err);
    return (U_SUCCESS(err) && len == 1 && !U16_IS_SURROGATE(u[0])) ? u[0] : -1;
}

// A failure empties the set, so walking it does nothing. The caller closes the set.
USet* RoundTripSet(UConverter* cnv) {
    UErrorCode err = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &err);
    if (U_FAILURE(err))
        uset_clear(set);
    return set;
}

// Calls fn for the set's BMP characters, leaving out surrogates and string items.
template <class Fn> void ForEachBmp(const USet* set, Fn fn) {
    int32_t ranges = uset_getItemCount(set);
    for (int32_t r = 0; r < ranges; ++r) {
        UChar32 lo, hi;
        UErrorCode err = U_ZERO_ERROR;
        if (uset_getItem(set, r, &lo, &hi, nullptr, 0, &err) != 0 || U_FAILURE(err))
            continue;
        for (UChar32 cp = lo; cp <= hi && cp < 0x10000; ++cp)
            if (!U16_IS_SURROGATE(cp))
                fn(UChar(cp));
    }
}

} // namespace

// The first pass gives each legacy character the code that its native form decodes to, and the
// second adds native characters that were not yet seen. If either converter cannot be opened, the
// counts are zero and the present tables stay as they are.
btkLegacyCounts btk_legacy_tables_build_separate(const char* legacy_name, const char* native_name,
                                                 uint8_t euro_byte) {
    btkLegacyCounts counts{0, 0};
    // Fallbacks are off on the legacy side, so its own mappings decide, and on for the native
    // side, so a character it lacks may take a near form.
    UConverter* legacy = OpenStopping(legacy_name, false);
    UConverter* native = OpenStopping(native_name, true);
    if (!legacy || !native) {
        if (legacy)
            ucnv_close(legacy);
        if (native)
            ucnv_close(native);
        return counts;
    }
    USet* legacy_set = RoundTripSet(legacy);
    USet* native_set = RoundTripSet(native);
    // by_euc is what decoding reads, by_cp what encoding reads; they differ where an EUC code is hidden.
    std::vector<btkEucUnicodeEntry> by_euc, by_cp;
    std::vector<bool> seen(0x10000, false);
    ForEachBmp(legacy_set, [&](UChar cp) {
        char bytes[8];
        int32_t n = BytesOf(legacy, cp, bytes);
        if (n == 0)
            return;
        // ASCII keeps its own code, and so does a character for which a step of the trip through
        // the native encoding fails.
        uint16_t euc = cp;
        if (cp >= 0x80) {
            // The legacy character as the native C runtime would see it.
            char native_bytes[8];
            int32_t u = UnitOf(legacy, bytes, n);
            int32_t m = u < 0 ? 0 : BytesOf(native, UChar(u), native_bytes);
            int32_t wide = m == 0 ? -1 : UnitOf(native, native_bytes, m);
            if (wide >= 0)
                euc = uint16_t(wide);
        }
        uint16_t decode_euc = euc;
        if (euc != cp) {
            ++counts.fallback_wide;
            // The code is itself a legacy character but no round-trip character of the native
            // encoding. The decoding entry then goes under 0, so that reading this code does not
            // find cp; encoding cp still gives the code.
            if (uset_contains(legacy_set, euc) && !uset_contains(native_set, euc))
                decode_euc = 0;
        }
        by_euc.push_back({decode_euc, cp});
        by_cp.push_back({euc, cp});
        seen[cp] = true;
    });
    ForEachBmp(native_set, [&](UChar cp) {
        char bytes[8];
        // A character from the first pass gets n = 0 and so wide = -1, which ends the call without
        // a second entry.
        int32_t n = seen[cp] ? 0 : BytesOf(native, cp, bytes);
        int32_t wide = n == 0 ? -1 : UnitOf(native, bytes, n);
        if (wide < 0)
            return;
        ++counts.extra_wide;
        by_euc.push_back({uint16_t(wide), cp});
        by_cp.push_back({uint16_t(wide), cp});
        seen[cp] = true;
    });
    if (ucnv_getMaxCharSize(native) == 1) {
        // Byte 0xA4 stands for the euro sign in single-byte legacy text.
        char a4 = char(0xA4);
        int32_t a4_unit = UnitOf(native, &a4, 1);
        uint16_t a4_char = a4_unit < 0 ? 0xA4 : uint16_t(a4_unit);
        bool found = false;
        for (auto& e : by_euc)
            if (e.euc == a4_char) {
                e.cp = 0x20AC;
                found = true;
            }
        if (!found)
            by_euc.push_back({a4_char, 0x20AC});
        // U+00A4 itself still encodes to the code of byte 0xA4. Its earlier entries are erased
        // first, so the search by code point finds just this one.
        if (a4_unit >= 0) {
            std::erase_if(by_cp, [](const btkEucUnicodeEntry& e) { return e.cp == 0xA4; });
            by_cp.push_back({a4_char, 0xA4});
        }
    }
    if (euro_byte) {
        // Looks for an entry that maps the code to itself; another character under the same code
        // does not count.
        auto has_euc = [&](uint16_t euc) {
            return std::any_of(by_euc.begin(), by_euc.end(),
                               [&](auto& e) { return e.euc == euc && e.cp == euc; });
        };
        if (!has_euc(0x20AC))
            by_euc.push_back({0x20AC, 0x20AC});
        if (!uset_contains(legacy_set, 0x20AC) &&
            std::none_of(by_cp.begin(), by_cp.end(), [](auto& e) { return e.cp == 0x20AC; }))
            by_cp.push_back({0x20AC, 0x20AC});
    }
    uset_close(legacy_set);
    uset_close(native_set);
    ucnv_close(legacy);
    ucnv_close(native);
    // Both tables share one count: NUL entries (NUL maps to itself) even them out.
    while (by_euc.size() < by_cp.size())
        by_euc.push_back({0, 0});
    while (by_cp.size() < by_euc.size())
        by_cp.push_back({0, 0});
    // Where two entries share an EUC code the identity one is found first.
    std::stable_sort(by_euc.begin(), by_euc.end(),
                     [](const btkEucUnicodeEntry& a, const btkEucUnicodeEntry& b) {
                         if (a.euc != b.euc)
                             return a.euc < b.euc;
                         // Just the identity entry moves ahead. The others keep the order in which
                         // they were added, which is why the sort has to be stable.
                         return a.euc == a.cp && b.euc != b.cp;
                     });
    std::stable_sort(by_cp.begin(), by_cp.end(), [](auto& a, auto& b) { return a.cp < b.cp; });
    std::free(btk_euc_to_unicode);
    std::free(btk_unicode_to_euc);
    btk_euc_to_unicode = Copy(by_euc);
    btk_unicode_to_euc = Copy(by_cp);
    // The padding above made both lists equally long, so either size would do.
    btk_euc_table_size = int32_t(by_euc.size());
    return counts;
}
