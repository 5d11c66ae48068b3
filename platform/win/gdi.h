// The drawing side of the headless window system: device contexts, pens, brushes, regions, bitmaps,
// blits and text over an in-memory raster device. Functions keep their Win32 names and numbers.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace plat::win {

using Hpen = Hgdiobj;
using Hfont = Hgdiobj;
using Hrgn = Hgdiobj;

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct RgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

struct BitmapInfoHeader {
    Dword biSize = sizeof(BitmapInfoHeader);
    int32_t biWidth = 0;
    int32_t biHeight = 0; // negative: top-down rows
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    Dword biCompression = 0;
    Dword biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    Dword biClrUsed = 0;
    Dword biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    RgbQuad bmiColors[3];
};

// What GetObjectW reports of a bitmap.
struct BitmapDesc {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct LogPen {
    Uint lopnStyle = 0;
    Point lopnWidth;
    Colorref lopnColor = 0;
};

struct LogBrush {
    Uint lbStyle = 0;
    Colorref lbColor = 0;
    uintptr_t lbHatch = 0;
};

struct LogFontW {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};
static_assert(sizeof(LogFontW) == 92);

struct TextMetricW {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    int32_t tmDigitizedAspectX = 96;
    int32_t tmDigitizedAspectY = 96;
    char16_t tmFirstChar = 0;
    char16_t tmLastChar = 0;
    char16_t tmDefaultChar = 0;
    char16_t tmBreakChar = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

struct RgnDataHeader {
    Dword dwSize = sizeof(RgnDataHeader);
    Dword iType = 1; // RDH_RECTANGLES
    Dword nCount = 0;
    Dword nRgnSize = 0;
    Rect rcBound;
};
static_assert(sizeof(RgnDataHeader) == 32);

struct XForm {
    float eM11 = 1;
    float eM12 = 0;
    float eM21 = 0;
    float eM22 = 1;
    float eDx = 0;
    float eDy = 0;
};
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr Dword MWT_IDENTITY = 1;
inline constexpr Dword MWT_LEFTMULTIPLY = 2;
inline constexpr Dword MWT_RIGHTMULTIPLY = 3;

struct BlendFunction {
    uint8_t BlendOp = 0;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0;
};

struct TriVertex {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t Red = 0;
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;
};

struct GradientRect {
    Uint UpperLeft = 0;
    Uint LowerRight = 0;
};

inline constexpr Colorref rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Colorref>(r) | static_cast<Colorref>(g) << 8 | static_cast<Colorref>(b) << 16;
}
inline constexpr Colorref CLR_INVALID = 0xFFFFFFFF;

using Hpalette = Hgdiobj;

struct PaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

// A palette's header and its first entry; callers allocate room for the rest behind it.
struct LogPalette {
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 0;
    PaletteEntry palPalEntry[1];
};

// Object types
inline constexpr Dword OBJ_PEN = 1;
inline constexpr Dword OBJ_BRUSH = 2;
inline constexpr Dword OBJ_PAL = 5;
inline constexpr Dword OBJ_FONT = 6;
inline constexpr Dword OBJ_REGION = 8;
inline constexpr Dword OBJ_EXTPEN = 11;

// Stock objects
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;

// Pens and brushes
inline constexpr Uint PS_SOLID = 0;
inline constexpr Uint PS_DASH = 1;
inline constexpr Uint PS_DOT = 2;
inline constexpr Uint PS_NULL = 5;
inline constexpr Uint PS_ALTERNATE = 8;
inline constexpr Uint PS_STYLE_MASK = 0x0000000F;
inline constexpr Uint PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr Uint PS_JOIN_MITER = 0x00002000;
inline constexpr Uint PS_GEOMETRIC = 0x00010000;
inline constexpr Uint BS_SOLID = 0;
inline constexpr Uint BS_NULL = 1;
inline constexpr Uint BS_PATTERN = 3;

// DC modes
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Regions
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Raster operations (three operands)
inline constexpr Dword SRCCOPY = 0x00CC0020;
inline constexpr Dword SRCPAINT = 0x00EE0086;
inline constexpr Dword SRCAND = 0x008800C6;
inline constexpr Dword SRCINVERT = 0x00660046;
inline constexpr Dword SRCERASE = 0x00440328;
inline constexpr Dword NOTSRCCOPY = 0x00330008;
inline constexpr Dword NOTSRCERASE = 0x001100A6;
inline constexpr Dword MERGECOPY = 0x00C000CA;
inline constexpr Dword MERGEPAINT = 0x00BB0226;
inline constexpr Dword PATCOPY = 0x00F00021;
inline constexpr Dword PATPAINT = 0x00FB0A09;
inline constexpr Dword PATINVERT = 0x005A0049;
inline constexpr Dword DSTINVERT = 0x00550009;
inline constexpr Dword BLACKNESS = 0x00000042;
inline constexpr Dword WHITENESS = 0x00FF0062;
inline constexpr Dword MAKEROP4(Dword fore, Dword back) {
    return ((back << 8) & 0xFF000000) | fore;
}

// Bitmaps and blending
inline constexpr Uint BI_RGB = 0;
inline constexpr Uint BI_BITFIELDS = 3;
inline constexpr Uint DIB_RGB_COLORS = 0;
inline constexpr uint8_t AC_SRC_OVER = 0;
inline constexpr uint8_t AC_SRC_ALPHA = 1;
inline constexpr Uint GRADIENT_FILL_RECT_H = 0;
inline constexpr Uint GRADIENT_FILL_RECT_V = 1;

// Device capabilities
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Fonts and text
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SYMBOL_CHARSET = 2;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr uint8_t HANGUL_CHARSET = 129;
inline constexpr uint8_t JOHAB_CHARSET = 130;
inline constexpr uint8_t GB2312_CHARSET = 134;
inline constexpr uint8_t CHINESEBIG5_CHARSET = 136;
inline constexpr uint8_t GREEK_CHARSET = 161;
inline constexpr uint8_t TURKISH_CHARSET = 162;
inline constexpr uint8_t VIETNAMESE_CHARSET = 163;
inline constexpr uint8_t HEBREW_CHARSET = 177;
inline constexpr uint8_t ARABIC_CHARSET = 178;
inline constexpr uint8_t BALTIC_CHARSET = 186;
inline constexpr uint8_t RUSSIAN_CHARSET = 204;
inline constexpr uint8_t THAI_CHARSET = 222;
inline constexpr uint8_t EASTEUROPE_CHARSET = 238;
inline constexpr uint8_t DEFAULT_PITCH = 0;
inline constexpr Dword RASTER_FONTTYPE = 1;
inline constexpr Dword DEVICE_FONTTYPE = 2;
inline constexpr Dword TRUETYPE_FONTTYPE = 4;
inline constexpr Dword FR_PRIVATE = 0x10;
inline constexpr Dword FR_NOT_ENUM = 0x20;
inline constexpr uint8_t NONANTIALIASED_QUALITY = 3;
inline constexpr uint8_t ANTIALIASED_QUALITY = 4;
inline constexpr uint8_t CLEARTYPE_QUALITY = 5;
inline constexpr uint8_t FIXED_PITCH = 1;
inline constexpr uint8_t VARIABLE_PITCH = 2;
inline constexpr uint8_t FF_ROMAN = 0x10;
inline constexpr uint8_t FF_SWISS = 0x20;
inline constexpr uint8_t FF_MODERN = 0x30;
inline constexpr Uint TA_LEFT = 0;
inline constexpr Uint TA_RIGHT = 2;
inline constexpr Uint TA_CENTER = 6;
inline constexpr Uint TA_TOP = 0;
inline constexpr Uint TA_BOTTOM = 8;
inline constexpr Uint TA_BASELINE = 24;
inline constexpr Uint ETO_OPAQUE = 0x0002;
inline constexpr Uint ETO_CLIPPED = 0x0004;
inline constexpr Uint ETO_GLYPH_INDEX = 0x0010;
inline constexpr Uint DT_LEFT = 0x0000;
inline constexpr Uint DT_CENTER = 0x0001;
inline constexpr Uint DT_RIGHT = 0x0002;
inline constexpr Uint DT_VCENTER = 0x0004;
inline constexpr Uint DT_BOTTOM = 0x0008;
inline constexpr Uint DT_WORDBREAK = 0x0010;
inline constexpr Uint DT_SINGLELINE = 0x0020;
inline constexpr Uint DT_EXPANDTABS = 0x0040;
inline constexpr Uint DT_NOCLIP = 0x0100;
inline constexpr Uint DT_CALCRECT = 0x0400;
inline constexpr Uint DT_NOPREFIX = 0x0800;
inline constexpr Uint DT_END_ELLIPSIS = 0x8000;
inline constexpr Uint DT_RTLREADING = 0x20000;
inline constexpr Uint DT_HIDEPREFIX = 0x100000;
inline constexpr Uint DT_PREFIXONLY = 0x200000;

struct Abc {
    int32_t abcA = 0;
    Uint abcB = 0;
    int32_t abcC = 0;
};

struct KerningPair {
    uint16_t wFirst = 0;
    uint16_t wSecond = 0;
    int32_t iKernAmount = 0;
};

// What a font enumeration reports of one face, style and character set.
struct EnumLogFontExW {
    LogFontW elfLogFont;
    char16_t elfFullName[64] = {};
    char16_t elfStyle[32] = {};
    char16_t elfScript[32] = {};
};
// The callback gets the head of an EnumLogFontExW and the face's metrics at the reported height; 0
// ends the enumeration.
using FontEnumProcW = int (*)(const LogFontW* font, const TextMetricW* metrics, Dword font_type, Lparam data);

struct WcRange {
    char16_t wcLow = 0;
    uint16_t cGlyphs = 0;
};
// Followed in memory by cRanges - 1 more ranges.
struct GlyphSet {
    Dword cbThis = 0;
    Dword flAccel = 0;
    Dword cGlyphsSupported = 0;
    Dword cRanges = 0;
    WcRange ranges[1];
};

struct GcpResultsW {
    Dword lStructSize = sizeof(GcpResultsW);
    char16_t* lpOutString = nullptr;
    Uint* lpOrder = nullptr;
    int32_t* lpDx = nullptr;
    int32_t* lpCaretPos = nullptr;
    char* lpClass = nullptr;
    char16_t* lpGlyphs = nullptr;
    Uint nGlyphs = 0;
    int32_t nMaxFit = 0;
};

// Device contexts and objects
Hdc GetDC(Hwnd hwnd);
// Window contexts without stores: the same as GetDC.
Hdc GetDCEx(Hwnd hwnd, Hrgn clip, Dword flags);
Hdc GetWindowDC(Hwnd hwnd);
int ReleaseDC(Hwnd hwnd, Hdc hdc);
Hdc CreateCompatibleDC(Hdc reference);
Bool DeleteDC(Hdc hdc);
int SaveDC(Hdc hdc);
Bool RestoreDC(Hdc hdc, int saved);
Hgdiobj SelectObject(Hdc hdc, Hgdiobj object);
Bool DeleteObject(Hgdiobj object);
Dword GetObjectType(Hgdiobj object);
int GetObjectW(Hgdiobj object, int size, void* out);
Hgdiobj GetStockObject(int index);
Hgdiobj GetCurrentObject(Hdc hdc, Uint type);
int GetDeviceCaps(Hdc hdc, int index);
Bool GdiFlush();

Hpen CreatePen(int style, int width, Colorref colour);
Hpen ExtCreatePen(Dword style, Dword width, const LogBrush* brush, Dword style_count, const Dword* styles);
Hbrush CreateSolidBrush(Colorref colour);
Hbrush CreatePatternBrush(Hbitmap bitmap);
Colorref SetDCPenColor(Hdc hdc, Colorref colour);
Colorref SetDCBrushColor(Hdc hdc, Colorref colour);
Bool SetBrushOrgEx(Hdc hdc, int x, int y, Point* previous);

Colorref SetTextColor(Hdc hdc, Colorref colour);
Colorref GetTextColor(Hdc hdc);
Colorref SetBkColor(Hdc hdc, Colorref colour);
Colorref GetBkColor(Hdc hdc);
int SetBkMode(Hdc hdc, int mode);
int GetBkMode(Hdc hdc);
int SetROP2(Hdc hdc, int mode);
int GetROP2(Hdc hdc);
int SetPolyFillMode(Hdc hdc, int mode);
int SetArcDirection(Hdc hdc, int direction);
int GetArcDirection(Hdc hdc);
int SetStretchBltMode(Hdc hdc, int mode);
Uint SetTextAlign(Hdc hdc, Uint align);
Bool SetWindowOrgEx(Hdc hdc, int x, int y, Point* previous);
Bool GetWindowOrgEx(Hdc hdc, Point* out);
Bool SetViewportOrgEx(Hdc hdc, int x, int y, Point* previous);
// World transforms need GM_ADVANCED and take the eight axis-aligned turns and mirrors with a
// translation; any other matrix is refused. GM_COMPATIBLE comes back only with the identity.
int SetGraphicsMode(Hdc hdc, int mode);
int GetGraphicsMode(Hdc hdc);
Bool SetWorldTransform(Hdc hdc, const XForm* xform);
Bool ModifyWorldTransform(Hdc hdc, const XForm* xform, Dword mode);
Bool GetWorldTransform(Hdc hdc, XForm* out);
Bool GetViewportOrgEx(Hdc hdc, Point* out);

// Palettes: the device is true-colour, so a palette only holds its entries and realizing maps none.
Hpalette CreatePalette(const LogPalette* palette);
Hpalette SelectPalette(Hdc hdc, Hpalette palette, Bool background);
Uint RealizePalette(Hdc hdc);
Uint GetPaletteEntries(Hpalette palette, Uint start, Uint count, PaletteEntry* out);
// Replaces the entries flagged PC_RESERVED in place.
inline constexpr uint8_t PC_RESERVED = 0x01;
Bool AnimatePalette(Hpalette palette, Uint start, Uint count, const PaletteEntry* entries);
Colorref GetNearestColor(Hdc hdc, Colorref colour);

// Regions and clipping
Hrgn CreateRectRgn(int left, int top, int right, int bottom);
Hrgn CreateRectRgnIndirect(const Rect* rect);
Hrgn CreateEllipticRgn(int left, int top, int right, int bottom);
Hrgn CreatePolygonRgn(const Point* points, int count, int fill_mode);
int CombineRgn(Hrgn target, Hrgn a, Hrgn b, int mode);
Bool EqualRgn(Hrgn a, Hrgn b);
int OffsetRgn(Hrgn region, int dx, int dy);
Bool SetRectRgn(Hrgn region, int left, int top, int right, int bottom);
int GetRgnBox(Hrgn region, Rect* out);
// Fills a RgnDataHeader followed by its rectangles; without a buffer, the size it needs.
Dword GetRegionData(Hrgn region, Dword size, void* out);
Bool PtInRegion(Hrgn region, int x, int y);
Bool RectInRegion(Hrgn region, const Rect* rect);
int SelectClipRgn(Hdc hdc, Hrgn region);
int ExtSelectClipRgn(Hdc hdc, Hrgn region, int mode);
// 1 with the clip copied into the region, 0 without a clip, -1 on error.
int GetClipRgn(Hdc hdc, Hrgn out);
int GetClipBox(Hdc hdc, Rect* out);
int IntersectClipRect(Hdc hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(Hdc hdc, int left, int top, int right, int bottom);
Bool BeginPath(Hdc hdc);
Bool EndPath(Hdc hdc);
Hrgn PathToRegion(Hdc hdc);

// Figures
Bool MoveToEx(Hdc hdc, int x, int y, Point* previous);
Bool LineTo(Hdc hdc, int x, int y);
Bool Polyline(Hdc hdc, const Point* points, int count);
Bool Polygon(Hdc hdc, const Point* points, int count);
Bool Rectangle(Hdc hdc, int left, int top, int right, int bottom);
Bool Ellipse(Hdc hdc, int left, int top, int right, int bottom);
Bool Arc(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
Bool Chord(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
Bool Pie(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
int FillRect(Hdc hdc, const Rect* rect, Hbrush brush);
Bool InvertRect(Hdc hdc, const Rect* rect);
Bool DrawFocusRect(Hdc hdc, const Rect* rect);
Bool FillRgn(Hdc hdc, Hrgn region, Hbrush brush);
Bool InvertRgn(Hdc hdc, Hrgn region);
Colorref SetPixel(Hdc hdc, int x, int y, Colorref colour);
Colorref GetPixel(Hdc hdc, int x, int y);

// Bitmaps and blits
Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height);
Hbitmap CreateBitmap(int width, int height, Uint planes, Uint bits_per_pixel, const void* bits);
Hbitmap CreateDIBSection(Hdc hdc, const BitmapInfo* info, Uint usage, void** bits, void* section,
                         Dword offset);
int GetDIBits(Hdc hdc, Hbitmap bitmap, Uint start, Uint lines, void* bits, BitmapInfo* info, Uint usage);
int SetDIBits(Hdc hdc, Hbitmap bitmap, Uint start, Uint lines, const void* bits, const BitmapInfo* info,
              Uint usage);
inline constexpr Dword CBM_INIT = 4;
// A bitmap compatible with the context, filled from 24- or 32-bit DIB rows when CBM_INIT is given.
Hbitmap CreateDIBitmap(Hdc hdc, const BitmapInfoHeader* header, Dword init, const void* bits,
                       const BitmapInfo* info, Uint usage);
// Stretches 24- or 32-bit DIB rows onto the context; the number of rows, 0 on failure.
int StretchDIBits(Hdc hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BitmapInfo* info, Uint usage, Dword rop);
Bool BitBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, Dword rop);
Bool PatBlt(Hdc hdc, int x, int y, int w, int h, Dword rop);
Bool StretchBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, int sw, int sh, Dword rop);
Bool MaskBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, Hbitmap mask, int mx, int my,
             Dword rop4);
Bool AlphaBlend(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, int sw, int sh,
                BlendFunction blend);
Bool GradientFill(Hdc hdc, const TriVertex* vertices, Uint vertex_count, const void* mesh, Uint mesh_count,
                  Uint mode);

// Fonts and text
Hfont CreateFontIndirectW(const LogFontW* font);
Bool GetTextMetricsW(Hdc hdc, TextMetricW* out);
int GetTextFaceW(Hdc hdc, int size, char16_t* out);
Bool GetTextExtentPoint32W(Hdc hdc, const char16_t* text, int length, Size* out);
Bool GetCharWidth32W(Hdc hdc, Uint first, Uint last, int32_t* widths);
// Characters that fit in max_width (when `fit` is given) and the running widths.
Bool GetTextExtentExPointW(Hdc hdc, const char16_t* text, int length, int max_width, int32_t* fit,
                           int32_t* widths, Size* out);
Bool GetCharABCWidthsW(Hdc hdc, Uint first, Uint last, Abc* out);
// One glyph per character in logical order; returns the extent as MAKELONG(width, height).
Dword GetCharacterPlacementW(Hdc hdc, const char16_t* text, int length, int max_extent, GcpResultsW* results,
                             Dword flags);
Dword GetFontLanguageInfo(Hdc hdc);
// There are no kerning pairs: 0.
Dword GetKerningPairsW(Hdc hdc, Dword count, KerningPair* pairs);
// A raw sfnt table (0: the whole file) of the selected font; its size when `buffer` is null.
Dword GetFontData(Hdc hdc, Dword table, Dword offset, void* buffer, Dword size);
inline constexpr Dword GDI_ERROR = 0xFFFFFFFF;
// The characters of the selected font by runs of the 16-bit range; the bytes the set needs, written
// when `out` is given (its size is the caller's promise to have room for that many).
Dword GetFontUnicodeRanges(Hdc hdc, GlyphSet* out);
// Faces, or the styles of one face (lfFaceName), in one character set or in all (DEFAULT_CHARSET).
// The last callback result, or 1 when nothing was reported. `hdc` may be any DC.
int EnumFontFamiliesExW(Hdc hdc, const LogFontW* font, FontEnumProcW proc, Lparam data, Dword flags);
// Private fonts: a font file by name (UTF-16 path) or a copy of a memory image joins the faces until
// it is removed. AddFontResourceExW gives the number of faces added; AddFontMemResourceEx a handle
// and the count, null when no face could be read.
int AddFontResourceExW(const char16_t* name, Dword flags, void* reserved);
Bool RemoveFontResourceExW(const char16_t* name, Dword flags, void* reserved);
void* AddFontMemResourceEx(const void* data, Dword size, void* reserved, Dword* count);
Bool RemoveFontMemResourceEx(void* handle);
Bool TextOutW(Hdc hdc, int x, int y, const char16_t* text, int length);
// Lays out and draws text in a rectangle; returns the text's height, 0 on failure.
int DrawTextW(Hdc hdc, const char16_t* text, int length, Rect* rect, Uint format);
Bool ExtTextOutW(Hdc hdc, int x, int y, Uint options, const Rect* rect, const char16_t* text, Uint length,
                 const int32_t* dx);

} // namespace plat::win
