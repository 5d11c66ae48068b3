// The legacy tables built by the charset set-up: legacy bytes <-> EUC codes, EUC codes <-> Unicode.
#pragma once

#include <cstdint>

struct btkEucUnicodeEntry {
    uint16_t euc;
    uint32_t cp;
};

struct btkMbEucEntry {
    uint16_t euc;
    uint8_t bytes[4]; // 1 to 4 bytes, zero-filled
};

extern btkEucUnicodeEntry* btk_euc_to_unicode; // sorted by EUC code
extern btkEucUnicodeEntry* btk_unicode_to_euc; // sorted by code point
extern int32_t btk_euc_table_size;
extern btkMbEucEntry* btk_mb_to_euc; // sorted by bytes (signed comparison)
extern btkMbEucEntry* btk_euc_to_mb; // sorted by EUC code
extern int32_t btk_mb_euc_table_size;

// Binary searches; null when absent.
const btkEucUnicodeEntry* btk_euc_lookup_unicode(uint16_t euc);
const btkEucUnicodeEntry* btk_unicode_lookup_euc(uint32_t cp);
const btkMbEucEntry* btk_euc_lookup_mb(uint16_t euc);
// The entry whose bytes start the text at s (before end), or null.
const btkMbEucEntry* btk_mb_lookup_euc(const uint8_t* s, const uint8_t* end);

// Builds the tables from an ICU encoding (its round-trip set) and frees them.
void btk_legacy_tables_build(const char* icu_name, uint8_t euro_byte);
void btk_legacy_tables_free();

// What the EUC <-> Unicode tables built from a legacy charset hold beyond plain identities.
struct btkLegacyCounts {
    int32_t fallback_wide; // legacy characters whose native form decodes to another code
    int32_t extra_wide;    // native characters the legacy charset lacks
};

// Replaces the EUC <-> Unicode pair with one built from the legacy charset, its characters carried
// through the native encoding (fallbacks on); the byte tables stay those of the native encoding.
btkLegacyCounts btk_legacy_tables_build_separate(const char* legacy_name, const char* native_name,
                                                 uint8_t euro_byte);
