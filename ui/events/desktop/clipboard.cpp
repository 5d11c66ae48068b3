// The clipboard through the driver of the system-dependent level: the window system's clipboard, or
// an in-process one without a display. Images travel on the window system's clipboard as PNG data
// under the registered format "PNG", read back through the image file layer's checked reader.
#include "ui/events/desktop/clipboard.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/modules.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/kernel/native.h"
#include "ui/events/event_driver.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/files/files.h"
#include "ui/native/text/richtext.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace files = ui::image_files;

// Usable asks for all of these bits. The readers below set the same mask on the images they build,
// so an image that was read can be written again.
constexpr int32_t kUsableBits = 0x01 | 0x02 | 0x04 | 0x10;
constexpr int kMarkupRtf = 1;
constexpr int kMarkupHtml = 2;

// Copies length units and adds the terminator itself, so the source need not end in zero. The
// block comes from getmem and belongs to the caller; null means the allocation failed.
char16_t* CopyText(const char16_t* text, size_t length) {
    auto* copy = static_cast<char16_t*>(getmem(static_cast<int32_t>((length + 1) * sizeof(char16_t))));
    if (copy != nullptr) {
        std::memcpy(copy, text, length * sizeof(char16_t));
        copy[length] = 0;
    }
    return copy;
}

// Hands the caller a block of its own. When the allocation fails, the output is left as it was.
int GiveText(const std::u16string& text, void* out) {
    char16_t* copy = CopyText(text.data(), text.size());
    if (copy == nullptr) {
        return -1;
    }
    *static_cast<char16_t**>(out) = copy;
    return 0;
}

// Depths below 24 take one byte per pixel, all others four, depth 24 included. An image of 10 by 5
// takes 50 bytes at depth 8 and 200 at depth 24. The sides are widened before they are multiplied.
size_t PixelBytes(const uiClipboardImage& image) {
    return size_t(image.width) * size_t(image.height) * (image.depth < 24 ? 1 : 4);
}

// Has to hold before PixelBytes is used on an image, since that converts the sides to unsigned
// sizes unchecked.
bool Usable(const uiClipboardImage* image) {
    return image != nullptr && image->width > 0 && image->height > 0 && image->depth > 0 &&
           (image->flags & kUsableBits) == kUsableBits && image->pixels != nullptr;
}

// The in-process clipboard holds at most one kind.
struct LocalBoard {
    // An optional keeps empty text apart from no text: a stored empty string still counts as
    // present.
    std::optional<std::u16string> text;
    std::optional<std::u16string> rtf;
    std::optional<std::u16string> html;
    bool has_image = false;
    uiClipboardImage image{};
    // Owns the image's bytes. The pixel pointer inside the stored image stays null.
    std::vector<uint8_t> pixels;
};

LocalBoard& local() {
    // Allocated once and never deleted, so the board can still be used while static objects are
    // destroyed at exit.
    static LocalBoard* board = new LocalBoard;
    return *board;
}

// Clearing first is what keeps the board to a single kind. The member pointer selects the field to
// fill; null data is stored as an empty string and so counts as present.
int StoreLocal(std::optional<std::u16string> LocalBoard::*kind, void* data) {
    _ui_clipboard_clear_local();
    const auto* text = static_cast<const char16_t*>(data);
    local().*kind = text != nullptr ? text : u"";
    return 0;
}

// Without an output this only tests for presence. An absent kind gives -1 either way, whereas
// LocalReadText answers an empty board with empty text.
int ReadLocal(std::optional<std::u16string> LocalBoard::*kind, void* out) {
    const auto& stored = local().*kind;
    if (!stored) {
        return -1;
    }
    return out != nullptr ? GiveText(*stored, out) : 0;
}

// Plain text from the markup the board holds, empty when it holds none or the markup does not read.
std::u16string PlainFromMarkup(const std::u16string& markup, int kind) {
    // The head span lives on the stack, so only the chain behind it is freed below. Text and spans
    // are released even when the markup did not read.
    uiTextSpan first = _ui_richtext_default_span();
    char16_t* plain = nullptr;
    std::u16string result;
    if (_ui_richtext_from_markup(markup.c_str(), kind, &first, nullptr, &plain) == 0 && plain != nullptr) {
        result = plain;
    }
    freemem_and_clear(&plain);
    _ui_richtext_free_spans(&first.next);
    return result;
}

int LocalWriteText(void* data) {
    return StoreLocal(&LocalBoard::text, data);
}

// Markup counts as text here: the test for presence accepts all three kinds, and a read converts
// HTML or RTF to plain text. An empty board answers -1 to the test, but a read from it succeeds
// with an empty string.
int LocalReadText(void* out) {
    const LocalBoard& b = local();
    if (out == nullptr) {
        return b.text || b.rtf || b.html ? 0 : -1;
    }
    if (b.text) {
        return GiveText(*b.text, out);
    }
    if (b.html) {
        return GiveText(PlainFromMarkup(*b.html, kMarkupHtml), out);
    }
    if (b.rtf) {
        return GiveText(PlainFromMarkup(*b.rtf, kMarkupRtf), out);
    }
    return GiveText(u"", out);
}

// The board is cleared before the image is checked, so writing null or an unusable image empties
// it and still answers 0.
int LocalWriteImage(void* data) {
    _ui_clipboard_clear_local();
    const auto* image = static_cast<const uiClipboardImage*>(data);
    if (!Usable(image)) {
        return 0;
    }
    LocalBoard& b = local();
    b.image = *image;
    const auto* pixels = static_cast<const uint8_t*>(image->pixels);
    b.pixels.assign(pixels, pixels + PixelBytes(*image));
    // The caller's pixels were copied above, and its pointer is dropped so that the board never
    // refers to memory it does not own.
    b.image.pixels = nullptr;
    b.has_image = true;
    return 0;
}

// An empty board is no error when there is an output: the image comes back zeroed with extra set
// to -1, and the answer is 0. Only the test without an output reports absence as -1.
int LocalReadImage(void* out) {
    const LocalBoard& b = local();
    if (out == nullptr) {
        return b.has_image ? 0 : -1;
    }
    auto* image = static_cast<uiClipboardImage*>(out);
    if (!b.has_image) {
        *image = {};
        image->extra = -1;
        return 0;
    }
    // The caller gets its own copy of the pixels, so a later write to the board leaves it
    // untouched.
    void* pixels = getmem(static_cast<int32_t>(b.pixels.size()));
    if (pixels == nullptr) {
        return -1;
    }
    std::memcpy(pixels, b.pixels.data(), b.pixels.size());
    *image = b.image;
    // Set after the struct copy, which brings the board's null pointer with it.
    image->pixels = pixels;
    return 0;
}

int LocalWriteRtf(void* data) {
    return StoreLocal(&LocalBoard::rtf, data);
}

int LocalReadRtf(void* out) {
    return ReadLocal(&LocalBoard::rtf, out);
}

int LocalWriteHtml(void* data) {
    return StoreLocal(&LocalBoard::html, data);
}

int LocalReadHtml(void* out) {
    return ReadLocal(&LocalBoard::html, out);
}

// This and the functions after it only fit the window system's operations to the common slot
// signature.
int SystemWriteText(void* data) {
    return _uint_clipboard_set_text(static_cast<const char16_t*>(data));
}

int SystemReadText(void* out) {
    if (out == nullptr) {
        return win::IsClipboardFormatAvailable(win::CF_UNICODETEXT) ? 0 : -1;
    }
    return _uint_clipboard_get_text(static_cast<char16_t**>(out));
}

int SystemWriteImage(void* data) {
    return _uint_clipboard_set_image(static_cast<const uiClipboardImage*>(data));
}

// A null output is passed on, as the function called makes the test for presence itself.
int SystemReadImage(void* out) {
    return _uint_clipboard_read_image(static_cast<uiClipboardImage*>(out));
}

int SystemWriteRtf(void* data) {
    return _uint_clipboard_put_rich_text(kMarkupRtf, static_cast<const char16_t*>(data));
}

int SystemReadRtf(void* out) {
    return _uint_clipboard_read_rich_text(kMarkupRtf, static_cast<char16_t**>(out));
}

int SystemWriteHtml(void* data) {
    return _uint_clipboard_put_rich_text(kMarkupHtml, static_cast<const char16_t*>(data));
}

int SystemReadHtml(void* out) {
    return _uint_clipboard_read_rich_text(kMarkupHtml, static_cast<char16_t**>(out));
}

// Fills the table's unserved places, so a valid driver and slot can be called without a null
// check.
int Unserved(void*) {
    return -1;
}

// Rows 0 and 1 share the one in-process board, though row 1 serves images only. Row 3 answers -1
// to every call. The order within a row is fixed by the index arithmetic of the get and set
// functions below.
const ui_clipboard_slot kClipboardDrivers[UI_CLIPBOARD_DRIVERS][UI_CLIPBOARD_SLOTS] = {
    {LocalWriteText, LocalReadText, LocalWriteImage, LocalReadImage, LocalWriteRtf, LocalReadRtf, LocalWriteHtml,
     LocalReadHtml},
    {Unserved, Unserved, LocalWriteImage, LocalReadImage, Unserved, Unserved, Unserved, Unserved},
    {SystemWriteText, SystemReadText, SystemWriteImage, SystemReadImage, SystemWriteRtf, SystemReadRtf,
     SystemWriteHtml, SystemReadHtml},
    {Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved, Unserved},
};

// A level outside the table falls back to row 0, the in-process clipboard, so the result can index
// the table directly.
int CurrentDriver() {
    const int level = _ui_sysdep_level();
    return level > 0 && level < UI_CLIPBOARD_DRIVERS ? level : 0;
}

// The toolkit's colours as the image writers take them.
files::Colours ToolkitColours() {
    files::Colours colours{};
    for (int i = 0; i < 256; ++i) {
        const int32_t pixel = _ui_krn_color_by_index(i);
        // The lowest byte becomes the first component: 0x332211 gives 0x11, 0x22, 0x33.
        colours.rgb[i][0] = uint8_t(pixel & 0xFF);
        colours.rgb[i][1] = uint8_t(pixel >> 8 & 0xFF);
        colours.rgb[i][2] = uint8_t(pixel >> 16 & 0xFF);
    }
    return colours;
}

win::Uint PngFormat() {
    // Registered once per process; the system gives the same number to everyone who registers this
    // name, which is how applications find each other's data.
    static const win::Uint format = win::RegisterClipboardFormatW(u"PNG");
    return format;
}

// The clipboard has to be open. Once SetClipboardData succeeds the memory belongs to the system
// and must not be freed here; on each failure it is still ours and is released.
bool PutBlock(win::Uint format, const void* bytes, size_t size) {
    const win::Hglobal memory = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
    void* target = memory != nullptr ? win::GlobalLock(memory) : nullptr;
    if (target == nullptr) {
        if (memory != nullptr) {
            win::GlobalFree(memory);
        }
        return false;
    }
    std::memcpy(target, bytes, size);
    win::GlobalUnlock(memory);
    if (win::SetClipboardData(format, memory) == nullptr) {
        win::GlobalFree(memory);
        return false;
    }
    return true;
}

// The bytes of a format on the open clipboard.
bool TakeBlock(win::Uint format, std::vector<uint8_t>& out) {
    // The handle stays the clipboard's property, so the bytes are copied out and the memory is
    // unlocked but not freed. The clipboard has to stay open until then.
    const win::Hglobal memory = win::GetClipboardData(format);
    const void* source = memory != nullptr ? win::GlobalLock(memory) : nullptr;
    if (source == nullptr) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(source);
    // The size is that of the memory block, which may be larger than what its writer put in.
    // Readers must find the real end of the data themselves.
    out.assign(bytes, bytes + win::GlobalSize(memory));
    win::GlobalUnlock(memory);
    return true;
}

// The widest and tallest bitmap taken from the clipboard.
constexpr int64_t kMaxClipboardSide = 32767;

// A device-independent bitmap of 32 bits, top row first.
win::BitmapInfo TopDownInfo(int width, int height) {
    win::BitmapInfo info{};
    info.bmiHeader.biWidth = width;
    // A negative height is how a device-independent bitmap says that its first row is the top one.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = win::BI_RGB;
    return info;
}

} // namespace

std::vector<uint8_t> _uint_clipboard_image_bitmap(const uiClipboardImage* image) {
    if (!Usable(image)) {
        return {};
    }
    // The image layer makes the system bitmap, as for any image it shows: through a temporary image
    // of the clipboard's, removed again once its bitmap is taken over.
    static const char* const kTemporary = "UI Clipboard image";
    uint8_t first[4] = {};
    // The temporary image begins as a single pixel, is then given the full size, then the real
    // pixels at their own depth, and is last set to depth 24. Each step runs only if the one
    // before it succeeded.
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 1, 1, 32, -1, -1, first};
    void* colour = nullptr;
    void* mask = nullptr;
    void* luminance = nullptr;
    bool made = _ui_image_define(kTemporary, &frame, nullptr) == 0;
    frame = {UI_FRAME_WIDTH | UI_FRAME_HEIGHT, image->width, image->height, 0, -1, -1, nullptr};
    made = made && _ui_image_define(kTemporary, &frame, nullptr) == 0;
    frame = {UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, image->width, image->height,
             image->depth, -1, -1, image->pixels};
    made = made && _ui_image_define(kTemporary, &frame, nullptr) == 0;
    frame = {UI_FRAME_DEPTH, 0, 0, 24, -1, -1, nullptr};
    made = made && _ui_image_define(kTemporary, &frame, nullptr) == 0;
    made = made && _ui_image_sysdep(kTemporary, &colour, &mask, &luminance) == 0 && colour != nullptr;
    // Runs after a failed step too, so that the fixed name does not stay in use.
    RemoveImage(kTemporary);
    std::vector<uint8_t> dib;
    if (made) {
        win::BitmapInfo info = TopDownInfo(image->width, image->height);
        const size_t count = size_t(image->width) * size_t(image->height);
        // The result is the header followed by the pixels, with no colour table between them. Rows
        // of 32-bit pixels need no padding, so 10 by 5 takes the 40 bytes of the header and 200
        // more.
        dib.resize(sizeof info.bmiHeader + 4 * count);
        // The call answers with the number of rows it copied. Anything short of the full height
        // discards the result.
        if (win::GetDIBits(nullptr, static_cast<win::Hbitmap>(colour), 0, win::Uint(image->height),
                           dib.data() + sizeof info.bmiHeader, &info, win::DIB_RGB_COLORS) != image->height) {
            dib.clear();
        } else {
            // Set again so that the header stored with the pixels says top row first, whatever the
            // call left in it.
            info.bmiHeader.biHeight = -image->height;
            std::memcpy(dib.data(), &info.bmiHeader, sizeof info.bmiHeader);
        }
    }
    // The three bitmaps were handed over to this function, so they are deleted here, including
    // those obtained before a failure.
    for (void* bitmap : {colour, mask, luminance}) {
        if (bitmap != nullptr) {
            win::DeleteObject(static_cast<win::Hgdiobj>(bitmap));
        }
    }
    return dib;
}

// The output is zeroed first, so a rejected bitmap leaves an empty image rather than a half-filled
// one.
int _uint_clipboard_read_dib(const uint8_t* data, size_t size, uiClipboardImage* out) {
    *out = {};
    win::BitmapInfoHeader header;
    if (data == nullptr || size < sizeof header) {
        return -1;
    }
    // Copied out because the bytes need not be aligned for the header type.
    std::memcpy(&header, data, sizeof header);
    const int64_t width = header.biWidth;
    // Widened before the sign is turned, since the negative of the smallest 32-bit value does not
    // fit in 32 bits.
    const int64_t rows = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    const int bytes = header.biBitCount / 8;
    // The header size is held between the known header and the whole block, so the subtraction
    // below cannot wrap. Palettes, bit masks and compression are refused, which lets the pixels be
    // taken as starting right after the header.
    if (header.biSize < sizeof header || header.biSize > size || header.biPlanes != 1 ||
        header.biCompression != win::BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32) || width <= 0 ||
        rows <= 0 || width > kMaxClipboardSide || rows > kMaxClipboardSide) {
        return -1;
    }
    // Rows are padded to a multiple of four bytes: five pixels of 24 bits take 15 bytes and a
    // stride of 16.
    const size_t stride = (size_t(width) * size_t(bytes) + 3) & ~size_t(3);
    // Dividing the space left by the stride tests the row count without a product that could
    // overflow. The second limit keeps four bytes per pixel within the 32-bit size getmem takes;
    // the limit on the sides alone would not, as 32767 squared is about twice as many pixels as
    // fit.
    if ((size - header.biSize) / stride < size_t(rows) || size_t(width) * size_t(rows) > size_t(INT32_MAX / 4)) {
        return -1;
    }
    auto* pixels = static_cast<uint8_t*>(getmem(static_cast<int32_t>(size_t(width) * size_t(rows) * 4)));
    if (pixels == nullptr) {
        return -1;
    }
    const uint8_t* bits = data + header.biSize;
    // The output has its top row first. With three rows and a positive height, output row 0 is
    // taken from stored row 2; with a negative height the order is kept.
    for (int64_t y = 0; y < rows; ++y) {
        // Rows stand bottom up unless the height is negative.
        const uint8_t* row = bits + stride * size_t(header.biHeight < 0 ? y : rows - 1 - y);
        for (int64_t x = 0; x < width; ++x) {
            uint8_t* pixel = pixels + 4 * size_t(y * width + x);
            // The bitmap stores blue, green, red, and the output wants red first. The fourth byte
            // of a 32-bit source is ignored, and each output pixel gets 1 there.
            pixel[0] = row[bytes * x + 2];
            pixel[1] = row[bytes * x + 1];
            pixel[2] = row[bytes * x];
            pixel[3] = 1;
        }
    }
    out->flags = kUsableBits;
    out->width = int32_t(width);
    out->height = int32_t(rows);
    // Depth 24 goes with four bytes per pixel here, the layout PixelBytes counts for it.
    out->depth = 24;
    out->pixels = pixels;
    return 0;
}

ui_clipboard_slot _ui_clipboard_driver_slot(int driver, int slot) {
    if (driver < 0 || driver >= UI_CLIPBOARD_DRIVERS || slot < 0 || slot >= UI_CLIPBOARD_SLOTS) {
        return nullptr;
    }
    return kClipboardDrivers[driver][slot];
}

int _ui_desktop_clipboard_get(int kind, void* out) {
    // The range check keeps the slot index inside the row: kind 1 is read through slot 3 and
    // written through slot 2.
    if (kind < UI_CLIPBOARD_TEXT || kind > UI_CLIPBOARD_RICH_TEXT2) {
        return -1;
    }
    return kClipboardDrivers[CurrentDriver()][2 * kind + 1](out);
}

int _ui_desktop_clipboard_set(int kind, const void* data) {
    if (kind < UI_CLIPBOARD_TEXT || kind > UI_CLIPBOARD_RICH_TEXT2) {
        return -1;
    }
    // The cast only fits the signature that write and read slots share; the write functions in the
    // table take the data as const again.
    return kClipboardDrivers[CurrentDriver()][2 * kind](const_cast<void*>(data));
}

void _ui_clipboard_clear_local() {
    LocalBoard& b = local();
    b.text.reset();
    b.rtf.reset();
    b.html.reset();
    b.has_image = false;
    b.image = {};
    b.pixels.clear();
    // Clearing keeps the capacity, so this asks for the memory of a large image to be given back.
    b.pixels.shrink_to_fit();
}

// Null or empty text returns before the clipboard is opened and leaves its contents alone, unlike
// the in-process writer, which stores an empty string. The answer is 0 on every path.
int _uint_clipboard_set_text(const char16_t* text) {
    if (text == nullptr || *text == 0) {
        return 0;
    }
    std::u16string crlf;
    for (const char16_t* c = text; *c != 0; ++c) {
        // Only a line feed without a carriage return before it gets one, so "a\nb" gains one while
        // "a\r\nb" stays as it is. The first test keeps the look back from reading before the
        // start of the text.
        if (*c == u'\n' && (c == text || c[-1] != u'\r')) {
            crlf += u'\r';
        }
        crlf += *c;
    }
    if (!win::OpenClipboard(nullptr)) {
        return 0;
    }
    win::EmptyClipboard();
    // The size counts the terminator, which this format needs as its end mark.
    PutBlock(win::CF_UNICODETEXT, crlf.c_str(), (crlf.size() + 1) * sizeof(char16_t));
    win::CloseClipboard();
    return 0;
}

// A missing format, a clipboard that does not open and a block that cannot be locked all give an
// empty string and 0. Only a failed allocation gives -1.
int _uint_clipboard_get_text(char16_t** out) {
    std::u16string text;
    std::vector<uint8_t> bytes;
    if (win::IsClipboardFormatAvailable(win::CF_UNICODETEXT) && win::OpenClipboard(nullptr)) {
        if (TakeBlock(win::CF_UNICODETEXT, bytes)) {
            // An odd last byte is dropped by the division.
            const size_t count = bytes.size() / sizeof(char16_t);
            std::u16string raw(count, u'\0');
            std::memcpy(raw.data(), bytes.data(), count * sizeof(char16_t));
            // Cuts the text at its first zero, as the block may be longer than the string. Without
            // a zero in the block, the string's own terminator ends the count.
            raw.resize(std::char_traits<char16_t>::length(raw.c_str()));
            for (size_t i = 0; i < raw.size(); ++i) {
                // Drops a carriage return only when a line feed follows: "a\r\nb\rc" becomes
                // "a\nb\rc".
                if (!(raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')) {
                    text += raw[i];
                }
            }
        }
        win::CloseClipboard();
    }
    return GiveText(text, out);
}

int _uint_clipboard_set_image(const uiClipboardImage* image) {
    if (!win::OpenClipboard(nullptr)) {
        return -1;
    }
    // Emptied before the image is checked, so an unusable image leaves the clipboard empty and the
    // answer 0.
    win::EmptyClipboard();
    int result = 0;
    if (Usable(image)) {
        files::Frame frame;
        frame.flags = files::kRead;
        frame.width = image->width;
        frame.height = image->height;
        frame.depth = image->depth;
        const auto* pixels = static_cast<const uint8_t*>(image->pixels);
        frame.pixels.assign(pixels, pixels + PixelBytes(*image));
        std::vector<uint8_t> png;
        // Only depth 32 is written as such. All others go out at 24, with the toolkit's colours
        // passed along for the writer.
        const int depth = image->depth == 32 ? 32 : 24;
        if (files::_ui_png_write(frame, ToolkitColours(), depth, png) != 0 ||
            !PutBlock(PngFormat(), png.data(), png.size())) {
            // The failure is remembered, but the system bitmap below is still offered, so one
            // format can arrive without the other.
            result = -1;
        }
    }
    // The system's own bitmap format too, for applications that know no PNG.
    const std::vector<uint8_t> dib = _uint_clipboard_image_bitmap(image);
    // An empty result, from an unusable image or a bitmap that could not be made, is skipped
    // without changing the answer.
    if (!dib.empty() && !PutBlock(win::CF_DIB, dib.data(), dib.size())) {
        result = -1;
    }
    win::CloseClipboard();
    return result;
}

namespace {

// The clipboard's system bitmap read at depth 24; false without one.
bool ReadBitmap(uiClipboardImage* out) {
    std::vector<uint8_t> dib;
    return TakeBlock(win::CF_DIB, dib) && _uint_clipboard_read_dib(dib.data(), dib.size(), out) == 0;
}

} // namespace

// Without an output, either format counts as an image, and the clipboard need not be opened for
// that. With one, the caller owns the returned pixels.
int _uint_clipboard_read_image(uiClipboardImage* out) {
    if (out == nullptr) {
        return win::IsClipboardFormatAvailable(PngFormat()) || win::IsClipboardFormatAvailable(win::CF_DIB) ? 0
                                                                                                             : -1;
    }
    *out = {};
    std::vector<uint8_t> png;
    if (!win::OpenClipboard(nullptr)) {
        return -1;
    }
    const bool taken = TakeBlock(PngFormat(), png);
    std::vector<files::Frame> frames;
    // The system bitmap is also the way out when PNG data is there but does not read. The
    // clipboard is still open at this point because ReadBitmap takes its block from it, and each
    // path closes it once.
    if (!taken || files::read_png(png.data(), png.size(), frames, 1) != 0 || frames.empty()) {
        // Another application's image comes as the system bitmap.
        const bool read = ReadBitmap(out);
        win::CloseClipboard();
        return read ? 0 : -1;
    }
    win::CloseClipboard();
    const files::Frame& frame = frames.front();
    // The clipboard is already closed here; the frame holds its own decoded pixels.
    void* pixels = getmem(static_cast<int32_t>(frame.pixels.size()));
    if (pixels == nullptr) {
        return -1;
    }
    std::memcpy(pixels, frame.pixels.data(), frame.pixels.size());
    out->flags = kUsableBits;
    out->width = frame.width;
    out->height = frame.height;
    out->depth = frame.depth;
    out->pixels = pixels;
    return 0;
}

namespace {

constexpr win::Dword kMultiLine = 0x0004;
constexpr win::Dword kWantReturn = 0x1000;

} // namespace

win::Hwnd _uint_load_richedit() {
    // Taken from the process or loaded once; a library that cannot be loaded is not tried again.
    static const bool library = win::GetModuleHandleW(u"RICHED20.DLL") != nullptr ||
                                win::LoadLibraryW(u"RICHED20.DLL") != nullptr;
    // The outcome is kept in a static, so a failed load makes each later call return null at once.
    if (!library) {
        return nullptr;
    }
    const win::Hwnd control = win::CreateWindowExW(
        0, u"RichEdit20W", u"",
        win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::WS_VSCROLL | win::WS_HSCROLL | kMultiLine | kWantReturn,
        0, 0, 100, 100, _uint_app_window(), nullptr, nullptr, nullptr);
    if (control != nullptr) {
        // Drawing stays off until someone turns it on again. The control belongs to the caller,
        // who destroys it.
        win::SendMessageW(control, win::WM_SETREDRAW, 0, 0);
    }
    return control;
}

// Without a rich-edit control the markup cannot travel: writing answers 0, reading -1. This window
// system has no rich-edit library, so no control is ever made.
int _uint_clipboard_put_rich_text(int, const char16_t* text) {
    if (text == nullptr || *text == 0) {
        return 0;
    }
    if (const win::Hwnd control = _uint_load_richedit(); control != nullptr) {
        win::DestroyWindow(control);
    }
    return 0;
}

int _uint_clipboard_read_rich_text(int, char16_t**) {
    if (win::IsClipboardFormatAvailable(win::RegisterClipboardFormatW(u"Rich Text Format")) == 0) {
        return -1;
    }
    if (const win::Hwnd control = _uint_load_richedit(); control != nullptr) {
        win::DestroyWindow(control);
    }
    return -1;
}
