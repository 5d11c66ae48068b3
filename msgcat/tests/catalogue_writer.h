// Writes binary message catalogues from their file layout, for tests: the 92-byte header, compiled
// files (UTF-16LE text block, index of key offset, text offset and DB slot) and ID-based files
// (numeric index lines, UTF-8 text block).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace msgtest {

// Tag, numbers A B C, then D and an optional release word in the field at offset 70.
std::string Header(const char* tag, long a, long b, long c, const std::string& d);

struct Keyed {
    std::u16string key;
    std::u16string text;
};
// A compiled file whose keys are placed for a DB of `db_size` slots.
std::string Compiled(const std::vector<Keyed>& messages, int32_t db_size);
// Byte position of index entry `entry`, field 0 key, 1 text, 2 slot; and a field rewritten.
size_t CompiledIndexField(const std::string& file, long entry, int field);
void SetWord(std::string& file, size_t at, int32_t value);

// An ID-based file numbered `file_number` with messages 1..highest (missing ones absent).
std::string IdBased(int file_number, int highest, const std::vector<std::pair<int, std::string>>& messages);

// Points the named search component (OZM_TEXT_DIR, OZM_LANG_TEXT_DIR ...) at a folder.
void SetTextDir(const char16_t* component, const std::string& folder);

// The slot of a key in a DB of that size (letters and digits weighted, case folded, "%" with a digit
// and a "%C" class prefix left out).
uint32_t KeySlot(const std::u16string& key, uint32_t db_size);

} // namespace msgtest
