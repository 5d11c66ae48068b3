// Fonts: exactly the six fonts-dejavu-core files, found through a private, empty fontconfig
// configuration (never the system's), opened with FreeType and used without hinting.
#include "platform/win/internal/fonts.h"
#include "platform/win/internal/failures.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/libraries.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat::win::detail {

// Entries are marked as removed and not erased, because fonts and cached glyph keys hold pointers
// to them.
struct Face {
    std::u16string family;
    std::string file;
    bool bold = false;
    bool mono = false;
    bool serif = false;
    uint32_t code_pages = 0;
    // 0 for the pinned files; a private face carries the id of the call that added it.
    uintptr_t source = 0;
    // Hides the face from matching and listing; a font that already uses it goes on drawing with
    // it.
    bool removed = false;
    FT_Face ft = nullptr;
};

namespace {

constexpr const char* kFiles[] = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                  "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};

// A font file or memory image added by the program; its bytes stay while any face may use them.
struct PrivateSource {
    // FreeType reads a memory face from the caller's buffer for as long as the face is open, which
    // is why `bytes` is kept here. It is null for a source added from a file, and
    // remove_private_faces tells the two apart by that.
    uintptr_t id = 0;
    std::string path;
    std::unique_ptr<uint8_t[]> bytes;
    bool removed = false;
};

struct Engine {
    FT_Library library = nullptr;
    // A deque, so that fonts keep pointing at their face while private faces join.
    std::deque<Face> faces;
    std::deque<PrivateSource> sources;
    // Starts at 1 because 0 marks the pinned files.
    uintptr_t next_source = 1;
};

// A variable that is set but empty counts as not set.
std::string font_dir() {
    const char* dir = std::getenv("ULMAR_WIN_FONT_DIR");
    return dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
}

std::u16string widen(const std::string& s) {
    return std::u16string(s.begin(), s.end()); // family names are ASCII
}

uint32_t code_pages_of(const FreeTypeCalls& ft, FT_Face face) {
    const TT_OS2* os2 = static_cast<TT_OS2*>(ft.FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The code-page fields exist from version 1 of the OS/2 table. Without them the mask is 1, bit
    // 0, which is Western.
    return os2 && os2->version >= 1 ? static_cast<uint32_t>(os2->ulCodePageRange1) : 1;
}

// Built on first use and never destroyed, so faces stay valid until the process ends. Callers hold
// engine_mutex, as the lists in it change when private faces come and go.
Engine& engine() {
    static Engine* e = [] {
        auto* out = new Engine;
        const FreeTypeCalls* ft = freetype_calls();
        const FontconfigCalls* fc = fontconfig_calls();
        // Without the libraries the engine has no faces: matching then gives null, and the
        // functions built on it return zeros or empty results.
        if (!ft || !fc || ft->FT_Init_FreeType(&out->library))
            return out;
        FcConfig* config = fc->FcConfigCreate();
        for (const char* name : kFiles) {
            const std::string path = font_dir() + "/" + name;
            fc->FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
        }
        // An empty pattern matches every font in the configuration, which holds nothing but the
        // files added above.
        FcPattern* all = fc->FcPatternCreate();
        FcObjectSet* fields = fc->FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SPACING, nullptr);
        FcFontSet* set = fc->FcFontList(config, all, fields);
        std::vector<Face> pinned;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // These values stand when the pattern names no weight or spacing, since a failed
            // lookup leaves them as they are.
            int weight = FC_WEIGHT_REGULAR;
            int spacing = FC_PROPORTIONAL;
            if (fc->FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
                fc->FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            fc->FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
            fc->FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
            // The strings belong to the pattern, which is destroyed below, so they are copied. A
            // face joins the list only once FreeType has opened it, so `ft` is set for every
            // entry.
            Face f;
            f.family = widen(reinterpret_cast<const char*>(family));
            f.file = reinterpret_cast<const char*>(file);
            f.bold = weight >= FC_WEIGHT_DEMIBOLD;
            f.mono = spacing == FC_MONO;
            f.serif = f.family.find(u"Serif") != std::u16string::npos;
            if (ft->FT_New_Face(out->library, f.file.c_str(), 0, &f.ft) == 0)
                pinned.push_back(std::move(f));
        }
        // The order of fontconfig's list is its own; sort so that matching never depends on it.
        std::sort(pinned.begin(), pinned.end(), [](const Face& a, const Face& b) { return a.file < b.file; });
        for (Face& f : pinned) {
            f.code_pages = code_pages_of(*ft, f.ft);
            out->faces.push_back(std::move(f));
        }
        if (set)
            fc->FcFontSetDestroy(set);
        fc->FcObjectSetDestroy(fields);
        fc->FcPatternDestroy(all);
        fc->FcConfigDestroy(config);
        return out;
    }();
    return *e;
}

// Only a face the engine opened reaches FreeType, so its calls are there whenever a face is.
const FreeTypeCalls& freetype() {
    return *freetype_calls();
}

// Not recursive. match_face takes it, and so does the first face_of on a font that is matched on
// use; code that needs both must call face_of before locking.
std::mutex& engine_mutex() {
    static std::mutex m;
    return m;
}

char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Whole names, ASCII case ignored: "dejavu sans" matches "DejaVu Sans" but not "DejaVu Sans Mono".
bool same_name(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return i == a.size() && !b[i];
}

// Needs a font that has a face, and the engine lock. A negative height is the em itself, so -16
// gives 16.
int em_pixels(const Font& font) {
    const FT_Face ft = face_of(font)->ft;
    const int h = font.log.lfHeight;
    if (h < 0)
        return -h;
    if (h == 0)
        return 12;
    // A positive height is the cell: ascent and descent together.
    const TT_OS2* os2 = static_cast<TT_OS2*>(freetype().FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const int cell = os2 ? os2->usWinAscent + os2->usWinDescent : ft->units_per_EM;
    // Scales the cell height down to the em: with 2048 units per em and a cell of 2384 units, a
    // height of 20 gives 20 * 2048 / 2384 = 17.2, so 17. The floor of 1 keeps tiny heights from
    // asking for size 0.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * ft->units_per_EM / cell)));
}

bool oblique(const Font& font) {
    return font.log.lfItalic != 0;
}

// Loads a glyph at the font's size (engine lock held).
bool load(const Font& font, uint32_t code, bool is_index, FT_Int32 flags) {
    // Under the lock this is a plain read, because cached_glyph has already had the face matched.
    if (!face_of(font))
        return false;
    const FT_Face ft = face_of(font)->ft;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: an em of 16 is passed as
    // 1024.
    freetype().FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(em_pixels(font)) * 64, 72, 72);
    // In 16.16 fixed point 0x3333 is about 0.2, so italics lean right by a fifth of their height.
    // The size and the transform are set on each load because fonts share the face, and one font's
    // slant would carry over to the next.
    FT_Matrix shear{0x10000, oblique(font) ? 0x3333 : 0, 0, 0x10000};
    freetype().FT_Set_Transform(ft, &shear, nullptr);
    // A character the face lacks maps to index 0, so its missing-glyph shape is loaded.
    const FT_UInt index = is_index ? code : freetype().FT_Get_Char_Index(ft, code);
    return freetype().FT_Load_Glyph(ft, index, flags | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

// What a glyph load gives: its whole-pixel metrics, or its coverage as rendered.
enum class GlyphMode : uint8_t { metrics, render, render_mono };

// A metrics load fills `advance` and `abc`, a render load fills `glyph`; the rest keeps its
// defaults. The mode in the key keeps the two kinds apart.
struct CachedGlyph {
    int advance = 0;
    Abc abc;
    Glyph glyph;
};

// Everything a load depends on: the face, the height it is scaled from, the slant, the load's mode
// and the character or glyph index.
struct GlyphKey {
    const Face* face;
    // The height as the program gave it, not the em it works out to, so a cell height and an em
    // height of the same size are separate entries.
    int32_t height;
    uint32_t code;
    GlyphMode mode;
    bool italic;
    bool is_index;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        // Clashes cost time only, as operator== compares all fields. The last step folds the high
        // bits into the low ones.
        uint64_t h = reinterpret_cast<uintptr_t>(k.face) * 0x9E3779B97F4A7C15ull;
        h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.height)) << 32 | k.code) * 0xC2B2AE3D27D4EB4Full;
        h ^= (static_cast<uint64_t>(k.mode) << 2 | k.italic << 1 | k.is_index) * 0x165667B19E3779F9ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Each thread keeps the glyphs it drew or measured, so that a hit takes no lock; bounded in entries
// and coverage bytes, and emptied whole when full or when the glyphs are forgotten.
struct GlyphCache {
    static constexpr size_t kMostEntries = 4096;
    static constexpr size_t kMostBytes = size_t(4) << 20;
    // Starts at 0 while the shared number starts at 1, so a new thread's first lookup takes the
    // number over and clears a cache that is still empty.
    uint64_t generation = 0;
    size_t bytes = 0;
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> entries; // nodes stay put
};

std::atomic<uint64_t>& glyph_generation() {
    static std::atomic<uint64_t> g{1};
    return g;
}

std::atomic<uint64_t>& loads_counter() {
    static std::atomic<uint64_t> n{0};
    return n;
}

// Loads the glyph as `mode` asks into `out` (engine lock held).
bool load_glyph(const Font& font, uint32_t code, bool is_index, GlyphMode mode, CachedGlyph& out) {
    // Counts attempts, so a failed load is included and a cache hit is not.
    loads_counter().fetch_add(1, std::memory_order_relaxed);
    const FT_Int32 flags =
        mode == GlyphMode::metrics
            ? FT_LOAD_DEFAULT
            : FT_LOAD_RENDER | (mode == GlyphMode::render_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (!load(font, code, is_index, flags))
        return false;
    // The slot belongs to the face and is overwritten by its next load, so everything needed is
    // copied out while the lock is held.
    const FT_GlyphSlot slot = face_of(font)->ft->glyph;
    if (mode == GlyphMode::metrics) {
        // The advance is in 16.16 fixed point and half a pixel is added before the shift: 9.5
        // pixels, 0x98000, gives 10.
        out.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
        out.abc.abcA = static_cast<int32_t>(std::lround(slot->metrics.horiBearingX / 64.0));
        out.abc.abcB = static_cast<Uint>(std::lround(slot->metrics.width / 64.0));
        // Taken as the remainder and not rounded by itself, so that A + B + C is exactly the
        // advance.
        out.abc.abcC = out.advance - out.abc.abcA - static_cast<int32_t>(out.abc.abcB);
        return true;
    }
    const FT_Bitmap& b = slot->bitmap;
    Glyph& g = out.glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    // A glyph without ink, such as a space, gets an empty coverage and still counts as loaded.
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are `pitch` bytes apart, which can differ from the width through padding or packed
        // pixels.
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        for (int x = 0; x < g.width; ++x) {
            // Monochrome rows hold eight pixels a byte, the leftmost in the high bit: pixel 10 is
            // bit 5 of byte 1. They are widened to 0 or 255, so callers see one format.
            const uint8_t c =
                b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = c;
        }
    }
    return true;
}

// The glyph from this thread's cache, loaded on a miss; null when the font has no face or the load
// fails (not kept, as nothing was drawn). Valid until this thread's next glyph call.
const CachedGlyph* cached_glyph(const Font& font, uint32_t code, bool is_index, GlyphMode mode) {
    // Matched before the engine lock, which matching takes.
    const Face* face = face_of(font);
    if (!face)
        return nullptr;
    thread_local GlyphCache cache;
    // A change made by forget_glyphs is noticed here, at the thread's next lookup.
    const uint64_t generation = glyph_generation().load(std::memory_order_relaxed);
    if (cache.generation != generation) {
        cache.entries.clear();
        cache.bytes = 0;
        cache.generation = generation;
    }
    const GlyphKey key{face, font.log.lfHeight, code, mode, font.log.lfItalic != 0, is_index};
    if (auto it = cache.entries.find(key); it != cache.entries.end())
        return &it->second;
    CachedGlyph entry;
    {
        // Held for the load alone; the cache belongs to this thread and needs no lock.
        std::lock_guard lock(engine_mutex());
        if (!load_glyph(font, code, is_index, mode, entry))
            return nullptr;
    }
    const size_t bytes = entry.glyph.coverage.size() + sizeof(CachedGlyph);
    // Emptying happens before the insertion, so the new entry survives it, while pointers handed
    // out earlier do not. A glyph bigger than the whole budget is still kept, alone, until the
    // next miss.
    if (cache.entries.size() >= GlyphCache::kMostEntries || cache.bytes + bytes > GlyphCache::kMostBytes) {
        cache.entries.clear();
        cache.bytes = 0;
    }
    cache.bytes += bytes;
    return &cache.entries.emplace(key, std::move(entry)).first->second;
}

} // namespace

// Tries the face name, then the pitch and family, then a proportional sans face. Returns null when
// no face of the wanted kind is left. Pinned faces were added first, so they win over private ones
// that fit equally well.
const Face* match_face(const LogFontW& log) {
    std::lock_guard lock(engine_mutex());
    Engine& e = engine();
    const bool bold = log.lfWeight >= 600;
    auto pick = [&](auto want) -> const Face* {
        const Face* any = nullptr;
        for (const Face& f : e.faces)
            if (!f.removed && want(f)) {
                // The right weight wins at once; otherwise the first face that fits is kept. A
                // family with only a regular face therefore still answers a request for bold.
                if (f.bold == bold)
                    return &f;
                any = any ? any : &f;
            }
        return any;
    };
    if (log.lfFaceName[0])
        if (const Face* f = pick([&](const Face& f) { return same_name(f.family, log.lfFaceName); }))
            return f;
    // The high four bits are the family and the low two the pitch: 0x31 is FF_MODERN with
    // FIXED_PITCH.
    const uint8_t family = log.lfPitchAndFamily & 0xF0;
    if ((log.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN)
        return pick([](const Face& f) { return f.mono; });
    if (family == FF_ROMAN)
        return pick([](const Face& f) { return f.serif; });
    return pick([](const Face& f) { return !f.mono && !f.serif; });
}

std::u16string face_name(const Face* face) {
    return face ? face->family : std::u16string();
}

// The entries are copies, but their face pointers go into the engine's list and stay valid because
// nothing is erased from it.
std::vector<FaceEntry> list_faces() {
    std::lock_guard lock(engine_mutex());
    std::vector<FaceEntry> out;
    for (const Face& f : engine().faces)
        if (!f.removed)
            out.push_back({&f, f.family, f.bold, f.mono, f.serif, f.code_pages});
    return out;
}

// Reads the faces from `data` when it is given, else from the file at `path`. Returns how many
// joined; `id` is written only when at least one did.
int add_private_faces(const std::string& path, const void* data, size_t size, uintptr_t* id) {
    std::lock_guard lock(engine_mutex());
    Engine& e = engine();
    if (!e.library)
        return 0;
    const FreeTypeCalls& ft = freetype();
    PrivateSource source;
    source.id = e.next_source;
    source.path = path;
    if (data) {
        // FreeType does not copy a memory image, and the caller may free its own after the call.
        source.bytes.reset(new uint8_t[size]);
        std::copy_n(static_cast<const uint8_t*>(data), size, source.bytes.get());
    }
    auto open = [&](FT_Long index, FT_Face* face) {
        return data ? ft.FT_New_Memory_Face(e.library, source.bytes.get(), static_cast<FT_Long>(size), index,
                                            face)
                    : ft.FT_New_Face(e.library, path.c_str(), index, face);
    };
    int added = 0;
    // One face is assumed until the first opens and tells the real number, so each font of a
    // collection is tried.
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face face = nullptr;
        if (open(index, &face) != 0)
            break;
        count = face->num_faces;
        if (!face->family_name || !FT_IS_SFNT(face))
            continue;
        Face f;
        f.family = widen(face->family_name);
        f.file = path;
        f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        f.mono = FT_IS_FIXED_WIDTH(face);
        f.serif = f.family.find(u"Serif") != std::u16string::npos;
        f.code_pages = code_pages_of(ft, face);
        f.source = source.id;
        f.ft = face;
        e.faces.push_back(std::move(f));
        ++added;
    }
    if (added == 0)
        return 0;
    // The number is used up only now, so an addition that gave no face leaves it for the next.
    ++e.next_source;
    *id = source.id;
    // Moving the source hands on the pointer and leaves the bytes where they are, so the faces
    // opened on them stay valid.
    e.sources.push_back(std::move(source));
    return added;
}

bool remove_private_faces(uintptr_t id, const std::string* path) {
    std::lock_guard lock(engine_mutex());
    Engine& e = engine();
    // By path, the latest addition of that file goes first.
    for (auto it = e.sources.rbegin(); it != e.sources.rend(); ++it) {
        // With a path, only file sources are compared, and `id` is ignored. Sources already
        // removed are skipped, so a second call reaches the addition before.
        if (it->removed || (path ? (it->bytes || it->path != *path) : it->id != id))
            continue;
        it->removed = true;
        for (Face& f : e.faces)
            if (f.source == it->id)
                f.removed = true;
        return true;
    }
    return false;
}

// Hides every private face at once; the pinned ones, with source 0, stay.
void forget_private_faces() {
    std::lock_guard lock(engine_mutex());
    for (PrivateSource& source : engine().sources)
        source.removed = true;
    for (Face& f : engine().faces)
        if (f.source != 0)
            f.removed = true;
}

std::vector<std::pair<uint32_t, uint32_t>> unicode_ranges(const Font& font) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // Also settles the face before the lock is taken, as matching takes the same lock.
    if (!face_of(font))
        return out;
    std::lock_guard lock(engine_mutex());
    const FT_Face ft = face_of(font)->ft;
    FT_UInt index = 0;
    // FreeType gives the characters in ascending order and sets the index to 0 after the last. The
    // walk stops at 0xFFFF, as GetFontUnicodeRanges stores 16-bit characters.
    for (FT_ULong code = freetype().FT_Get_First_Char(ft, &index); index != 0 && code <= 0xFFFF;
         code = freetype().FT_Get_Next_Char(ft, code, &index)) {
        // The pairs are a first character and a count: 0x20, 0x21, 0x22 and 0xA0 give {0x20, 3}
        // and {0xA0, 1}.
        if (!out.empty() && out.back().first + out.back().second == code)
            ++out.back().second;
        else
            out.emplace_back(static_cast<uint32_t>(code), 1);
    }
    return out;
}

namespace {

TextMetricW measure(const Font& font) {
    TextMetricW tm;
    // Default metrics are returned for a font without a face, and also below when one of the two
    // tables is missing.
    if (!face_of(font))
        return tm;
    std::lock_guard lock(engine_mutex());
    const FT_Face ft = face_of(font)->ft;
    const int em = em_pixels(font);
    const double s = static_cast<double>(em) / ft->units_per_EM;
    const TT_OS2* os2 = static_cast<TT_OS2*>(freetype().FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(freetype().FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    if (!os2 || !hhea)
        return tm;
    // Rounded up so that no part of the cell is lost: at an em of 16 and 2048 units, 1901 gives
    // 14.9, so 15, and 483 gives 3.8, so 4. The height is then 19 and the internal leading 3.
    tm.tmAscent = static_cast<int32_t>(std::ceil(os2->usWinAscent * s));
    tm.tmDescent = static_cast<int32_t>(std::ceil(os2->usWinDescent * s));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - em;
    tm.tmAveCharWidth = static_cast<int32_t>(std::lround(os2->xAvgCharWidth * s));
    tm.tmMaxCharWidth = static_cast<int32_t>(std::lround(hhea->advance_Width_Max * s));
    tm.tmWeight = face_of(font)->bold ? FW_BOLD : FW_NORMAL;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x20;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.log.lfItalic ? 1 : 0;
    tm.tmUnderlined = font.log.lfUnderline ? 1 : 0;
    tm.tmStruckOut = font.log.lfStrikeOut ? 1 : 0;
    // Bit 0 set means a variable pitch; 6 says a TrueType outline font.
    const uint8_t family = face_of(font)->mono ? FF_MODERN : face_of(font)->serif ? FF_ROMAN : FF_SWISS;
    tm.tmPitchAndFamily = static_cast<uint8_t>(family | 6 | (face_of(font)->mono ? 0 : 1));
    tm.tmCharSet = ANSI_CHARSET;
    return tm;
}

} // namespace

TextMetricW text_metrics(const Font& font) {
    // Measured once per font, whichever thread asks first. Later changes to `log` or `face` would
    // not show, so both must be set before the first call.
    std::call_once(font.measured, [&font] { font.metrics = measure(font); });
    return font.metrics;
}

int advance(const Font& font, uint32_t code, bool is_index) {
    const CachedGlyph* g = cached_glyph(font, code, is_index, GlyphMode::metrics);
    return g ? g->advance : 0;
}

// Gives 0 both for a font without a face and for a character the face lacks.
uint32_t glyph_index(const Font& font, uint32_t code) {
    const Face* face = face_of(font); // matching takes the engine lock
    if (!face)
        return 0;
    std::lock_guard lock(engine_mutex());
    return freetype().FT_Get_Char_Index(face->ft, code);
}

Abc abc_widths(const Font& font, uint32_t code, bool is_index) {
    const CachedGlyph* g = cached_glyph(font, code, is_index, GlyphMode::metrics);
    return g ? g->abc : Abc{};
}

std::vector<uint8_t> font_table(const Font& font, uint32_t tag) {
    // The tag comes with its first letter in the low byte, so the bytes are reversed below: "OS/2"
    // arrives as 0x322F534F and is passed on as 0x4F532F32.
    if (!face_of(font)) // matching takes the engine lock
        return {};
    std::lock_guard lock(engine_mutex());
    // FreeType reads the tag's first letter from the high byte.
    const FT_ULong ft_tag =
        (tag & 0xFF) << 24 | ((tag >> 8) & 0xFF) << 16 | ((tag >> 16) & 0xFF) << 8 | tag >> 24;
    FT_ULong length = 0;
    // With no buffer and a length of 0 FreeType only reports the table's size; the second call
    // reads it. A missing or empty table gives an empty result.
    if (freetype().FT_Load_Sfnt_Table(face_of(font)->ft, ft_tag, 0, nullptr, &length) || !length)
        return {};
    std::vector<uint8_t> bytes(length);
    if (freetype().FT_Load_Sfnt_Table(face_of(font)->ft, ft_tag, 0, bytes.data(), &length))
        return {};
    return bytes;
}

// Only the quality chooses between smooth and black-and-white coverage. The pointer goes into this
// thread's cache, so a caller that needs two glyphs at once must copy the first.
const Glyph* render_glyph(const Font& font, uint32_t code, bool is_index) {
    const GlyphMode mode =
        font.log.lfQuality == NONANTIALIASED_QUALITY ? GlyphMode::render_mono : GlyphMode::render;
    const CachedGlyph* g = cached_glyph(font, code, is_index, mode);
    return g ? &g->glyph : nullptr;
}

// Touches no cache itself: other threads' maps cannot be cleared from here, so each thread empties
// its own when it sees the new number.
void forget_glyphs() {
    glyph_generation().fetch_add(1, std::memory_order_relaxed);
}

uint64_t glyph_loads() {
    return loads_counter().load(std::memory_order_relaxed);
}

// Gives "0.0.0" when FreeType is not available.
std::string freetype_version() {
    std::lock_guard lock(engine_mutex());
    FT_Int major = 0, minor = 0, patch = 0;
    if (engine().library)
        freetype().FT_Library_Version(engine().library, &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::vector<std::string> font_files() {
    std::vector<std::string> files;
    for (const char* name : kFiles)
        files.push_back(font_dir() + "/" + name);
    return files;
}

// For a font marked match_on_use, the first call matches it and takes the engine lock, so it must
// not be made with that lock held. Later calls just read the face. Threads that arrive during the
// match wait for it.
const Face* face_of(const Font& font) {
    if (font.match_on_use) {
        std::call_once(font.matched, [&font] { const_cast<Font&>(font).face = match_face(font.log); });
    }
    return font.face;
}

// Leaves the matching to the first use, so creating the stock fonts does not start the font
// engine. The name must be shorter than lfFaceName, as the copy is not bounded.
Hfont make_stock_font(GdiState& g, int height, int weight, uint8_t pitch, const char16_t* face) {
    auto f = std::make_unique<Font>();
    f->log.lfHeight = height;
    f->log.lfWeight = weight;
    f->log.lfPitchAndFamily = pitch;
    std::char_traits<char16_t>::copy(f->log.lfFaceName, face, std::char_traits<char16_t>::length(face));
    f->match_on_use = true;
    f->stock = true;
    return to_handle<Hfont>(g.fonts.add(std::move(f)));
}

// Falls back to the system font when the context's handle names no font in the table. The stock
// fonts must exist by then, as that lookup is not checked.
const Font& current_font(GdiState& g, const DeviceContext& dc) {
    if (const Font* f = g.fonts.get(handle_value(dc.state.font)))
        return *f;
    return *g.fonts.get(handle_value(g.stock[SYSTEM_FONT]));
}

} // namespace plat::win::detail

namespace plat::win {

Hfont CreateFontIndirectW(const LogFontW* log) {
    if (!log || detail::fail_now(test::FailOp::font)) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_unique<detail::Font>();
    f->log = *log;
    // Matched before the GDI lock is taken, so starting the engine or waiting for its lock does
    // not hold up other GDI calls.
    f->face = detail::match_face(*log);
    detail::GdiState& g = detail::gdi();
    std::lock_guard lock(g.mutex);
    detail::ensure_stock(g);
    return detail::to_handle<Hfont>(g.fonts.add(std::move(f)));
}

} // namespace plat::win
