// The TextArea's shared internals: its own attribute ids, the working copy of its lines, and the
// routines its files call on one another (model, layout and drawing, editing, undo).
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/methods.h"
#include "ui/native/text/richtext.h"
#include "ui/resources/db/db.h"
#include "ui/inputs/text_area_services.h"

#include <cstdint>
#include <map>

struct uiView;
struct uiViewClass;
#include <string>
#include <vector>

namespace textarea {

enum : int32_t {
    k_Tokenising = 600,
    k_TextAreaCanDraw = 601,
    k_TextAreaRedraw = 616,
    k_ValueLength = 617,
    k_ListInnerShadow = 618,
    k_HorzSpacing = 619,
    k_VertSpacing = 620,
    k_TextAreaFormat = 621,
    k_CaretTimer = 680,
    k_UndoBuffer = 681,
    k_DependentData = 682,
    k_ValueLengths = 696,
    k_ValueWidths = 697,
    k_ValueLines = 744,
    k_ValueStyles = 760,
    k_ChangeList = 761,
};

// Repaint flags of redraw().
enum : int {
    kPaintText = 1,
    kPaintHorzBar = 2,
    kPaintVertBar = 4,
    kRelayout = 8,
    kRelayoutLook = 16,
    kPaintCaret = 32,
};

// The spans of a rich line in text order, each with its own length; together they cover the line's
// characters (an empty line keeps one span of length 0), and its line break belongs to the last.
using SpanList = std::vector<uiTextSpan>;

// The working copy every edit changes: each line but the last keeps its "\n"; lengths leave it out.
struct Lines {
    std::vector<std::u16string> text{u""};
    std::vector<int32_t> lengths{0};
    std::vector<int32_t> widths{0};
    // One span list per line while the text is rich; empty for a plain text.
    std::vector<SpanList> styles;
    // The span lists as chains for _ValueStyles, made when they are asked for.
    std::vector<SpanList> chains;
    std::vector<uiTextSpan*> heads;
    // Whether _ValueLines, _ValueLengths and _ValueWidths hold these lines; they are copied out only
    // when asked for, since an edit changes a few lines of many.
    bool published = false;
    // Where each row starts: found again after a change of many lines, moved on from the edited row
    // after an edit.
    std::vector<int32_t> starts;
    bool starts_valid = false;
    // The starts of rows from `shift_from` on are `shift` further on than `starts` says: edits in the
    // same row add to it rather than touching every row after it.
    int32_t shift_from = -1;
    int32_t shift = 0;
    // How many rows have each width, so that the widest is known again when the widest row goes.
    std::map<int32_t, int32_t> width_counts;
};

// The caret geometry record kept under _DependentData.
struct CaretRecord {
    int32_t x = 0;
    int32_t row = 0;
    int32_t width = 1;
    int32_t height = 0;
    bool hidden = false; // the blink's off phase
};

int Int(DBHandle ta, int attribute);
void Set(DBHandle ta, int attribute, intptr_t value);
const char16_t* Wide(DBHandle ta, int attribute);

// Model.
Lines& lines_of(DBHandle ta);
void forget_lines(DBHandle ta);
void split_text(DBHandle ta, const std::u16string& text);
// The lines changed: _ValueLength follows at once, the line attributes at the next flush.
void publish_lines(DBHandle ta);
// Rows first..first+removed-1 became `added` rows and the text grew by `delta` characters: the row
// starts and _ValueLength follow from the edited row on.
void rows_replaced(DBHandle ta, int first, int removed, int added, int delta);
void flush_lines(DBHandle ta);
std::u16string joined_text(DBHandle ta);
void rebuild_values(DBHandle ta);
int text_length(DBHandle ta);
void position_to_row_column(DBHandle ta, int position, int* row, int* column);
int row_column_to_position(DBHandle ta, int row, int column);
// The line as drawn: the password mask of its length when Password is on.
std::u16string displayed_line(DBHandle ta, int row);
CaretRecord* caret_record(DBHandle ta);
std::u16string utf8_to_wide(const char* text);
std::string wide_to_utf8(const std::u16string& text);

// Layout and drawing.
DBHandle content_font(DBHandle ta);
int average_width(DBHandle ta);
int measure(DBHandle ta, bool line_height);
// The width of a text in the content font, tabs expanded.
int line_width(DBHandle ta, const std::u16string& text);
void measure_row(DBHandle ta, int row);
// _MaxWidth and _MaxHeight after rows first..first+count-1 changed, and the lines published (after an
// edit that rows_replaced told of, only what the edit changed). Without `rescan` the widths of the
// rows the edit replaced were given up with forget_widths first; with it every width is counted.
void update_metrics(DBHandle ta, bool rescan, int first, int count, bool edited = false);
void forget_widths(DBHandle ta, int first, int count);
void scroll_limits(DBHandle ta);
void recompute_caret(DBHandle ta);
void scroll_caret_into_view(DBHandle ta, int margin);
// The horizontal view before an edit (offset and |_RightPos|): while it is given, scrolling the caret
// into view keeps a view that was scrolled to its end where it was, as long as the caret stays in it.
struct EditView {
    DBHandle ta;
    int offset;
    int limit;
};
void set_edit_view(const EditView* before);
void redraw(DBHandle ta, int flags);
int draw_foreground(DBHandle ta, void* target, void* paint);
int draw_background(DBHandle ta, DBHandle child, const ui_krn_rect* area, void* region, const ui_krn_point* offset,
                    void* paint, const ui_inst_methods& super);
// The caret's box in the text view (for the input method's window), width and height 0 without a
// caret record.
void caret_box(DBHandle ta, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// Gives the text view the focus; the view that had it hears FOCUS_OUT (a text area its pending UPDATE).
void focus_view(uiView* view);
// The focus for a replayed step shown in tutorial playback: the text view's, with its focus-in, the
// selection left as it is.
void replay_focus(DBHandle ta);
void relayout(DBHandle ta);
// A managed component whose FixedWidth or FixedHeight is off grows with a content larger than its view
// (and, with SizeByContents, shrinks with a smaller one), within its minimum and the screen; true when
// a size changed.
bool resize_by_contents(DBHandle ta);
int natural_size(DBHandle ta, ui_krn_size* size, ui_krn_size* minimum);
void ensure_scroll_bars(DBHandle ta);
int realize(DBHandle ta);
int unrealize(DBHandle ta);
int resize(DBHandle ta, int x, int y, int width, int height);
int get_size(DBHandle ta, ui_krn_size* size, ui_krn_size* minimum);
int mouse_wheel(DBHandle ta, intptr_t x, intptr_t y, intptr_t code, intptr_t count);
// The column of the row whose boundary is nearest to x (pixels from the line start).
int column_at_x(DBHandle ta, int row, int x);
int scroll_vertical(DBHandle ta, int key, int count, int value, int mode);
int scroll_horizontal(DBHandle ta, int key, int count, int value, int mode);

// Word wrap: whether it applies now; the paragraphs of rows first..last (0, -1: all) rewrapped;
// the rows joined again at their line breaks.
bool wraps(DBHandle ta);
void wrap_lines(DBHandle ta, int first, int last);
void unwrap_lines(DBHandle ta);
// The largest column of a row: its length, one more behind a wrapped row's separator.
int row_end_column(DBHandle ta, int row);

// Tokens: the link or symbol token around a position (its start and end characters); a position
// moved out of a token and off surrogate halves and Hebrew points in a direction; the target of the
// link token at a boundary (the token ending there when the point lies left of it, else the one
// starting there).
bool token_around(DBHandle ta, const std::u16string& text, int position, int* open, int* close);
int adjust_position(DBHandle ta, int position, bool forward);
bool link_target(DBHandle ta, int boundary, bool left_of_boundary, std::string* target);
// The pixel x of a column boundary of a row, from the line's start.
int x_of_column(DBHandle ta, int row, int column);

// Editing.
// With `rich` the text is markup of the RichText kind (plain for a plain text area).
int insert_text(DBHandle ta, const std::u16string& text, int force, int undo_mode, int caret_after, int rich = 0);
void set_selection(DBHandle ta, int anchor, int caret);
// The same without MOVE handling, as undo and redo replay their entries.
void place_selection(DBHandle ta, int anchor, int caret);
void selection(DBHandle ta, int* start, int* end);
int delete_forward(DBHandle ta, int count, int force, int undo_mode);
int backspace(DBHandle ta, int count, int force);
void mark_changed(DBHandle ta);
// UPDATE for a change not yet reported (values rebuilt first while a trail is recorded).
void fire_pending_update(DBHandle ta);
// A change by the user: marked changed, and INPUT for its action or component set.
void fire_input(DBHandle ta);
int insert_key(DBHandle ta, uint32_t code);
int find_replace(DBHandle ta, const std::u16string& find, const std::u16string& replacement, int direction,
                 int flags, int* count);
// Keys and the text view's events.
void fill_text_view_class(uiViewClass* view_class);
void fill_frame_view_class(uiViewClass* view_class);
// The caret and auto-scroll timers stopped (focus gone, insensitive, destroyed).
void stop_timers(DBHandle ta);
int move_caret(DBHandle ta, uint32_t code, int repaint);
// A KEY event of the text view (after KEYDOWN): the KEY action, then the key command; 1 when handled.
int key_event(DBHandle ta, uint32_t code);
// Text from the keyboard or the text services replacing the selection; 1 when it was inserted.
int text_input(DBHandle ta, const std::u16string& text);
// After typed text: with the system's hide-while-typing setting on and no trail playing, help hears
// the key and the pointer over the text view hides until it next moves. Unmanaging shows it again.
void hide_pointer_while_typing(DBHandle ta);
void release_hidden_pointer(DBHandle ta);
// A pointer grab of the text view let go (unmanaged, unrealized or destroyed).
void release_grab(DBHandle ta);
// The caret hidden (its timer stopped) or shown again (blinking while the focus stays).
void show_caret(DBHandle ta, bool show);
// The position under a point of the text view, the row held to the visible rows.
int position_at(DBHandle ta, int x, int y);
// A request of the text services answered or carried out (textarea_text_service_request).
int text_service_request(DBHandle ta, textarea_text_request* request);
int key_command(DBHandle ta, uint32_t code, int repaint, int* caret_only);
int do_operation(DBHandle ta, int operation, ui_krn_args* args, ui_inst_methods& super);
void beep();
// The font attributes or _Font changed: the lines are measured again and the view laid out.
void font_changed(DBHandle ta);
// The popup menu: the items put into an application's menu for one opening (kernel preparation),
// and the own menu posted at the pointer or, for a key, through its accelerator.
void prepare_popup_menu(DBHandle ta, DBHandle pane);
int post_popup_menu(DBHandle ta, uint32_t key);
DBHandle own_popup_menu(DBHandle ta);
// The clipboard: copy (refused for a password), paste as typed; 1 when something was done.
int clipboard_copy(DBHandle ta);
int clipboard_paste(DBHandle ta);
// Completion from Values after a typed or pasted change; 1 when it completed.
int auto_complete(DBHandle ta);
// The context-menu key, or the accelerator of the component's popup menu (the menu class's without).
bool is_popup_menu_key(DBHandle ta, uint32_t code);

// Rich text: whether the lines carry span lists (RichText set, Password off); markup of one line
// read into its characters and spans (more than one line when the markup held line breaks); the
// span lists of plain lines; the markup of a range and of a row; the chain of a row for drawing.
bool is_rich(DBHandle ta);
void read_markup(DBHandle ta, const std::u16string& markup, std::vector<std::u16string>* pieces,
                 std::vector<SpanList>* spans);
SpanList base_spans(int length);
std::u16string range_markup(DBHandle ta, int start, int end);
std::u16string row_markup(DBHandle ta, int row, bool with_break);
const uiTextSpan* row_chain(DBHandle ta, int row, SpanList* storage);
// The lines split from markup (RichValue), with their span lists.
void split_markup(DBHandle ta, const std::u16string& markup);
void rebuild_rich_value(DBHandle ta);
// The span lists of rows first_row..last_row replaced by those of the new rows: the first keeps the
// spans before start_column, the last those from end_column on; `pieces` holds one list per new row.
void splice_spans(DBHandle ta, int first_row, int start_column, int last_row, int end_column,
                  const std::vector<SpanList>& pieces);
// RichText changed from `old_kind`: the lines become rich, plain or only RichValue goes stale.
void rich_text_changed(DBHandle ta, int old_kind);
int format_operation(DBHandle ta, int operation, ui_krn_args* args);

// Trail data: change lists in the key-definition mode at trail output level 2.
bool records_changes(DBHandle ta);
void record_change(DBHandle ta, int start, int end, int insertpt, const std::u16string& text);
void forget_changes(DBHandle ta);
int write_trail_data(DBHandle ta, int action, ui_inst_methods& super);
int read_trail_data(DBHandle ta, int action, const char16_t* data, ui_inst_methods& super);
int pre_callback(DBHandle ta, int action, ui_inst_methods& super);

// Undo.
void undo_record(DBHandle ta, int start, int end, const std::u16string* removed, int new_length,
                 const std::u16string* inserted, int group);
int undo(DBHandle ta);
int redo(DBHandle ta);
int undo_state(DBHandle ta, int* can_undo, int* can_redo);
void undo_trim(DBHandle ta);
void undo_free(DBHandle ta);

} // namespace textarea
