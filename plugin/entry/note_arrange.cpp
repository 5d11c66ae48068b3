// notes_arrange: the picked notes of one leader each are spread evenly along a line the user draws with
// two picks and may then adjust by dragging its ends; a live preview shows the line, its ends and where
// each note goes. Each slot takes, of the notes still free, the one whose leader point lies furthest
// back from the line's direction.
#include "plugin/base/host_binding.h"
#include "plugin/entry/hc_main.h"
#include "plugin/entry/note_records.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr const char16_t* kArrangeLog = u"HCMain::BohrtabellenNotizenAnordnen()";
constexpr double kFar = 9999999.0;
constexpr double kMoved = 1e-6;
constexpr int kLeftButton = 1;
constexpr int kMiddleButton = 2;
constexpr int kRightButton = 4;
constexpr int kTrackOption = 2;
constexpr int kVkLeftButton = 0x01;
constexpr int kKeyDown = 0x8000;

struct Point2 {
    double x = 0, y = 0;
};

double distance(const Point2& a, const Point2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void repaint_all() {
    OzmWindowRepaint(-1);
}

// The left mouse button's state, as the Windows key query gives it; a host without the query has it up.
bool left_button_down() {
    using KeyState = int (*)(int, int, int*);
    auto key_state = reinterpret_cast<KeyState>(tk_host_function_lookup("OzmAsyncKeyStateGet_v"));
    int state = 0;
    return key_state && key_state(tk_application_id(), kVkLeftButton, &state) == 0 && (state & kKeyDown);
}

void line(double x0, double y0, double x1, double y1, int colour_type, int style) {
    const OzmColor colour{OZM_COLOR_METHOD_TYPE, 0, 0, 0, colour_type};
    const double from[3] = {x0, y0, 0};
    const double to[3] = {x1, y1, 0};
    CKRZ_Tools::CGraphics::DrawColoredLine(from, to, &colour, style);
}

void crosshair(const Point2& p) {
    line(p.x, kFar, p.x, -kFar, 1, 0);
    line(kFar, p.y, -kFar, p.y, 1, 0);
}

// The user's line and what the adjustment step knows of it.
struct Arrangement {
    CNoteDataList records;
    Point2 start, end;
    bool end_picked = false;
    bool near_start = false, near_end = false, dragging = false;
};

// The line snapped to an axis within 2 degrees, then the line, the slots and the leader lines, and
// the two end markers. snap_end: the end point follows the start, else the start follows the end.
void draw_preview(Arrangement& a, bool snap_end) {
    const double limit = std::tan(2.0 * std::numbers::pi / 180.0);
    double dx = a.end.x - a.start.x;
    double dy = a.end.y - a.start.y;
    const bool vertical = dy != 0 && std::fabs(dx / dy) < limit;
    const bool horizontal = dx != 0 && std::fabs(dy / dx) < limit;
    Point2& moving = snap_end ? a.end : a.start;
    const Point2& fixed = snap_end ? a.start : a.end;
    if (vertical) {
        moving.x = fixed.x;
    } else if (horizontal) {
        moving.y = fixed.y;
    }
    if (!a.end_picked) {
        crosshair(a.end);
        CKRZ_Tools::CGraphics::DrawCross(a.end.x, a.end.y, 13);
    }
    line(a.start.x, a.start.y, a.end.x, a.end.y, 0, 0);

    const int n = static_cast<int>(a.records.GetSize());
    const double step[2] = {(a.end.x - a.start.x) / (n - 1), (a.end.y - a.start.y) / (n - 1)};
    for (INT_PTR i = 0; i < a.records.GetSize(); ++i) {
        a.records[i].iPlaced = 0;
    }
    double slot[2] = {a.start.x, a.start.y};
    for (int k = 0; k < n; ++k) {
        int chosen = note_arrangement::PlaceOnSlot(a.records, slot, step, -1);
        if (chosen < 0) {
            continue;
        }
        const SNoteData& r = a.records[chosen];
        line(slot[0], slot[1], r.dAttachX, r.dAttachY, 0, 1);
        CKRZ_Tools::CGraphics::DrawCircle(r.dAttachX, r.dAttachY, 5, 2);
        if (k > 0 && k < n - 1) {
            CKRZ_Tools::CGraphics::DrawCircle(slot[0], slot[1], 5, 2);
        }
        slot[0] += step[0];
        slot[1] += step[1];
    }
    CKRZ_Tools::CGraphics::DrawMarker(a.start.x, a.start.y, 9, a.near_start ? 2 : 6, a.near_start ? 6 : 2);
    CKRZ_Tools::CGraphics::DrawMarker(a.end.x, a.end.y, 9, a.near_end ? 2 : 6, a.near_end ? 6 : 2);
}

// One mouse event: 0, the track's failing status, or -3 for the buttons that abort.
int track(int* button, Point2& at, bool right_aborts) {
    double position[3] = {0, 0, 0};
    int status = OzmMouseTrack(kTrackOption, button, position);
    if (status != 0) {
        return status;
    }
    if (*button == kMiddleButton || (right_aborts && *button == kRightButton)) {
        return OZM_TK_USER_ABORT;
    }
    at = Point2{position[0], position[1]};
    return 0;
}

// The notes to arrange: a preselection holding two notes or more as it stands, else the user's pick.
// 0 with the selections (or none picked), or the selection's failing status.
int notes_to_arrange(std::vector<OzmSelection>& taken, OzmArray* buffer_out) {
    OzmSelection* buffer = nullptr;
    int entries = 0;
    int notes = 0;
    if (OzmSelbufferSelectionsGet(&buffer) == 0 && buffer && OzmArraySizeGet(buffer, &entries) == 0) {
        for (int i = 0; i < entries; ++i) {
            OzmModelitem item{};
            OzmSelectionUnhighlight(buffer[i]);
            if (OzmSelectionModelitemGet(buffer[i], &item) == 0 && item.type == OZM_TYPE_DETAIL_NOTE) {
                ++notes;
                OzmSelectionHighlight(buffer[i], 1);
            }
        }
    }
    if (entries >= 2 && notes >= 2) {
        taken.assign(buffer, buffer + entries);
        *buffer_out = buffer;
        return 0;
    }
    if (buffer) {
        OzmArray array = buffer;
        OzmArrayFree(&array);
    }
    OzmSelbufferClear();
    repaint_all();
    note_arrangement::Message(u"60sel_notes_arrange");
    OzmSelection* picks = nullptr;
    int count = 0;
    int status = OzmSelect("any_note,note_3d", -1, nullptr, nullptr, &picks, &count);
    if (status != 0) {
        CKRZ_Text::TrailResult(u"OzmSelect()", kArrangeLog, status, true);
        return status;
    }
    taken.assign(picks, picks + count);
    return 0;
}

// The start point: every move shows it with a cross, a circle and a crosshair; the left button takes it.
int pick_start(Point2& start) {
    note_arrangement::Message(u"60sel_notes_start");
    for (;;) {
        int button = 0;
        Point2 at;
        if (int status = track(&button, at, true)) {
            return status;
        }
        if (distance(at, start) > 0) {
            repaint_all();
            start = at;
            CKRZ_Tools::CGraphics::DrawCross(start.x, start.y, 13);
            CKRZ_Tools::CGraphics::DrawCircle(start.x, start.y, 5, 0);
            crosshair(start);
        }
        if (button == kLeftButton) {
            return 0;
        }
    }
}

// The end point and the adjustment, until the right button applies (0) or the user aborts.
int draw_line(Arrangement& a) {
    note_arrangement::Message(u"60sel_notes_end");
    for (;;) {
        OzmMatrix matrix;
        OzmWindowCurrentMatrixGet(matrix);
        const double tolerance = 11.0 / (2 * matrix[0][0]);
        int button = 0;
        Point2 at;
        if (!a.end_picked) {
            if (int status = track(&button, at, true)) {
                return status;
            }
            if (distance(at, a.start) < kMoved) {
                continue;
            }
            repaint_all();
            a.end = at;
            if (button == kLeftButton) {
                note_arrangement::Message(u"60sel_notes_info");
            }
            draw_preview(a, true);
            a.end_picked = button == kLeftButton;
            continue;
        }
        if (!left_button_down()) {
            a.near_start = a.near_end = a.dragging = false;
        }
        if (int status = track(&button, at, false)) {
            return status;
        }
        if (button == kRightButton) {
            return 0;
        }
        if (distance(at, a.start) < tolerance) {
            a.near_start = true;
        } else if (distance(at, a.end) < tolerance) {
            a.near_end = true;
        }
        if (button == kLeftButton && left_button_down() && (a.near_start || a.near_end)) {
            a.dragging = true;
        }
        if (a.dragging) {
            Point2& held = a.near_start ? a.start : a.end;
            if (distance(at, held) < kMoved) {
                continue;
            }
            repaint_all();
            held = at;
        }
        draw_preview(a, a.near_end);
    }
}

int arrange_notes() {
    std::vector<OzmSelection> taken;
    OzmArray buffer = nullptr;
    if (int status = notes_to_arrange(taken, &buffer)) {
        return status;
    }
    if (taken.empty()) {
        return 0;
    }
    Arrangement a;
    for (OzmSelection selection : taken) {
        OzmModelitem note{};
        SNoteData record;
        OzmView view = nullptr;
        if (OzmSelectionModelitemGet(selection, &note) == 0 &&
            note_arrangement::ReadNote(note, record, &view)) {
            a.records.Add(record);
        }
    }
    if (buffer) {
        OzmArrayFree(&buffer);
    }
    if (a.records.GetSize() < 2) {
        note_arrangement::Message(u"60min_2_notes");
        return 0;
    }
    int entries = static_cast<int>(taken.size());
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"60use_x_notes %0d", &entries, nullptr);
    if (int status = pick_start(a.start)) {
        return status;
    }
    if (int status = draw_line(a)) {
        return status;
    }
    for (INT_PTR i = 0; i < a.records.GetSize(); ++i) {
        // A note that cannot be moved stays where it is; the others still move.
        note_arrangement::MoveNote(a.records[i], true, true);
    }
    return 0;
}

} // namespace

int HCMain::BohrtabellenNotizenAnordnen() {
    const CKRZ_TrailScope trail(kArrangeLog);
    int status = arrange_notes();
    return status;
}
