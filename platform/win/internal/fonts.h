// The font engine: the pinned DejaVu faces through a private fontconfig set-up and FreeType, unhinted,
// with whole-pixel advances so that widths add up the same way on every machine.
#pragma once

#include "platform/win/gdi.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat::win::detail {

struct Face;
struct Font;

// The face a logical font maps to: by name ignoring case, else by pitch and family; null when the
// fonts cannot be read.
const Face* match_face(const LogFontW& log);
// The font's face, matched now when it waits for its first use.
const Face* face_of(const Font& font);
std::u16string face_name(const Face* face);

// The faces that can be matched now, the pinned ones first, in a fixed order.
struct FaceEntry {
    const Face* face;
    std::u16string family;
    bool bold;
    bool mono;
    bool serif;
    uint32_t code_pages; // OS/2 ulCodePageRange1
};
std::vector<FaceEntry> list_faces();
// Opens every face of a font file (data null) or of a copy of a memory image as private faces; the
// number of faces added, with the id of this addition, 0 when none could be read.
int add_private_faces(const std::string& path, const void* data, size_t size, uintptr_t* id);
// Takes away the faces of one addition: by id, or the latest addition of the file `path`. Fonts made
// from them keep drawing; no new font matches them.
bool remove_private_faces(uintptr_t id, const std::string* path);
// Takes away every private face (test reset).
void forget_private_faces();
// Runs of consecutive characters of the 16-bit range that have glyphs: {first, count}, ascending.
std::vector<std::pair<uint32_t, uint32_t>> unicode_ranges(const Font& font);

TextMetricW text_metrics(const Font& font);
// Advance in whole pixels of a character, or of a glyph index when `is_index`; like the ABC widths
// below, kept with the glyph.
int advance(const Font& font, uint32_t code, bool is_index);

// The cmap glyph of a character.
uint32_t glyph_index(const Font& font, uint32_t code);
// A's, B's and C's in whole pixels, with A + B + C the advance.
Abc abc_widths(const Font& font, uint32_t code, bool is_index);
// A raw sfnt table by its tag as GDI spells it (bytes in reading order, low byte first); 0 is the whole
// file. Empty when the font has no such table.
std::vector<uint8_t> font_table(const Font& font, uint32_t tag);

struct Glyph {
    int left = 0; // from the pen position
    int top = 0;  // rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // 0..255, row by row
};
// The glyph as drawn in the font, or null when it has none; loaded once and then kept by the calling
// thread, so the pointer holds until that thread's next glyph call (advance and ABC widths included).
const Glyph* render_glyph(const Font& font, uint32_t code, bool is_index);
// Drops every thread's kept glyphs (each thread empties its own on its next glyph call).
void forget_glyphs();
// How many glyphs the engine has loaded from the font files.
uint64_t glyph_loads();

// The FreeType version as "major.minor.patch", and the files of the six faces.
std::string freetype_version();
std::vector<std::string> font_files();

} // namespace plat::win::detail
