// The road from an image name to the table and back to bytes: the file search with its memory of
// failed names, the reader table over a file's bytes, entering the frames (several make an animation
// or an icon's set of images) and the writer table.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "pfa/pfa.h"
#include "pfa/pfa_archive.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "ui/events/hidden_env.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/parser/search_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ui_images;
namespace files = ui::image_files;

namespace {

// Environment switches kept as hidden names and read through _ui_getenv_hidden. Each is consulted
// at most once, because both readers below remember their answer.
constexpr ui_hidden_name kPngFirstSwitch = ui_hide("UI_IMAGE_PNG_FIRST");
constexpr ui_hidden_name kPcxRunsSwitch = ui_hide("UI_PCX_RUN_LENGTH");
// Longest base or file name the search copies.
constexpr size_t kLongestName = 1559;
// The shortest delay an animation frame is shown for.
constexpr int32_t kShortestDelay = 90;
// The file layer's object type of an archive of images.
constexpr int32_t kArchiveType = 9000;

// The start value is an input and png_first is the remembered answer, with -1 for not yet decided.
// Once the answer is stored, only png_first is consulted, so a start value set later changes
// nothing.
int png_first_start = 1;
int png_first = -1;

// Decides once whether PNG files are searched before BIF files. A nonzero start value wins, then
// the binding of the named function, and the environment switch is read only when both say no. The
// result stays for the life of the process.
bool png_first_on() {
    if (png_first < 0) {
        if (png_first_start != 0) {
            png_first = 1;
        } else if (ozm_is_bound("_dui_find_palette")) {
            png_first = 1;
        } else {
            const char* value = _ui_getenv_hidden(kPngFirstSwitch);
            // A switch that is set but empty counts as off. Any other text, even "0", turns it on.
            png_first = value != nullptr && *value != '\0' ? 1 : 0;
        }
        png_first_start = 0;
    }
    return png_first == 1;
}

// Builds a fresh copy of the 256 table colours for the file readers and writers. The lowest byte
// of index_rgb goes first, so 0x00332211 becomes 0x11, 0x22, 0x33.
files::Colours table_colours() {
    files::Colours colours{};
    for (int i = 0; i < 256; ++i) {
        const uint32_t rgb = index_rgb(i);
        colours.rgb[i][0] = uint8_t(rgb);
        colours.rgb[i][1] = uint8_t(rgb >> 8);
        colours.rgb[i][2] = uint8_t(rgb >> 16);
    }
    return colours;
}

// What a reader leaves between the frames of one file: its own state while a further frame may follow
// (null when none can), and the delay of the frame it delivered.
struct Continuation {
    // Doubles as a token: it holds the address of the reader's live state, and several_frames
    // continues only when the two still match.
    void* more = nullptr;
    int32_t delay = 0;
    int32_t spare = 0;
};

// A reader of the table: 0 with a frame (the cursor moved past what was read), -2 not this format, -1
// this format but unreadable. Called again with the same continuation, it delivers the next frame.
using Reader = int (*)(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next);

// A reader of one frame: the whole bytes are read.
int one_frame(int result, const uint8_t** cursor, size_t* remaining, files::Frame* frame,
              Continuation* next) {
    // On success the cursor goes to the end and the continuation is closed, so the loop in
    // _ui_image_parse stops after this frame. On failure the cursor stays put.
    if (result == 0) {
        *cursor += *remaining;
        *remaining = 0;
        if (next != nullptr) {
            next->more = nullptr;
            next->delay = frame->delay;
        }
    }
    return result;
}

// A reader of several frames, with the state it keeps between the calls of one parse.
int several_frames(files::StartFrames start, std::unique_ptr<files::FrameReader>& state,
                   const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    int result = 0;
    size_t before = 0;
    // A continuation counts only when its token is the address of the state still held. Anything
    // else, such as a cleared continuation, starts a new parse and drops whatever an abandoned one
    // left behind.
    if (next != nullptr && state != nullptr && next->more == state.get()) {
        // consumed() is a running total over the parse, so the value before the call is subtracted
        // below to get the bytes of this frame alone. With 100 before and 160 after, the cursor
        // moves by 60.
        before = state->consumed();
        result = state->next(*frame);
        // A result of 1 is turned into success with an empty frame. The parse loop tests for empty
        // pixels, so it ends there without treating the file as broken.
        if (result == 1) {
            // No frame left: a frame without pixels ends the list.
            *frame = files::Frame{};
            result = 0;
        }
    } else {
        state.reset();
        // Without a continuation the caller wants one frame only, so the reader is given no place
        // to leave its state.
        result = start(*cursor, *remaining, *frame, next != nullptr ? &state : nullptr);
    }
    if (result != 0) {
        // A failure ends the parse for good: the state goes and the token is cleared with it, so
        // no later call can match a released address.
        state.reset();
        if (next != nullptr) {
            next->more = nullptr;
        }
        return result;
    }
    // A reader that left no state is taken to have used all the remaining bytes. The limit below
    // keeps the cursor inside the buffer even if the reader reports more than was there.
    const size_t read = state != nullptr ? state->consumed() - before : *remaining;
    *cursor += std::min(read, *remaining);
    *remaining -= std::min(read, *remaining);
    if (next != nullptr) {
        next->delay = frame->delay;
        // The token is handed out only if the reader expects more and this frame had pixels, so an
        // empty frame closes the sequence.
        next->more = state != nullptr && state->more() && !frame->pixels.empty() ? state.get() : nullptr;
    }
    // With no token outside, nobody can ask for a further frame, and the state is released at once
    // rather than held until the next file of this format.
    if (next == nullptr || next->more == nullptr) {
        state.reset();
    }
    return 0;
}

// The state is static and shared by all calls for this format, so one parse must be finished or
// given up before the next begins. The GIF and ICO entries below follow the same rule with a state
// of their own.
int png_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    static std::unique_ptr<files::FrameReader> state;
    return several_frames(files::start_png, state, cursor, remaining, frame, next);
}

int gif_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    static std::unique_ptr<files::FrameReader> state;
    return several_frames(files::start_gif, state, cursor, remaining, frame, next);
}

int ico_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    static std::unique_ptr<files::FrameReader> state;
    return several_frames(files::start_ico, state, cursor, remaining, frame, next);
}

int jpeg_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    const uint8_t* data = *cursor;
    // The three signature bytes are checked here so that other bytes give -2 and go on to the next
    // reader. Past this point the JPEG reader's own result decides.
    if (*remaining < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) {
        return -2;
    }
    return one_frame(files::_ui_jpeg_read(data, *remaining, *frame), cursor, remaining, frame, next);
}

int bmp_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    return one_frame(files::read_bmp(*cursor, *remaining, *frame), cursor, remaining, frame, next);
}

// The table's colours are fetched anew for each file, so the reader works with the colours in
// force at the time of the load.
int pcx_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    return one_frame(files::_ui_pcx_read(*cursor, *remaining, table_colours(), *frame), cursor, remaining,
                     frame, next);
}

// Recognises both byte orders of the TIFF header but delivers no frame. Returning -1 instead of -2
// stops the search, and the user is told the format is unsupported rather than unknown.
int tiff_entry(const uint8_t** cursor, size_t* remaining, files::Frame*, Continuation*) {
    const uint8_t* data = *cursor;
    if (*remaining >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42))) {
        return -1;
    }
    return -2;
}

int text_entry(const uint8_t** cursor, size_t* remaining, files::Frame* frame, Continuation* next) {
    return one_frame(files::_ui_image_text_read(reinterpret_cast<const char*>(*cursor), *remaining, *frame),
                     cursor, remaining, frame, next);
}

// Null until _ui_image_set_markup_test installs one. While it is null, svg_entry scans the bytes
// itself.
uiImageMarkupTest markup_test = nullptr;

// An SVG file: its markup holds an element named svg. Without a markup reader, a scan of the bytes for
// such a tag (with or without a namespace prefix) stands in.
int svg_entry(const uint8_t** cursor, size_t* remaining, files::Frame*, Continuation*) {
    const size_t size = *remaining;
    const auto* text = reinterpret_cast<const char*>(*cursor);
    if (markup_test != nullptr) {
        // The test takes a 32-bit length, so larger input is reported as not SVG without asking.
        // Only an answer of exactly 1 counts as a match, and even a match gives -1 because no
        // frame is ever drawn from SVG here.
        return size <= size_t(INT32_MAX) && markup_test(text, int32_t(size), "svg") == 1 ? -1 : -2;
    }
    // The shortest possible match, "<svg", is four bytes long, so the scan stops where fewer
    // remain.
    for (size_t i = 0; i + 4 <= size; ++i) {
        if (text[i] != '<') {
            continue;
        }
        // Collects the tag name after the bracket. In "</svg>" the slash is no name character, so
        // the name is empty and a closing tag never matches.
        size_t name = i + 1;
        size_t end = name;
        while (end < size && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == ':' ||
                              text[end] == '_' || text[end] == '-' || text[end] == '.')) {
            ++end;
        }
        // Skips a namespace prefix up to the first colon. In "<svg:svg>" the name start moves past
        // the colon and leaves the three letters "svg" to compare.
        const char* colon = static_cast<const char*>(std::memchr(text + name, ':', end - name));
        if (colon != nullptr) {
            name = size_t(colon - text) + 1;
        }
        // The name must end at a real boundary or at the end of the bytes. The length test below
        // turns away longer names, so "<svgfoo>" is not taken for an SVG element.
        const bool closed = end == size || std::isspace(static_cast<unsigned char>(text[end])) ||
                            text[end] == '>' || text[end] == '/';
        if (closed && end - name == 3 && std::memcmp(text + name, "svg", 3) == 0) {
            return -1;
        }
    }
    return -2;
}

// The order matters: the first reader that answers anything but -2 decides the file, even if it
// then fails. A new reader must return -2 for bytes it does not recognise, or it hides those after
// it.
constexpr Reader kReaders[] = {png_entry, gif_entry,  jpeg_entry, bmp_entry, ico_entry,
                               pcx_entry, tiff_entry, text_entry, svg_entry};
static_assert(std::size(kReaders) == 9);

// Copies the decoded pixels into a block of the table's own, which the caller must release with
// pixels_free. A null result means the frame could not be entered, and callers must check for it.
uint8_t* table_pixels(const files::Frame& frame) {
    return pixels_copy(frame.pixels.data(), frame.width, frame.height, frame.depth);
}

// A deep frame without partial alpha becomes a mask (transparent, black and white) or a depth-24
// image with direct colours, which draw without blending.
void reduce_alpha(uiImageFrame& frame) {
    // Frames of depth 24 or less have no alpha channel to reduce. Deeper ones are treated as four
    // bytes a pixel with alpha in the last.
    if (frame.depth <= 24 || frame.pixels == nullptr) {
        return;
    }
    auto* px = static_cast<uint8_t*>(frame.pixels);
    const int64_t count = int64_t(frame.width) * frame.height;
    bool two_tone = true;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* p = px + i * 4;
        // One partly transparent pixel is enough to keep the frame as it is. Nothing has been
        // changed yet at this point, so returning is harmless.
        if (p[3] != 0 && p[3] != 255) {
            return;
        }
        // Black here means exactly 0, 0, 1 and white 255, 255, 255. An opaque pixel of 0, 0, 0
        // therefore counts as another colour and prevents a mask. Transparent pixels are not
        // looked at, so a wholly transparent frame becomes a mask.
        if (p[3] == 255 && !(p[0] == 0 && p[1] == 0 && p[2] == 1) &&
            !(p[0] == 255 && p[1] == 255 && p[2] == 255)) {
            two_tone = false;
        }
    }
    if (two_tone) {
        uint8_t* mask = pixels_alloc(frame.width, frame.height, 1);
        if (mask != nullptr) {
            for (int64_t i = 0; i < count; ++i) {
                const uint8_t* p = px + i * 4;
                // Mask values are 255 for transparent, 0 for black and 1 for white. Pixel 0, 0, 1
                // with alpha 255 gives 0, and 255, 255, 255 with alpha 255 gives 1. The first byte
                // is enough since only two colours are left.
                mask[i] = p[3] == 0 ? 255 : p[0] == 0 ? 0 : 1;
            }
            // The old pixels are the source of the loop above, so they can be released only now.
            // If the mask could not be allocated, the frame goes on to the depth-24 form below
            // instead.
            pixels_free(frame.pixels);
            frame.pixels = mask;
            frame.depth = 1;
            return;
        }
    }
    for (int64_t i = 0; i < count; ++i) {
        // The fourth byte changes meaning in place: 1 is an opaque direct colour and 3 a
        // transparent one. Both are odd, because at depth 24 an even value marks a pixel whose
        // first byte is a colour index, as uses_scheme_colours reads it.
        px[i * 4 + 3] = px[i * 4 + 3] == 255 ? 1 : 3;
    }
    frame.depth = 24;
}

// The search list checksum of the context's image search list.
uint32_t image_list_checksum(int search_id) {
    // Used as the memory of a failed search: when the list changes, so that its checksum differs,
    // a name that was not found is worth searching again.
    return _ui_search_list_checksum(_ui_search_path(search_id, UI_SP_IMAGE));
}

// The extension of a name as the file layer sees it, without its dot; empty when there is none.
std::string extension_of(const char* name) {
    pfa* file = pfa_new_file_from_name(name);
    if (file == nullptr) {
        return {};
    }
    char ext[PFA_NAME_SIZE] = {};
    std::string out;
    // A failing call leaves the result empty, the same as a name without an extension. The file
    // object is released on both paths.
    if (pfa_get_ext_mb(file, ext) == 0) {
        out = ext[0] == '.' ? ext + 1 : ext;
    }
    pfa_free_ozm_file(&file);
    return out;
}

bool same_text(const std::string& a, const char* b) {
    // The lengths are compared first, so the walk over b cannot run past its end. Case is ignored,
    // so "PNG" equals "png".
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The base of a scaled name ("logo" of "logo:32x32"), or empty when the name is not one.
std::string scaled_base(const char* name) {
    // The last colon is used, so "a:b:16x16" has the base "a:b".
    const char* colon = std::strrchr(name, ':');
    if (colon == nullptr) {
        return {};
    }
    int w = 0, h = 0, used = 0;
    // The %n count is not part of sscanf's result, so two numbers give 2. It tells where the text
    // ended, and anything after it disqualifies the name: "logo:32x32b" is not a scaled name. The
    // numbers themselves are not used.
    if (std::sscanf(colon + 1, "%dx%d%n", &w, &h, &used) != 2 || colon[1 + used] != '\0') {
        return {};
    }
    const size_t length = size_t(colon - name);
    if (length < 1 || length > kLongestName) {
        return {};
    }
    return std::string(name, length);
}

// Releases the pixels of each frame and then the array. A caller that keeps one frame must first
// set its pixels to null, as _ui_image_parse_data does.
void free_frames(uiImageFrame* frames, int count) {
    for (int i = 0; frames != nullptr && i < count; ++i) {
        pixels_free(frames[i].pixels);
    }
    pixels_free(frames);
}

// Bytes handed over in a block of the system allocator.
int hand_over(const void* bytes, size_t size, void** out, int32_t* out_size) {
    // The size must fit a signed 32-bit count with 16 bytes to spare, or nothing is allocated and
    // the outputs stay untouched.
    if (size > size_t(INT32_MAX - 16)) {
        return -1;
    }
    // Empty input still gets a block of one byte, while the reported size stays 0. The caller owns
    // the block.
    void* block = getmem(int32_t(size > 0 ? size : 1));
    std::memcpy(block, bytes, size);
    *out = block;
    *out_size = int32_t(size);
    return 0;
}

files::Frame file_frame(const uiImageFrame* frame) {
    files::Frame out;
    // Only the low five flag bits go to the writers. The format code in the top byte, read by
    // _ui_image_write_data, is dropped here.
    out.flags = frame->flags & 0x1F;
    out.width = frame->width;
    out.height = frame->height;
    out.depth = frame->depth;
    out.hot_x = frame->hot_x;
    out.hot_y = frame->hot_y;
    const auto* px = static_cast<const uint8_t*>(frame->pixels);
    const size_t bytes = files::frame_bytes(frame->width, frame->height, frame->depth);
    if (px != nullptr) {
        out.pixels.assign(px, px + bytes);
    }
    return out;
}

// Whether a pixel holds a look colour of the scheme (indices 16 to 44).
bool uses_scheme_colours(const files::Frame& frame) {
    const size_t count = size_t(frame.width) * size_t(frame.height);
    for (size_t i = 0; i < count; ++i) {
        int index = -1;
        // At depth 8 each byte is an index. At depth 24 the first byte is one only when the low
        // bit of the fourth is clear. Other depths keep -1 and never match, so 16 and 44 count,
        // while 15 and 45 do not.
        if (frame.depth == 8) {
            index = frame.pixels[i];
        } else if (frame.depth == 24 && (frame.pixels[4 * i + 3] & 1) == 0) {
            index = frame.pixels[4 * i];
        }
        if (index >= 16 && index <= 44) {
            return true;
        }
    }
    return false;
}

// The entry a file's frame goes into: a new one, or the known one emptied with its flags cleared.
DBHandle fresh_entry(DBHandle known, const std::string& name) {
    // Reusing a known entry keeps its handle valid for those who hold it. Clearing the flags also
    // takes away a placeholder mark. The old pixels are gone on return, so the caller must set new
    // image information straight away.
    if (known == DB_NULL_HANDLE) {
        return _ui_krn_image_add(name.c_str(), 0);
    }
    pixels_free(entry_read(known).pixels);
    _ui_krn_image_set_flag(known, 0);
    return known;
}

bool pcx_runs_on() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(kPcxRunsSwitch);
        // Run-length coding is on by default and goes off only for a value starting with F or f.
        // The switch is read at the first PCX write and then remembered.
        return !(value != nullptr && (value[0] == 'F' || value[0] == 'f'));
    }();
    return on;
}

int preload_archive(const char* name, int search_id) {
    if (pfa_archive_hook_installed() == 0) {
        return -1;
    }
    // The archive is searched by its name without the extension, with the archive's own.
    std::string base = name;
    // "icons.zip" has the extension "zip", so erasing from position 9 - 3 - 1 = 5 leaves "icons",
    // and the search adds ".zip" again. The length test keeps at least one character of the name.
    const std::string ext = extension_of(name);
    if (!ext.empty() && base.size() > ext.size() + 1) {
        base.erase(base.size() - ext.size() - 1);
    }
    pfa* file = _ui_find_file(_ui_search_path(search_id, UI_SP_IMAGE), base.c_str(), ".zip", "rb", nullptr);
    if (file == nullptr) {
        return -1;
    }
    // The search returns an open file, but only its name is needed to open the archive. The object
    // itself must live until the end of the function.
    pfa_close(file);
    pfa* folder = nullptr;
    if (pfa_archive_open(file, &folder) != 0 || folder == nullptr) {
        pfa_free_ozm_file(&file);
        return -1;
    }
    // Stays -1 when the archive cannot be listed or has no usable entry. Otherwise it takes the
    // result of the last entry tried, so it does not tell whether the earlier ones loaded.
    int result = -1;
    int32_t count = 0;
    pfa** entries = nullptr;
    if (pfa_scandir_pattern(folder, PFA_SCAN_FILES | PFA_SCAN_CALLER_OWNS, u"", &count, &entries, 2) == 0) {
        for (int32_t i = 0; i < count && entries != nullptr && entries[i] != nullptr; ++i) {
            char whole[PFA_MB_SIZE] = {};
            char entry_ext[PFA_NAME_SIZE] = {};
            char image[PFA_MB_SIZE] = {};
            if (pfa_get_file_name_mixed_case_mb(entries[i], 0x7f, whole) != 0 ||
                pfa_get_ext_mb(entries[i], entry_ext) != 0) {
                continue;
            }
            const char* bare_ext = entry_ext[0] == '.' ? entry_ext + 1 : entry_ext;
            // An image text is known by its name alone; other files keep extension and version.
            const uint32_t parts = same_text(bare_ext, "BIF") ? 0x8 : 0x38;
            if (pfa_get_file_name_mixed_case_mb(entries[i], parts, image) != 0) {
                continue;
            }
            uiImageDesc desc;
            desc.name = image;
            // The entry is searched by its whole name but entered under the shorter image name.
            // Force is on, so an earlier failed search does not prevent this one, though an image
            // already loaded is left as it is.
            result = _dui_find_palette(&desc, whole, search_id, 1, nullptr);
        }
        pfa_free_array(entries);
    }
    pfa_archive_close(&folder);
    pfa_free_ozm_file(&file);
    return result;
}

} // namespace

void _ui_image_set_markup_test(uiImageMarkupTest test) {
    markup_test = test;
}

// Takes effect only before the first image search, which fixes the answer and resets this value to
// 0. The returned value is the previous start value, not the decision in force.
int _ui_image_set_png_first(int value) {
    const int previous = png_first_start;
    png_first_start = value;
    return previous;
}

// Returns the number of frames, or a negative value after a message. The caller owns the frame
// array, the pixels of each frame and the delays. Delays are delivered only for two or more
// frames.
int _ui_image_parse(const char* name, const void* bytes, int32_t size, uiImageFrame** frames_out,
                    int32_t** delays_out) {
    if (delays_out != nullptr) {
        *delays_out = nullptr;
    }
    if (frames_out == nullptr) {
        return -1;
    }
    *frames_out = nullptr;
    const char* shown = name != nullptr ? name : "";
    if (bytes == nullptr || size <= 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Unknown image format in file \"%s\"", shown);
        return -1;
    }
    // Each reader in turn over the whole bytes, while they are not of its format.
    std::vector<files::Frame> decoded(1);
    std::vector<int32_t> delays_read;
    Continuation next;
    Reader reader = nullptr;
    const uint8_t* cursor = nullptr;
    size_t remaining = 0;
    int result = -2;
    // Each candidate begins with the whole bytes, a cleared continuation and an empty frame, so
    // nothing a refusing reader left behind reaches the next.
    for (Reader candidate : kReaders) {
        cursor = static_cast<const uint8_t*>(bytes);
        remaining = size_t(size);
        next = Continuation{};
        decoded[0] = files::Frame{};
        result = candidate(&cursor, &remaining, &decoded[0], &next);
        if (result != -2) {
            reader = candidate;
            break;
        }
    }
    if (result == -2) {
        _ui_msg_error(UI_MSG_APPLICATION, "Unknown image format in file \"%s\"", shown);
        return -1;
    }
    // The format was recognised but gave no picture. The reader's own negative code is passed on,
    // and success without pixels becomes -1.
    if (result != 0 || decoded[0].pixels.empty()) {
        _ui_msg_error(UI_MSG_APPLICATION, "Unsupported image format in file \"%s\"", shown);
        return result < 0 ? result : -1;
    }
    delays_read.push_back(next.delay);
    // Further frames while the reader says one may follow; one that fails ends the list quietly.
    while (next.more != nullptr) {
        files::Frame frame;
        // The same reader is asked again with the cursor where it left off. Frames decoded so far
        // are kept, so a file damaged halfway still shows its beginning.
        if (reader(&cursor, &remaining, &frame, &next) != 0 || frame.pixels.empty()) {
            break;
        }
        decoded.push_back(std::move(frame));
        delays_read.push_back(next.delay);
    }
    const size_t count = decoded.size();
    auto* frames = static_cast<uiImageFrame*>(getmem(int32_t(sizeof(uiImageFrame) * count)));
    // Counts the frames really copied, which may be fewer than were decoded. The number returned
    // and the length of the delays both follow it.
    int kept = 0;
    for (const files::Frame& f : decoded) {
        uint8_t* pixels = table_pixels(f);
        if (pixels == nullptr) {
            // What the table cannot hold ends the animation, as a failing frame does.
            break;
        }
        // The flags are built anew: size, depth and pixels are marked as present, and of the
        // reader's own flags only the hotspot survives.
        frames[kept] = uiImageFrame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS |
                                        (f.flags & UI_FRAME_HOTSPOT),
                                    f.width,
                                    f.height,
                                    f.depth,
                                    f.hot_x,
                                    f.hot_y,
                                    pixels};
        // Must follow the copy, since it changes the pixels in place or replaces the block.
        reduce_alpha(frames[kept]);
        ++kept;
    }
    if (kept == 0) {
        pixels_free(frames);
        _ui_msg_error(UI_MSG_APPLICATION, "Unsupported image format in file \"%s\"", shown);
        return -1;
    }
    if (kept > 1 && delays_out != nullptr) {
        auto* delays = static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t) * size_t(kept))));
        for (int i = 0; i < kept; ++i) {
            // Raises short delays to the minimum: 40 becomes 90, while 200 stays 200.
            delays[i] = std::max(delays_read[size_t(i)], kShortestDelay);
        }
        *delays_out = delays;
    }
    *frames_out = frames;
    return kept;
}

// Parses all frames but keeps the first alone. Its pixels pass to the caller, who must release
// them with pixels_free.
int _ui_image_parse_data(const char* name, const void* bytes, int32_t size, uiImageFrame* frame) {
    if (frame == nullptr) {
        return -1;
    }
    uiImageFrame* frames = nullptr;
    const int count = _ui_image_parse(name, bytes, size, &frames, nullptr);
    if (count < 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Could not parse image data for \"%s\"", name != nullptr ? name : "");
        return -1;
    }
    *frame = frames[0];
    // Detaches the pixels just handed over, or the release of the array would free them under the
    // caller.
    frames[0].pixels = nullptr;
    free_frames(frames, count);
    return 0;
}

// Enters the decoded frames in the image table, the first under the plain name and the others
// under numbered ones. On success the pixels in the descriptor are those of the table, so the
// caller must not free them.
int _ui_image_load_file_data(uiImageDesc* desc, const void* bytes, int32_t size) {
    if (desc == nullptr || desc->name == nullptr || *desc->name == '\0') {
        return -1;
    }
    const std::string name = desc->name;
    uiImageFrame* frames = nullptr;
    int32_t* delays = nullptr;
    const int count = _ui_image_parse(name.c_str(), bytes, size, &frames, &delays);
    if (count < 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Could not parse image file \"%s\"", name.c_str());
        return -1;
    }
    const uiImageFrame& first = frames[0];
    desc->width = first.width;
    desc->height = first.height;
    desc->depth = first.depth;
    desc->pixels = first.pixels;
    int32_t hotspot = -1;
    if ((first.flags & UI_FRAME_HOTSPOT) && first.hot_x >= 0 && first.hot_y >= 0) {
        desc->hot_x = first.hot_x;
        desc->hot_y = first.hot_y;
        // The table keeps the hotspot as one pixel index. In an image 32 wide, the point 5, 3
        // becomes 3 * 32 + 5 = 101, and -1 stands for none.
        hotspot = first.hot_y * first.width + first.hot_x;
    } else {
        desc->hot_x = -1;
        desc->hot_y = -1;
    }
    // A handle given by the caller wins over a search by name. This is how a placeholder found
    // earlier is filled in place.
    const DBHandle image =
        fresh_entry(desc->handle != 0 && desc->handle != DB_NULL_HANDLE ? desc->handle
                                                                        : _ui_krn_image_handle(name.c_str()),
                    name);
    if (image == DB_NULL_HANDLE) {
        free_frames(frames, count);
        pixels_free(delays);
        return -1;
    }
    desc->handle = image;
    const int result = _ui_krn_image_set_info(image, first.width, first.height, first.depth, hotspot, first.pixels);
    if (count > 1) {
        // The member list starts with the image itself, so the first frame is a member too.
        std::vector<int32_t> members{int32_t(image)};
        for (int i = 1; i < count; ++i) {
            // The second frame of "logo" is entered as "logo:1", the third as "logo:2". Loading
            // the same name again finds these entries and refills them.
            const std::string frame_name = name + ":" + std::to_string(i);
            const DBHandle member = fresh_entry(_ui_krn_image_handle(frame_name.c_str()), frame_name);
            if (member == DB_NULL_HANDLE) {
                // No entry takes this frame, so its pixels must be released here. The loop goes on
                // with the others.
                pixels_free(frames[i].pixels);
                continue;
            }
            // All members get the hotspot index worked out from the first frame.
            _ui_krn_image_set_info(member, frames[i].width, frames[i].height, frames[i].depth, hotspot,
                                   frames[i].pixels);
            _ui_krn_image_set_related(member, image);
            members.push_back(int32_t(member));
        }
        // Delays belong to members by position. If one frame got no entry the lists no longer line
        // up, so the image is then entered as a plain set without delays.
        const bool animated = delays != nullptr && delays[0] != files::kNoDelay && members.size() == size_t(count);
        _ui_krn_image_set_arrays(image, int(members.size()), members.data(), animated ? delays : nullptr);
        _ui_krn_image_set_flag(image, UI_IMAGE_HAS_MEMBERS | (animated ? UI_IMAGE_ANIMATED : 0));
    }
    // The pixels belong to the table now.
    pixels_free(frames);
    pixels_free(delays);
    return result;
}

int _ui_image_load_data(const char* name, const void* bytes, int32_t size) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    uiImageDesc desc;
    desc.name = name;
    return _ui_image_load_file_data(&desc, bytes, size);
}

// Makes sure an image is in the table, loading its file if need be. An image already entered gives
// 0 at once, even with force, and apart from a missing name the descriptor is not filled then.
// Force only overrides the memory of a failed search. The attempted flag becomes 1 once a search
// really starts.
int _dui_find_palette(uiImageDesc* desc, const char* name, int search_id, int force, int* attempted) {
    if (attempted != nullptr) {
        *attempted = 0;
    }
    if (desc == nullptr) {
        return -1;
    }
    if (desc->name == nullptr) {
        desc->name = name;
    }
    if (desc->name == nullptr || *desc->name == '\0') {
        return -1;
    }
    std::string entry_name = desc->name;
    // A scaled name such as "logo:32x32" is loaded as its base "logo". This applies only when the
    // image and file names are the same, so a file named separately leaves the image name
    // untouched.
    if (name != nullptr && std::strcmp(desc->name, name) == 0) {
        const std::string base = scaled_base(desc->name);
        if (!base.empty()) {
            entry_name = base;
        }
    }
    const DBHandle existing = _ui_krn_image_handle(entry_name.c_str());
    if (existing != DB_NULL_HANDLE) {
        if ((_ui_krn_image_get_flag(existing) & UI_IMAGE_PLACEHOLDER) == 0) {
            return 0;
        }
        // The hotspot word of a placeholder holds the checksum of the list searched in vain.
        if (!force && uint32_t(entry_read(existing).hotspot) == image_list_checksum(search_id)) {
            // The list is the one already searched in vain, so the disk is not touched again.
            // Attempted stays 0, which tells the caller that this is a remembered failure.
            return -1;
        }
    }
    if (attempted != nullptr) {
        *attempted = 1;
    }
    const bool png = png_first_on();
    // A caller may name the file apart from the image (an archive's entry by its whole name).
    const std::string& searched = name != nullptr && *name != '\0' && std::strcmp(desc->name, name) != 0
                                      ? std::string(name)
                                      : entry_name;
    std::string file_name = searched.substr(0, std::min(searched.size(), kLongestName));
    const std::string ext = extension_of(file_name.c_str());
    bool bare = ext.empty();
    // These extensions are taken off so that the search can supply its own. With PNG first, even
    // "logo.bif" is searched as "logo", trying ".png" before ".bif".
    if (!bare && (same_text(ext, "bif") || (png && same_text(ext, "png")))) {
        // The last occurrence of the extension is cut together with its dot: in "logo.bif" it is
        // at 5, the dot at 4, and "logo" remains.
        const size_t cut = file_name.rfind(ext);
        std::string stem = file_name.substr(0, cut > 0 && file_name[cut - 1] == '.' ? cut - 1 : cut);
        // The file layer adds an extension only to a name without one: "a.b.png" is searched as
        // written, not as "a.b".
        if (extension_of(stem.c_str()).empty()) {
            file_name = std::move(stem);
            bare = true;
        }
    }
    // A name with another extension is searched as written.
    const char* first = !bare ? "" : png ? ".png" : ".bif";
    // A bare name gets ".png" then ".bif" with PNG first, otherwise ".bif" alone. "logo.gif" is
    // not bare, so it gets an empty extension and no second try.
    const char* second = bare && png ? ".bif" : nullptr;
    void* data = nullptr;
    int32_t size = 0;
    int owned = 0;
    if (_ui_mgr_read_image_file(file_name.c_str(), first, second, "rb", &data, &size, &owned, search_id) != 0) {
        // Nothing was found, so the name is remembered as a placeholder and later calls can fail
        // early. A placeholder that already exists is used again.
        DBHandle image = existing;
        if (image == DB_NULL_HANDLE) {
            image = _ui_krn_image_add(entry_name.c_str(), 0);
            _ui_krn_image_set_flag(image, UI_IMAGE_PLACEHOLDER);
        }
        if (image != DB_NULL_HANDLE) {
            const Entry e = entry_read(image);
            // Writes the entry's own values back and changes only the hotspot word, which now
            // holds the checksum of the list just searched. A forced search that fails also
            // refreshes it this way.
            _ui_krn_image_set_info(image, e.width, e.height, e.depth, int32_t(image_list_checksum(search_id)),
                                   e.pixels);
        }
        return -1;
    }
    uiImageDesc load;
    load.name = entry_name.c_str();
    // Passing the existing placeholder makes the load fill that entry, so handles given out before
    // the file was found now lead to the real image.
    load.handle = existing;
    const int result = _ui_image_load_file_data(&load, data, size);
    // The bytes are released only if the file manager handed them over. Entered images do not
    // depend on them, because parsing copies the pixels. A file that was found but could not be
    // read adds no placeholder.
    if (owned && data != nullptr) {
        freemem(data);
    }
    if (result == 0) {
        // The caller's descriptor tells what was entered, as a load through it would.
        desc->handle = load.handle;
        desc->width = load.width;
        desc->height = load.height;
        desc->depth = load.depth;
        desc->hot_x = load.hot_x;
        desc->hot_y = load.hot_y;
        desc->pixels = load.pixels;
    }
    return result;
}

int _ui_image_preload(const char* name, int search_id) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    pfa* file = pfa_new_file_from_name(name);
    // The object type, not the spelling of the name, decides between an archive of images and a
    // single one.
    const int32_t type = file != nullptr ? pfa_get_obj_type(file) : 0;
    pfa_free_ozm_file(&file);
    if (type == kArchiveType) {
        return preload_archive(name, search_id);
    }
    uiImageDesc desc;
    desc.name = name;
    // Force makes a preload search again even if the name failed before with the same search list.
    return _dui_find_palette(&desc, name, search_id, 1, nullptr);
}

// Reads one image definition and moves the text pointer past it, so that a caller can read several
// in a row. On failure neither the pointer nor the frame changes. The caller owns the pixels,
// which keep the depth that was read, since reduce_alpha is not applied here.
int _ui_image_parse_text(const char* name, const char** text, uiImageFrame* frame) {
    if (name == nullptr || *name == '\0' || text == nullptr || *text == nullptr || **text == '\0' ||
        frame == nullptr) {
        return -1;
    }
    files::Frame read;
    size_t consumed = 0;
    if (files::_ui_image_text_read(*text, std::strlen(*text), read, &consumed) != 0) {
        return -1;
    }
    uint8_t* pixels = table_pixels(read);
    if (pixels == nullptr) {
        return -1;
    }
    *text += consumed;
    *frame = uiImageFrame{read.flags, read.width, read.height, read.depth, read.hot_x, read.hot_y, pixels};
    return 0;
}

int _ui_image_write_text(const char* name, const uiImageFrame* frame, char** text) {
    if (name == nullptr || *name == '\0' || frame == nullptr || text == nullptr || frame->pixels == nullptr) {
        return -1;
    }
    std::string out;
    if (files::_ui_image_text_write(name, file_frame(frame), out) != 0) {
        return -1;
    }
    void* block = nullptr;
    int32_t size = 0;
    // The extra byte carries the terminating zero into the block. The caller owns the text and
    // must free it.
    if (hand_over(out.c_str(), out.size() + 1, &block, &size) != 0) {
        return -1;
    }
    *text = static_cast<char*>(block);
    return 0;
}

int _ui_image_define_text(const char* name, const char* text, void* out) {
    const char* cursor = text;
    uiImageFrame frame{};
    if (_ui_image_parse_text(name, &cursor, &frame) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "Could not parse image \"%s\"", name != nullptr ? name : "");
        return -1;
    }
    // The parsed pixels are released right after this call, so define must not hold on to the
    // pointer in the frame. The same holds in _ui_image_define_data.
    const int result = define(name, &frame, out);
    pixels_free(frame.pixels);
    return result;
}

int _ui_image_define_data(const char* name, const void* bytes, int32_t size, void* out) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    uiImageFrame frame{};
    // Only the first frame of an animation or icon set is defined. The parse reports its own
    // errors, so no further message is needed here.
    if (_ui_image_parse_data(name, bytes, size, &frame) != 0) {
        return -1;
    }
    const int result = define(name, &frame, out);
    pixels_free(frame.pixels);
    return result;
}

int _ui_image_frame_text(const char* name, const uiImageFrame* frame, std::string* text) {
    if (name == nullptr || *name == '\0' || frame == nullptr || text == nullptr || frame->pixels == nullptr) {
        return -1;
    }
    text->clear();
    // Any failure of the writer becomes -1. The caller's string was cleared before, so its former
    // content is lost either way.
    return files::_ui_image_text_write(name, file_frame(frame), *text) == 0 ? 0 : -1;
}

int _ui_image_text_frame(const char* name, const char* text, uiImageFrame* frame, std::vector<uint8_t>* pixels) {
    const char* cursor = text;
    uiImageFrame read{};
    if (pixels == nullptr || _ui_image_parse_text(name, &cursor, &read) != 0) {
        return -1;
    }
    const size_t bytes = files::frame_bytes(read.width, read.height, read.depth);
    const auto* first = static_cast<const uint8_t*>(read.pixels);
    // The pixels move into the caller's vector before the block is released. The frame then points
    // into that vector, so it is valid only while the vector lives and is not resized.
    pixels->assign(first, first + bytes);
    pixels_free(read.pixels);
    *frame = read;
    frame->pixels = pixels->data();
    return bytes > 0 ? 0 : -1;
}

// Writes a frame in the format named by its flags into a block the caller must free. With the
// portable flag, a format that cannot carry what the image holds is refused with -1. Without it,
// the image is written as well as the format allows.
int _ui_image_write_data(const char* name, const uiImageFrame* frame, void** bytes, int32_t* size) {
    if (name == nullptr || *name == '\0' || frame == nullptr || bytes == nullptr || size == nullptr ||
        frame->pixels == nullptr || files::frame_bytes(frame->width, frame->height, frame->depth) == 0) {
        return -1;
    }
    // The format code is the top byte of the flags. The unsigned cast keeps codes of 128 and more
    // from turning negative in the shift.
    const int code = int(uint32_t(frame->flags) >> 24);
    const files::Frame f = file_frame(frame);
    const bool portable = (frame->flags & UI_FRAME_PORTABLE) != 0;
    const bool hotspot = (frame->flags & UI_FRAME_HOTSPOT) && frame->hot_x >= 0 && frame->hot_y >= 0;
    // Scheme colours are looked for only when portability is asked, since nothing else depends on
    // the answer.
    const bool scheme = portable && uses_scheme_colours(f);
    const bool opaque = files::opaque(f);
    const bool icon_size = frame->width <= 256 && frame->height <= 256;
    const files::Colours colours = table_colours();
    std::vector<uint8_t> out;
    // Stays -1 when a case refuses the image or the code is unknown, and the check after the
    // switch then fails the call.
    int result = -1;
    switch (code) {
    case 0: {
        std::string text;
        result = files::_ui_image_text_write(name, f, text);
        out.assign(text.begin(), text.end());
        break;
    }
    case 1:
        // A portable PCX must have no scheme colours, transparency or hotspot. Each later case
        // leaves out the conditions that do not stand in the way of its format.
        if (!(portable && (scheme || !opaque || hotspot))) {
            result = files::_ui_pcx_write(f, colours, out, pcx_runs_on());
        }
        break;
    case 3:
        if (!(portable && (scheme || hotspot))) {
            result = files::_ui_bmp_write(f, colours, out);
        }
        break;
    case 4:
    case 11:
        // Neither side may exceed 256 pixels, portable or not. Codes 4 and 11 differ only in how
        // the picture inside is stored, and a hotspot prevents a portable write.
        if (icon_size && !(portable && (scheme || hotspot))) {
            result = code == 4 ? files::_ui_ico_write_dib(f, colours, false, out)
                               : files::_ui_ico_write_png(f, colours, false, out);
        }
        break;
    case 5:
    case 12:
        // Here a hotspot is no obstacle, unlike in the two codes above. Scheme colours still are.
        if (icon_size && !(portable && scheme)) {
            result = code == 5 ? files::_ui_ico_write_dib(f, colours, true, out)
                               : files::_ui_ico_write_png(f, colours, true, out);
        }
        break;
    case 6:
        // The strictest case: besides transparency and a hotspot, a portable JPEG also refuses a
        // mask of depth 1.
        if (!(portable && (scheme || !opaque || frame->depth == 1 || hotspot))) {
            result = files::_ui_jpeg_write(f, colours, out);
        }
        break;
    case 7:
        if (!(portable && (scheme || hotspot))) {
            // Opaque images of depth 8 or 24 are written with 24 bits. Masks, 32-bit images and
            // those with transparent pixels get 32, so alpha is kept.
            const int depth = opaque && frame->depth != 1 && frame->depth != 32 ? 24 : 32;
            result = files::_ui_png_write(f, colours, depth, out);
        }
        break;
    default:
        break;
    }
    if (result != 0) {
        return -1;
    }
    return hand_over(out.data(), out.size(), bytes, size);
}
