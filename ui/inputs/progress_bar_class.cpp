// The ProgressBar class: a value within a 16-bit range shown as a filled bar (plain or in chunks, in
// one of four colourings) with an optional number or percentage text and a pulse over the filled part,
// or, with InfiniteRange, a marquee that runs on a toolkit timer. It takes no input.
#include "ui/inputs/input_classes.h"
#include "ui/inputs/progress_bar.h"
#include "ui/inputs/value_component.h"
#include "ui/inputs/value_look.h"

#include "ui/events/help_bubble.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace progress_bar {
namespace {

// Draws a value as a bar filled in proportion to its range and keeps that picture in step with the
// bar's attributes. GetMethods installs the class methods; Resize creates the view on first use,
// sets up the animation timer and places the view, and Paint then calls Draw. Modify hands a
// change to Validate, PreModify, PostModify and NativeModify. Draw records the content length and
// the fill in private attributes, which PostModify reads to skip repaints that would show nothing
// new. Tick advances a frame attribute that DrawBlocks turns into a position within the cycle
// computed by SetUpAnimation, which therefore has to run again when the size changes.
enum : int32_t {
    k_ProgressFrame = 616,
    k_ProgressFrames = 617,
    k_ProgressFrameSize = 618,
    k_ProgressSize = 619,
    k_ProgressPosition = 620,
    k_ProgressTimer = 680,
};

// The entry with UI_ATTR_NONE ends the table. A further private attribute needs an id above, a
// name here and a default in kDefaults.
const ui_class_attr_name kAttrNames[] = {
    {k_ProgressFrame, "_ProgressFrame"},     {k_ProgressFrames, "_ProgressFrames"},
    {k_ProgressFrameSize, "_ProgressFrameSize"}, {k_ProgressSize, "_ProgressSize"},
    {k_ProgressPosition, "_ProgressPosition"}, {k_ProgressTimer, "_ProgressTimer"},
    {UI_ATTR_NONE, nullptr},
};

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// ProgressStyle 2 is the percentage text in the first colouring. The value starts as kNoValue and
// is settled in CreateInstance. The -1 in _ProgressSize and _ProgressPosition means that no fill
// has been drawn yet, which makes PostModify repaint instead of comparing.
const ui_attr_default kDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kVisible, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kForegroundColor, 26},
    {uiattr::kBackgroundColor, 27},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kInteger, kNoValue},
    {uiattr::kMinInteger, -32768},
    {uiattr::kMaxInteger, 32767},
    {uiattr::kInfiniteRange, 0},
    {uiattr::kProgressStyle, 2},
    {uiattr::kOrientation, 0},
    {uiattr::kLength, 8},
    {uiattr::k_UserData, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::kMouseInput, 1},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_IntegerBase, 10},
    {k_ProgressFrame, 0},
    {k_ProgressFrames, 0},
    {k_ProgressFrameSize, 0},
    {k_ProgressSize, -1},
    {k_ProgressPosition, -1},
    {k_ProgressTimer, 0},
    {UI_ATTR_NONE, 0},
};

// The attributes handed to the kernel as the application's own. The _Progress ones are left out
// because they are working state of the animation and of the repaint decision.
const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,     uiattr::kHeightGroup,     uiattr::kHelpText,      uiattr::kVisible,
    uiattr::kStyle,          uiattr::kStyleAware,      uiattr::kFontClass,     uiattr::kFontName,
    uiattr::kFontStyle,      uiattr::kFontSize,        uiattr::kForegroundColor, uiattr::kBackgroundColor,
    uiattr::kValidDropSite,  uiattr::kValidDropTypes,  uiattr::kInteger,       uiattr::kMinInteger,
    uiattr::kMaxInteger,     uiattr::kInfiniteRange,   uiattr::kProgressStyle, uiattr::kOrientation,
    uiattr::kLength,         uiattr::k_UserData,       uiattr::kCursor,        uiattr::kMapped,
    uiattr::kModalOverride,  uiattr::kMouseInput,
};
// Stops the build when an entry is added or lost by accident; the number has to be changed
// together with the list.
static_assert(std::size(kApplicationAttrs) == 26, "the application attributes of a progress bar");

enum : int32_t { kIncrementIntegerOp = 2006, kSetFontOp = 2121 };
const int32_t kOperations[] = {kIncrementIntegerOp, kSetFontOp};

// The limits Validate passes on for MinInteger and MaxInteger. The marker kNoValue, 65535, lies
// outside them, so a bound within these limits cannot be mistaken for it.
constexpr int32_t kLowest = -32768;
constexpr int32_t kHighest = 32767;

// The methods that were in the table before this class put in its own. GetMethods fills it, and
// Destroy and DoOperation continue with it.
ui_inst_methods super{};

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

void Store(DBHandle bar, int attribute, intptr_t value) {
    _ui_attr_modify(bar, attribute, value, 0);
}

const char* Path(DBHandle bar) {
    return _ui_msg_component_path(bar);
}

bool Vertical(DBHandle bar) {
    return Int(bar, uiattr::kOrientation) != 0;
}

// The low four bits choose the text or chunk style and the two bits above them the colouring: 18
// is 0x12, so the kind is 2, a percentage, and PartsOf picks colouring 1, "ErrorBar".
int Kind(DBHandle bar) {
    return Int(bar, uiattr::kProgressStyle) & 0x0F;
}

bool Chunked(DBHandle bar) {
    return Kind(bar) == kChunkedStyle;
}

DBHandle FontOf(DBHandle bar) {
    return value_component::font_of(bar);
}

ui_font_metrics Metrics(DBHandle bar) {
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(FontOf(bar), &metrics);
    return metrics;
}

// The parts of the bar's look.
struct Parts {
    int frame;
    int fill;
    int chunk_bar;
    int pulse;
    int marquee;
};

// Builds the style's part names from orientation, chunking and colouring. A horizontal bar with
// style 0x23 has kind 3 and colouring 2, which gives the frame "ProgressHorzChunk" and the fill
// "ProgressHorzChunkPausedBar". The names have to match those the style knows, letter for letter.
Parts PartsOf(DBHandle bar) {
    static const char* const kColourings[] = {"Bar", "ErrorBar", "PausedBar", "PartialBar"};
    const std::string axis = Vertical(bar) ? "ProgressVert" : "ProgressHorz";
    // The mask holds the index to 0 to 3, the four entries of kColourings, whatever higher bits
    // the style carries.
    const int colouring = (Int(bar, uiattr::kProgressStyle) >> 4) & 0x3;
    // A marquee takes the chunk frame in any style, while the fill below follows the chunk style
    // alone.
    const bool chunk = Chunked(bar) || Int(bar, uiattr::kInfiniteRange) != 0;
    Parts parts{};
    parts.frame = _ui_style_part_id((axis + (chunk ? "Chunk" : "")).c_str());
    parts.fill = _ui_style_part_id((axis + (Chunked(bar) ? "Chunk" : "") + kColourings[colouring]).c_str());
    parts.chunk_bar = _ui_style_part_id((axis + "ChunkBar").c_str());
    parts.pulse = _ui_style_part_id((axis + "Pulse").c_str());
    parts.marquee = _ui_style_part_id((axis + "Marquee").c_str());
    return parts;
}

// The preferred length of a part along the bar; 0 when the style defines none.
int LengthAlong(DBHandle bar, int part) {
    const int style = Int(bar, uiattr::k_StyleID);
    // Starts at zero so that a part for which no size is written counts as having no length, which
    // is what the callers test for.
    int32_t size[2] = {0, 0};
    _ui_style_get_part_size(style, part, size);
    return Vertical(bar) ? size[1] : size[0];
}

// The running blocks of the marquee: their part, length and number.
struct Blocks {
    int part;
    int length;
    int count;
};

// Tries three sources in turn: the style's marquee part as one block, its chunk as a run of five,
// and at last one block five average characters long, or 128 when the font gives no width. The
// length returned is therefore above 0, and SetUpAnimation can divide by it.
Blocks MarqueeBlocks(DBHandle bar, const Parts& parts) {
    if (const int length = LengthAlong(bar, parts.marquee); length > 0) {
        return {parts.marquee, length, 1};
    }
    // A chunk one pixel long is passed over here, since five of them would hardly be seen;
    // ChunkLength still accepts it for the fill.
    if (const int length = LengthAlong(bar, parts.chunk_bar); length > 1) {
        return {parts.chunk_bar, length, 5};
    }
    const int five = 5 * Metrics(bar).average_width;
    return {parts.chunk_bar, five > 0 ? five : 128, 1};
}

// Falls back to the average character width when the style gives the chunk no length. Should that
// be 0 as well, filled_length takes it as no chunking and the fill runs smoothly.
int ChunkLength(DBHandle bar, const Parts& parts) {
    if (const int length = LengthAlong(bar, parts.chunk_bar); length > 0) {
        return length;
    }
    return Metrics(bar).average_width;
}

uiView* ViewOf(DBHandle bar) {
    return value_component::view_of(bar);
}

void Repaint(DBHandle bar) {
    value_component::repaint(bar);
}

uiRect ContentOf(DBHandle bar, int frame, const uiRect& rect) {
    uiRect content{};
    _ui_style_content_rect(Int(bar, uiattr::k_StyleID), frame, &rect, &content);
    return content;
}

// A frame thicker than the bar may leave a negative content size; it counts as 0, so the callers
// need one test for an empty content.
int ContentLength(DBHandle bar, const uiRect& content) {
    return std::max(0, Vertical(bar) ? content.height : content.width);
}

// The output is written even when the rectangles do not overlap and may then have a zero or
// negative size, so use it only on a true result. Rectangles that merely touch, such as 0 to 10
// and 10 to 20, do not overlap.
int32_t Intersect(const uiRect& a, const uiRect& b, uiRect* out) {
    const int32_t left = std::max(a.x, b.x);
    const int32_t top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    *out = {left, top, right - left, bottom - top};
    return right > left && bottom > top;
}

// n blocks of length c at the animation position, wrapping round the content and clipped.
void DrawBlocks(uiGC* gc, DBHandle bar, int part, int c, int n, const uiRect& content, const uiRect& clip) {
    const int frames = Int(bar, k_ProgressFrames);
    // Frames is 0 while there is no animation, and the remainder below would then divide by zero.
    if (frames <= 0 || c <= 0) {
        return;
    }
    // Tick just adds to the frame, so the wrap to the cycle is made here and written back, which
    // keeps the stored number small as long as the bar is painted.
    const int frame = Int(bar, k_ProgressFrame) % frames;
    Store(bar, k_ProgressFrame, frame);
    const int style = Int(bar, uiattr::k_StyleID);
    const int length = ContentLength(bar, content);
    if (length <= 0) {
        return;
    }
    // The offset of the run's start from the content's beginning, along the bar.
    int start = frame - (n == 1 ? c - 1 : 0);
    // A single block starts c - 1 before the frame, so a run of frames covers its entry as well as
    // its exit. With a length of 100, c of 30 and frame 120 the start is 91: the loop below draws
    // at 91, showing 91 to 100, and at -9, showing 0 to 21.
    for (int i = 0; i < n; ++i, start += c) {
        int at = start % length;
        // The remainder of a negative number is negative or zero in C++. A start of -29 in a
        // length of 100 becomes 71.
        if (at < 0) {
            at += length;
        }
        // A block that leaves the content continues at its beginning.
        for (const int offset : {at, at - length}) {
            // A vertical bar counts from the bottom: offset 0 puts the block's lower edge on the
            // lower edge of the content.
            uiRect block = Vertical(bar) ? uiRect{content.x, content.y + content.height - offset - c, content.width, c}
                                         : uiRect{content.x + offset, content.y, c, content.height};
            uiRect shown{};
            uiRect inside{};
            if (Intersect(block, content, &inside) && Intersect(inside, clip, &shown)) {
                // The block goes to the style at its whole size with the visible piece beside it,
                // so a block at the edge is cut there and not squeezed into what is left.
                value_look::draw_part(gc, style, part, 0, block, &shown);
            }
        }
    }
}

// The text over the bar, exclusive-or'ed so that it reads on the filled and the empty part alike.
void DrawText(uiGC* gc, DBHandle bar, int fill, const uiRect& content) {
    const std::u16string text = text_of(Kind(bar), Int(bar, uiattr::kInteger), Int(bar, uiattr::kMinInteger),
                                                      Int(bar, uiattr::kMaxInteger));
    // The chunk style has no text, and an empty content leaves nothing to draw on; returning here
    // also avoids an offscreen picture without a size.
    if (text.empty() || content.width <= 0 || content.height <= 0) {
        return;
    }
    const DBHandle font = FontOf(bar);
    ui_text_size size{0, 0};
    _ui_text_extent(text.c_str(), int32_t(text.size()), 0, font, &size);
    const int style = Int(bar, uiattr::k_StyleID);
    const int32_t ink = _ui_style_get_fg_color(style, fill, 0);
    const int32_t paper = _ui_style_get_bg_color(style, fill, 0);
    // The glyphs go to a black picture in the text colour exclusive-or'ed with the fill's background, and
    // that picture is exclusive-or'ed onto the bar: black leaves the bar as it is.
    uiGC off{};
    // Without an offscreen picture the text is left out and the bar stays as drawn.
    if (_ui_gfx_create_offscreen_gc(gc, content.width, content.height, &off) != 0) {
        return;
    }
    // Pixel 0 changes nothing under exclusive-or, so everything but the glyphs has to be 0 before
    // the copy.
    _ui_gfx_set_foreground_pixel(&off, 0);
    _ui_gfx_fill_rect(&off, nullptr, 0, 0, content.width, content.height);
    _ui_gfx_set_foreground(&off, ink);
    const uint32_t ink_pixel = _ui_gfx_get_foreground(&off);
    _ui_gfx_set_foreground(&off, paper);
    const uint32_t paper_pixel = _ui_gfx_get_foreground(&off);
    // Over the fill the two colours cancel to the ink: paper 0x0000FF and ink 0xFFFFFF give
    // 0xFFFF00, and that exclusive-or'ed with 0x0000FF is 0xFFFFFF again. If ink and paper are the
    // same the result would be 0 and the text invisible, so full white is taken, which inverts the
    // pixels below.
    _ui_gfx_set_foreground_pixel(&off, (ink_pixel ^ paper_pixel) != 0 ? ink_pixel ^ paper_pixel : 0xFFFFFF);
    // Text in exclusive-or mode takes the background into its colour; a context from the cache still
    // holds its last user's.
    _ui_gfx_set_background_pixel(&off, 0);
    _ui_gfx_set_mode(&off, 4);
    // Centred in the content. Text larger than the content gets a negative start, for example (40
    // - 60) / 2 = -10, and loses the same amount at both ends, since the picture is no larger than
    // the content.
    _ui_gfx_draw_text(text.c_str(), 0, font,
                      ui_text_point{(content.width - size.width) / 2, (content.height - size.height) / 2}, size, 0,
                      &off);
    _ui_gfx_set_mode(&off, 0);
    // The mode belongs to the context and outlasts the copy. It is put back to 0 right after, or
    // whatever is drawn next on this context would be exclusive-or'ed too.
    _ui_gfx_set_mode(gc, 4);
    _ui_gfx_copy_area(gc, content.x, content.y, content.width, content.height, &off, 0, 0, 4);
    _ui_gfx_set_mode(gc, 0);
    _ui_gfx_destroy_offscreen_gc(&off);
}

// With record set, the content length and the fill are stored for PostModify. Paint sets it;
// DrawForeground does not, because it may draw into an area of another size and the stored numbers
// have to describe the bar's own view.
void Draw(uiGC* gc, DBHandle bar, const uiRect& rect, bool record) {
    const Parts parts = PartsOf(bar);
    const int style = Int(bar, uiattr::k_StyleID);
    value_look::draw_part(gc, style, parts.frame, 0, rect, nullptr);
    const uiRect content = ContentOf(bar, parts.frame, rect);
    if (Int(bar, uiattr::kInfiniteRange) != 0) {
        const Blocks blocks = MarqueeBlocks(bar, parts);
        DrawBlocks(gc, bar, blocks.part, blocks.length, blocks.count, content, content);
        if (record) {
            // A marquee has no fill to compare, so the marks go back to "nothing drawn" and a
            // length from an earlier fill cannot be used.
            Store(bar, k_ProgressSize, -1);
            Store(bar, k_ProgressPosition, -1);
        }
        return;
    }
    const int length = ContentLength(bar, content);
    const int filled = filled_length(length, Int(bar, uiattr::kInteger), Int(bar, uiattr::kMinInteger),
                                                   Int(bar, uiattr::kMaxInteger),
                                                   Chunked(bar) ? ChunkLength(bar, parts) : 0);
    // The fill grows from the left in a horizontal bar and from the bottom in a vertical one, so
    // the top of a vertical fill moves with the value.
    const uiRect fill = Vertical(bar) ? uiRect{content.x, content.y + content.height - filled, content.width, filled}
                                      : uiRect{content.x, content.y, filled, content.height};
    if (filled > 0) {
        value_look::draw_part(gc, style, parts.fill, 0, fill, nullptr);
        if (const int pulse = LengthAlong(bar, parts.pulse); pulse > 0) {
            // The pulse runs along the whole content but is clipped to the fill, so its speed does
            // not depend on the value and it disappears beyond the filled end.
            DrawBlocks(gc, bar, parts.pulse, pulse, 1, content, fill);
        }
    }
    // Comes after the fill and the pulse, because the exclusive-or works on the pixels already
    // there.
    DrawText(gc, bar, parts.fill, content);
    if (record) {
        Store(bar, k_ProgressSize, length);
        Store(bar, k_ProgressPosition, filled);
    }
}

// A window an ancestor keeps over the bar is drawn again above it.
void TellAncestors(DBHandle bar) {
    _ui_krn_child_overlap_notify(bar, 0);
}

// Composed off screen and copied in one go; where the frame part leaves the bar unfilled the parent's
// background shows.
void Paint(uiView* view, uiGC* gc) {
    const DBHandle bar = view->component;
    const uiRect area{0, 0, view->width, view->height};
    uiGC off{};
    // The size is tested first, so no offscreen picture is asked for an empty view. When it cannot
    // be had, the bar is drawn straight onto the target.
    if (area.width > 0 && area.height > 0 && _ui_gfx_create_offscreen_gc(gc, area.width, area.height, &off) == 0) {
        // Takes over what the target already shows, so pixels that neither the background nor the
        // bar touches come back unchanged with the final copy.
        _ui_gfx_copy_area(&off, 0, 0, area.width, area.height, gc, 0, 0, 0);
        if (_ui_style_part_flag(Int(bar, uiattr::k_StyleID), PartsOf(bar).frame, 0) == 0) {
            const ui_krn_rect whole{0, 0, area.width, area.height};
            _ui_krn_parent_draw_background(bar, &whole, nullptr, nullptr, &off);
        }
        Draw(&off, bar, area, true);
        _ui_gfx_copy_area(gc, 0, 0, area.width, area.height, &off, 0, 0, 0);
        _ui_gfx_destroy_offscreen_gc(&off);
    } else {
        Draw(gc, bar, area, true);
    }
    // Has to follow the copy to the target, since anything drawn again above the bar would
    // otherwise be painted over.
    TellAncestors(bar);
}

// Realize registers this for enter, leave and motion, so whatever is neither enter nor leave is a
// move.
int HelpEvent(uiView* view, uiEvent* event) {
    const int code = event->type == UI_EVENT_ENTER ? UI_HELP_ENTER
                     : event->type == UI_EVENT_LEAVE ? UI_HELP_LEAVE
                                                     : UI_HELP_MOVE;
    _ui_help_bubble_event(uint32_t(view->component), code);
    return 0;
}

// Clears the attribute along with the timer, so calling it twice does no harm and a timer that has
// ended is not killed again.
void StopTimer(DBHandle bar) {
    if (void* timer = _ui_attr_retrieve_ptr(bar, k_ProgressTimer); timer != nullptr) {
        _ui_timer_kill(timer);
        Store(bar, k_ProgressTimer, 0);
    }
}

// The handle travels in the pointer itself and is used without a check, so the timer must not
// outlive the bar: Unrealize stops it, and Destroy goes through Unrealize.
int Tick(void* data, void*) {
    const auto bar = DBHandle(uintptr_t(data));
    Store(bar, k_ProgressFrame, Int(bar, k_ProgressFrame) + Int(bar, k_ProgressFrameSize));
    Repaint(bar);
    return 1;
}

void SetUpAnimation(DBHandle bar, const uiRect& rect) {
    // Comes first on every path. Storing a new timer over a running one would lose the handle
    // needed to stop the old one.
    StopTimer(bar);
    const Parts parts = PartsOf(bar);
    // An ordinary bar animates its pulse, one block; InfiniteRange replaces this by the marquee.
    // If the style gives the pulse no length, zeros are stored, no timer is set, and DrawBlocks
    // returns at once.
    Blocks blocks{parts.pulse, LengthAlong(bar, parts.pulse), 1};
    if (Int(bar, uiattr::kInfiniteRange) != 0) {
        blocks = MarqueeBlocks(bar, parts);
    } else if (blocks.length <= 0) {
        for (const int attribute : {k_ProgressFrames, k_ProgressFrame, k_ProgressFrameSize}) {
            Store(bar, attribute, 0);
        }
        return;
    }
    const int plain = _ui_style_part_id(Vertical(bar) ? "ProgressVert" : "ProgressHorz");
    // One block glides 4 pixels at a time; a run of several jumps by a whole block.
    const int step = blocks.count == 1 ? 4 : blocks.length;
    int cycle = ContentLength(bar, ContentOf(bar, plain, rect)) + (blocks.count == 1 ? blocks.length - 1 : 0);
    // Rounds the cycle up to a multiple of the step so that the frame returns exactly to 0.
    // Content 100 and one block of 30 give 129, rounded to 132; five blocks of 11 give 100,
    // rounded to 110.
    cycle = (cycle + step - 1) / step * step;
    int frame = 0;
    int size = 0;
    if (cycle > 0) {
        // The animation goes on from where it was, brought into the new cycle, so a resize does
        // not send it back to the start.
        frame = Int(bar, k_ProgressFrame) % cycle;
        size = step;
        // The period grows with the number of blocks: 20 for a single one and 100 for five, which
        // take longer steps.
        void* timer = _ui_timer_set(UI_TIMER_REPEATS, blocks.count * 20, Tick, reinterpret_cast<void*>(uintptr_t(bar)),
                                    nullptr);
        Store(bar, k_ProgressTimer, intptr_t(timer));
    } else {
        cycle = 0;
    }
    Store(bar, k_ProgressFrames, cycle);
    Store(bar, k_ProgressFrame, frame);
    Store(bar, k_ProgressFrameSize, size);
}

int Validate(DBHandle bar, int attribute, intptr_t value, int) {
    static const char* const kCaller = "progressbar_validate";
    const auto number = int32_t(value);
    switch (attribute) {
    case uiattr::kOrientation:
    case uiattr::kLength:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
        // Font, length and orientation decide the size that GetSize reports, so they are settled
        // before the bar is managed.
        return value_component::check_fixed_once_managed(bar, attribute, "ProgressBar");
    case uiattr::kInteger: {
        const int32_t low = Int(bar, uiattr::kMinInteger);
        const int32_t high = Int(bar, uiattr::kMaxInteger);
        // kNoValue gets through because clamp returns it unchanged. With equal bounds any value is
        // accepted. For a range of 0 to 100 a value of 120 clamps to 100, differs and is refused.
        if (low != high && clamp(number, low, high) != number) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - integer value specified is outside of the current range for progressbar: %s", kCaller,
                          Path(bar));
            return -1;
        }
        return 0;
    }
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
        return value_component::check_bound(bar, attribute, number, kLowest, kHighest, kCaller);
    default:
        return 0;
    }
}

// The value before the change being stored, for the repaint decision after it.
int32_t previous_value = kNoValue;

// previous_value is one variable for all bars, so it holds good just between this call and the
// PostModify of the same change.
int PreModify(DBHandle bar, int attribute, intptr_t, int) {
    if (attribute == uiattr::kInteger) {
        previous_value = Int(bar, uiattr::kInteger);
    }
    return 0;
}

int PostModify(DBHandle bar, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped:
        if (_ui_krn_is_managed(bar) == 1) {
            _ui_attr_visibility_changed(bar, attribute);
        }
        return 0;
    case uiattr::kInteger: {
        // Without a view there is no picture to bring up to date; the first paint will read the
        // new value.
        if (ViewOf(bar) == nullptr) {
            return 0;
        }
        const int size = Int(bar, k_ProgressSize);
        const int position = Int(bar, k_ProgressPosition);
        // A change too small to move the fill leaves the picture as it is.
        if (size >= 0 && position >= 0 && Int(bar, uiattr::kInfiniteRange) == 0) {
            const Parts parts = PartsOf(bar);
            // Works out the fill with the content length recorded by Draw. With length 200 and a
            // range of 0 to 1000, going from 500 to 502 gives 100 both times and "50%" both times,
            // so nothing is repainted; in the number style "500" becomes "502" and the bar is
            // repainted.
            const int now = filled_length(size, Int(bar, uiattr::kInteger), Int(bar, uiattr::kMinInteger),
                                                        Int(bar, uiattr::kMaxInteger),
                                                        Chunked(bar) ? ChunkLength(bar, parts) : 0);
            // The text over the bar may change while the fill stays.
            const int kind = Kind(bar);
            const int32_t low = Int(bar, uiattr::kMinInteger);
            const int32_t high = Int(bar, uiattr::kMaxInteger);
            if (now == position &&
                text_of(kind, previous_value, low, high) ==
                    text_of(kind, Int(bar, uiattr::kInteger), low, high)) {
                return 0;
            }
        }
        Repaint(bar);
        return 0;
    }
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger: {
        const int32_t value = Int(bar, uiattr::kInteger);
        // A moved bound may leave the value outside: value 50 in 0 to 100 becomes 60 when
        // MinInteger is set to 60. A value of kNoValue stays as it is.
        const int32_t clamped = clamp(value, Int(bar, uiattr::kMinInteger), Int(bar, uiattr::kMaxInteger));
        if (clamped != value) {
            _ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(clamped), 0);
        }
        return 0;
    }
    case uiattr::kProgressStyle:
        Repaint(bar);
        return 0;
    case uiattr::kInfiniteRange:
        // A bar without a view gets its animation from Resize; a timer started here would tick
        // with nothing to draw.
        if (ViewOf(bar) != nullptr) {
            SetUpAnimation(bar, uiRect{0, 0, Int(bar, uiattr::k_Width), Int(bar, uiattr::k_Height)});
            Repaint(bar);
        }
        return 0;
    default:
        return 0;
    }
}

// Passes to the view what it has to know itself. Integer is missing on purpose: PostModify decides
// whether that change needs a repaint.
int NativeModify(DBHandle bar, int attribute) {
    uiView* view = ViewOf(bar);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        _ui_view_show(view, Int(bar, uiattr::kVisible) == 0);
        TellAncestors(bar);
        break;
    case uiattr::kStyleAware:
    case uiattr::kMinInteger:
    // A new bound changes the share shown even if the value stays, so the view is invalidated for
    // the bounds too.
    case uiattr::kMaxInteger:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
    case uiattr::kStyle:
        _ui_view_invalidate(view, nullptr);
        TellAncestors(bar);
        break;
    case uiattr::kCursor:
        _ui_view_set_cursor(view, static_cast<const char*>(_ui_attr_retrieve_ptr(bar, uiattr::kCursor)));
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(bar, uiattr::kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

int Modify(DBHandle bar, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(bar, attribute, value, count, Validate, PreModify, PostModify, NativeModify);
}

// Length counts average characters along the bar, with 8 pixels added: a width of 7 and Length 8
// give 64. Across, a horizontal bar takes one text line plus 8.
int GetSize(DBHandle bar, ui_krn_size* size, ui_krn_size*) {
    const ui_font_metrics metrics = Metrics(bar);
    const int along = metrics.average_width * Int(bar, uiattr::kLength) + 8;
    if (!Vertical(bar)) {
        *size = {along, metrics.line_height + 8};
        return 0;
    }
    int across = metrics.line_height;
    const DBHandle font = FontOf(bar);
    // A vertical bar has to be wide enough for its text. Both bounds are measured because either
    // can be the longer one, as -100 is beside 5; text_of ignores the 0 and 1 in this style.
    if (Kind(bar) == kNumberStyle) {
        across = 0;
        for (const int attribute : {uiattr::kMinInteger, uiattr::kMaxInteger}) {
            const std::u16string text = text_of(kNumberStyle, Int(bar, attribute), 0, 1);
            across = std::max(across, _ui_text_width(text.c_str(), int32_t(text.size()), 0, font));
        }
    } else if (Kind(bar) == kPercentageStyle) {
        across = _ui_text_width(u"100%", 4, 0, font);
    }
    *size = {across + 8, along};
    return 0;
}

int Realize(DBHandle bar) {
    uiViewClass view_class;
    view_class.draw = Paint;
    for (const uint32_t type : {UI_EVENT_ENTER, UI_EVENT_LEAVE, UI_EVENT_MOTION}) {
        // The handler table is indexed from UI_EVENT_ENTER, so these event types have to lie at or
        // just above it.
        view_class.handlers[type - UI_EVENT_ENTER] = HelpEvent;
    }
    if (value_component::realize_view(bar, view_class) != 0) {
        return -1;
    }
    // NativeModify does nothing without a view, so a cursor set earlier reaches the view now.
    NativeModify(bar, uiattr::kCursor);
    return 0;
}

int Unrealize(DBHandle bar) {
    // The timer goes before the view, because Tick asks for a repaint of it.
    StopTimer(bar);
    value_component::unrealize_view(bar);
    return 0;
}

int Destroy(DBHandle bar, intptr_t word) {
    Unrealize(bar);
    value_component::drop_cursor(bar);
    return super.destroy != nullptr ? super.destroy(bar, word) : 0;
}

int Resize(DBHandle bar, int x, int y, int width, int height) {
    // The view is made at the first size the bar receives. If that fails, no timer is started and
    // nothing is placed.
    if (ViewOf(bar) == nullptr && Realize(bar) != 0) {
        return 0;
    }
    SetUpAnimation(bar, uiRect{0, 0, width, height});
    value_component::place_view(bar, x, y, width, height);
    return 0;
}

int DrawForeground(DBHandle bar, void* target, void* paint) {
    uiGC* gc = nullptr;
    uiRect area{};
    if (!value_component::foreground_args(target, paint, &gc, &area)) {
        return -1;
    }
    Draw(gc, bar, area, false);
    return 0;
}


int DoOperation(DBHandle bar, int operation, ui_krn_args* args) {
    switch (operation) {
    case kIncrementIntegerOp: {
        const int64_t step = args->next_int();
        const int32_t value = Int(bar, uiattr::kInteger);
        if (value != kNoValue) {
            // Adds in 64 bits and holds the sum to 32, so a huge step cannot wrap round to the
            // other end. In a range of 0 to 100, 90 and a step of 20 give 110, stored as 100.
            const int64_t sum = std::clamp<int64_t>(int64_t(value) + step, INT32_MIN, INT32_MAX);
            _ui_krn_class_modify(bar, uiattr::kInteger,
                                 intptr_t(clamp(int32_t(sum), Int(bar, uiattr::kMinInteger),
                                                              Int(bar, uiattr::kMaxInteger))),
                                 0);
        }
        return 0;
    }
    case kSetFontOp:
        return value_component::set_font(bar, args, "ProgressBar");
    default:
        return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
    }
}

int InitResource(DBHandle bar, DBHandle) {
    const int32_t value = Int(bar, uiattr::kInteger);
    // kNoValue passes through clamp and is left for CreateInstance to replace.
    const int32_t clamped = clamp(value, Int(bar, uiattr::kMinInteger), Int(bar, uiattr::kMaxInteger));
    if (clamped != value) {
        Store(bar, uiattr::kInteger, clamped);
    }
    return 0;
}

int InitInstance(DBHandle, DBHandle bar, const char*) {
    _ui_style_comp_update(bar);
    _ui_comp_rescale_font(bar);
    return 0;
}

// The resource's own values may reach the key after init_resource: the clamp is made again here.
int CreateInstance(DBHandle bar) {
    InitResource(bar, DB_NULL_HANDLE);
    value_component::load_cursor(bar);
    // A bar given no value starts at 0, half full, if its range is the whole default one, and
    // otherwise empty at MinInteger: a range of 10 to 50 starts at 10.
    if (Int(bar, uiattr::kInteger) == kNoValue) {
        const int32_t low = Int(bar, uiattr::kMinInteger);
        const bool whole = low == kLowest && Int(bar, uiattr::kMaxInteger) == kHighest;
        Store(bar, uiattr::kInteger, whole ? 0 : low);
    }
    return 0;
}

} // namespace

int32_t clamp(int32_t value, int32_t low, int32_t high) {
    if (value == kNoValue) {
        return value;
    }
    // std::clamp requires its lower bound not to exceed the upper, so reversed bounds are sorted
    // first.
    return std::clamp(value, std::min(low, high), std::max(low, high));
}

int filled_length(int length, int32_t value, int32_t low, int32_t high, int chunk) {
    // Equal bounds would divide by zero below; such a bar is shown empty.
    if (high == low || length <= 0) {
        return 0;
    }
    // The product can pass 32 bits: 40000 pixels times a span of 65535 is over 2.6 billion.
    // Reversed bounds fill the other way: length 100, low 100, high 0 and value 25 give 100 * -75
    // / -100 = 75.
    const int64_t filled = int64_t(length) * (int64_t(value) - low) / (int64_t(high) - low);
    int result = int(std::clamp<int64_t>(filled, 0, length));
    // With chunks of 10 a fill of 57 becomes 50. A full bar is left alone: length 100 with chunks
    // of 30 stays 100 and does not drop to 90.
    if (chunk > 0 && result < length) {
        result -= result % chunk;
    }
    return result;
}

std::u16string text_of(int kind, int32_t value, int32_t low, int32_t high) {
    char text[24] = "";
    if (kind == kNumberStyle) {
        std::snprintf(text, sizeof text, "%d", value);
    } else if (kind == kPercentageStyle && high != low) {
        // The share is cut, not rounded: 2 in a range of 0 to 3 is "66%". Equal bounds have no
        // share and leave the text empty.
        std::snprintf(text, sizeof text, "%d%%", int((int64_t(value) - low) * 100 / (int64_t(high) - low)));
    }
    // Widening character by character is enough, as the text holds digits, a minus sign and a
    // percent sign.
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

int GetMethods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              "_ui_progressbar_get_methods") != 0) {
        return -1;
    }
    // Copied before the entries below are replaced. Taken afterwards, super.destroy would be
    // Destroy itself and would call itself without end.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->get_size = GetSize;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    return 0;
}

} // namespace progress_bar

int _ui_progressbar_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                                ui_inst_methods* methods) {
    return progress_bar::GetMethods(class_key, class_methods, creation, methods);
}
