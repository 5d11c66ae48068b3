#include "plugin/toolkit/dwgtable.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

int CKRZ_Dwgtable::s_iMode = 0;

namespace {

constexpr int kRubberBand = 0, kHighlight = 6, kMarked = 19, kMarkedFill = 4;

struct Box {
    double x0, y0, x1, y1;
};

Box box_of(const OzmDwgtableInfo& info) {
    return {info.outline[0][0], info.outline[0][1], info.outline[1][0], info.outline[1][1]};
}

bool current_drawing(OzmMdl* drawing) {
    int type = 0;
    return OzmMdlCurrentGet(drawing) == 0 && *drawing && OzmMdlTypeGet(*drawing, &type) == 0 &&
           type == OZM_MDL_DRAWING;
}

double sheet_scale(OzmMdl drawing, int sheet) {
    OzmMatrix m;
    return OzmDrawingSheetTrfGet(drawing, sheet, m) == 0 && m[0][0] != 0 ? m[0][0] : 1.0;
}

void band(double x, double top, double width, double bottom, int fill) {
    OzmPoint3d corners[4] = {{x, top, 0}, {x, bottom, 0}, {x + width, bottom, 0}, {x + width, top, 0}};
    OzmGraphicsPolygonDraw(corners, 4, fill);
}

void rectangle(double x, double y, double w, double h) {
    double points[5][3] = {{x, y, 0}, {x, y - h, 0}, {x + w, y - h, 0}, {x + w, y, 0}, {x, y, 0}};
    OzmGraphicsPenPosition(points[0]);
    for (int i = 1; i < 5; ++i) {
        OzmGraphicsLineDraw(points[i]);
    }
}

} // namespace

int CKRZ_Dwgtable::SnapToSheetTables(double* position, double gap, double width, double height, int mode) {
    OzmMdl drawing = nullptr;
    OzmArray tables = nullptr;
    int count = 0, sheet = 0;
    if (!current_drawing(&drawing) || OzmDrawingTablesCollect(drawing, &tables) != 0) {
        return OZM_TK_NO_CHANGE;
    }
    if (OzmArraySizeGet(tables, &count) != 0 || count == 0 ||
        OzmDrawingCurrentSheetGet(drawing, &sheet) != 0) {
        OzmArrayFree(&tables);
        return OZM_TK_NO_CHANGE;
    }
    const double px = position[0], py = position[1];
    bool right_aligned = mode == 1 || mode == 4;
    bool snapped = false;
    for (int i = 0; i < count && !snapped; ++i) {
        const OzmDwgtable* table = &static_cast<OzmDwgtable*>(tables)[i];
        OzmDwgtableInfo info{};
        int table_sheet = 0;
        if (OzmDwgtableInfoGet(table, 0, &info) != 0 ||
            OzmDwgtableSegSheetGet(table, -1, &table_sheet) != 0 || table_sheet != sheet) {
            continue;
        }
        Box b = box_of(info);
        double t = info.snap_length;
        if (b.x0 < px && px < b.x1) {
            if (std::fabs(b.y0 - py) < t) {
                position[1] = b.y0 - gap;
                position[2] = info.outline[0][2];
                snapped = true;
            } else if (std::fabs(b.y1 - py) < t) {
                position[1] = b.y1 + height + gap;
                snapped = true;
            }
            if (snapped) {
                position[0] = right_aligned ? b.x1 - width : b.x0;
                break;
            }
        }
        if (b.y0 < py && py < b.y1) {
            if (std::fabs(b.x1 - px) < t) {
                position[0] = b.x1 + gap;
                position[1] = b.y1;
                position[2] = info.outline[1][2];
                snapped = true;
            } else if (std::fabs(b.x0 - px) < t) {
                position[0] = b.x0 - gap - width;
                position[1] = b.y1;
                snapped = true;
            }
            if (snapped) {
                if (mode == 3 || mode == 4) {
                    position[1] = b.y0 + height;
                }
                break;
            }
        }
        const double corners[4][2] = {{b.x0, b.y1}, {b.x0, b.y0}, {b.x1, b.y1}, {b.x1, b.y0}};
        for (const auto& c : corners) {
            if (std::fabs(c[0] - px) < t && std::fabs(c[1] - py) < t) {
                position[0] = c[0];
                position[1] = c[1];
                snapped = true;
                break;
            }
        }
    }
    OzmArrayFree(&tables);
    return snapped ? 0 : OZM_TK_NO_CHANGE;
}

int CKRZ_Dwgtable::DrawOutline(const double* corner, double row_height, double width, int rows,
                               int header_rows, int mark_last, int color, int marked_rows, int first_marked) {
    int saved = 0;
    OzmGraphicsColorSet(color, &saved);
    double x = corner[0], y = corner[1];
    rectangle(x, y, width, rows * row_height);
    band(x, y, width, y - header_rows * row_height, kHighlight);
    if (mark_last) {
        band(x, y - (rows - 1) * row_height, width, y - rows * row_height, kHighlight);
    }
    if (marked_rows > 0) {
        OzmGraphicsColorSet(kMarked, nullptr);
        band(x, y - first_marked * row_height, width, y - (first_marked + marked_rows) * row_height,
             kMarkedFill);
    }
    return OzmGraphicsColorSet(saved, nullptr);
}

int CKRZ_Dwgtable::TableSelectFilter(OzmSelection selection, void* sheet) {
    OzmMdl drawing = nullptr;
    int type = 0;
    if (int status = OzmMdlCurrentGet(&drawing)) {
        return status;
    }
    if (int status = OzmMdlTypeGet(drawing, &type)) {
        return status;
    }
    if (type != OZM_MDL_DRAWING) {
        return OZM_TK_INVALID_TYPE;
    }
    OzmModelitem item{};
    if (int status = OzmSelectionModelitemGet(selection, &item)) {
        return status;
    }
    if (item.type != OZM_TYPE_DRAWING_TABLE) {
        return 0;
    }
    OzmBoolean from_format = 0;
    int table_sheet = 0;
    bool selectable = OzmDwgtableIsFromFormat(&item, &from_format) == 0 && !from_format &&
                      OzmDwgtableSegSheetGet(&item, -1, &table_sheet) == 0 &&
                      table_sheet == *static_cast<const int*>(sheet);
    return selectable ? 0 : OZM_TK_CONTINUE;
}

int CKRZ_Dwgtable::MoveTables(double distance) {
    const char16_t* log_name = u"CKRZ_Dwgtable::MoveTables()";
    const CKRZ_TrailScope trail(log_name);
    OzmMdl drawing = nullptr;
    int sheet0 = 0;
    if (!current_drawing(&drawing)) {
        CKRZ_Text::TrailFixedResult(u"CKRZ_OzmE::Mdl::CurrentGet()", log_name, u"OZM_TK_INVALID_TYPE");
        return OZM_TK_INVALID_TYPE;
    }
    OzmDrawingCurrentSheetGet(drawing, &sheet0);
    int window = 0;
    OzmWindowCurrentGet(&window);
    OzmSelection* picks = nullptr;
    int count = 0;
    // Tables the user selected before the command are moved as they are; the buffer's array is ours.
    OzmSelection* buffer = nullptr;
    if (OzmSelbufferSelectionsGet(&buffer) == 0 && buffer && OzmArraySizeGet(buffer, &count) == 0) {
        bool any_table = false;
        int last = OZM_TK_GENERAL_ERROR;
        for (int i = 0; i < count; ++i) {
            OzmModelitem item{};
            last = OzmSelectionModelitemGet(buffer[i], &item);
            any_table = any_table || (last == 0 && item.type == OZM_TYPE_DRAWING_TABLE);
        }
        if (any_table && last == 0) {
            picks = buffer;
        }
    }
    struct BufferGuard {
        OzmSelection*& buffer;
        ~BufferGuard() {
            if (buffer) {
                OzmArray array = buffer;
                OzmArrayFree(&array);
            }
        }
    } buffer_guard{buffer};
    if (!picks) {
        CKRZ_Text::MessageDisplay(u"60sel_tabs_to_move", g_szMsgFile);
        OzmSelFunctions filter{nullptr, TableSelectFilter, &sheet0};
        if (OzmSelect("dwg_table", -1, nullptr, &filter, &picks, &count) != 0 || count < 1) {
            OzmWindowRepaint(window);
            CKRZ_Text::TrailFixedResult(u"OzmSelect()", log_name, u"OZM_TK_USER_ABORT");
            return OZM_TK_USER_ABORT;
        }
    }
    double scale0 = sheet_scale(drawing, sheet0);
    double d = distance / scale0;
    struct Moved {
        OzmDwgtable table;
        double w, h;
    };
    std::vector<Moved> moved;
    for (int i = 0; i < count; ++i) {
        OzmModelitem item{};
        OzmDwgtableInfo info{};
        if (OzmSelectionModelitemGet(picks[i], &item) != 0 || item.type != OZM_TYPE_DRAWING_TABLE ||
            OzmDwgtableInfoGet(&item, 0, &info) != 0) {
            continue;
        }
        Box b = box_of(info);
        moved.push_back({item, b.x1 - b.x0, b.y1 - b.y0});
        OzmSelectionUnhighlight(picks[i]);
        OzmSelectionHighlight(picks[i], kHighlight);
    }
    if (moved.empty()) {
        return 0;
    }
    const int k = static_cast<int>(moved.size());
    double W = (k - 1) * d, H = (k - 1) * d, Wmax = 0, Hmax = 0;
    for (const Moved& m : moved) {
        W += m.w;
        H += m.h;
        Wmax = std::max(Wmax, m.w);
        Hmax = std::max(Hmax, m.h);
    }
    int& mode = s_iMode;
    if (k > 1 && mode == 4) {
        mode = 0;
    }
    CKRZ_Text::MessageDisplay(u"60sel_tabs_pos", g_szMsgFile);
    double last[3] = {NAN, NAN, NAN};
    for (;;) {
        int button = 0;
        double position[3] = {0, 0, 0};
        if (OzmMouseTrack(2, &button, position) != 0 || button == 4) {
            break;
        }
        if (button == 2) {
            mode = k == 1 ? (mode == 0 ? 4 : 0) : (mode + 1) % 4;
            OzmWindowRefresh(window);
        }
        if (position[0] != last[0] || position[1] != last[1]) {
            OzmWindowRefresh(window);
            std::copy(position, position + 3, last);
        }
        int sheet = sheet0;
        OzmDrawingCurrentSheetGet(drawing, &sheet);
        double F = sheet == sheet0 ? 1.0 : scale0 / sheet_scale(drawing, sheet);
        bool column = mode == 0 || mode == 1 || mode == 4;
        bool snapped =
            SnapToSheetTables(position, F * d, F * (column ? Wmax : W), F * (column ? H : Hmax), mode) == 0;
        double x0 = position[0], y0 = position[1];
        double P[3] = {x0, y0, 0};
        for (const Moved& m : moved) {
            if (mode == 1 || mode == 4) {
                P[0] = snapped ? x0 + Wmax - m.w : x0 - m.w;
            }
            if (mode == 3) {
                P[1] = snapped ? y0 - Hmax + m.h : y0 + m.h;
            }
            int saved = 0;
            OzmGraphicsColorSet(kRubberBand, &saved);
            rectangle(P[0], P[1], F * m.w, F * m.h);
            band(P[0], P[1], F * m.w, P[1] - F * m.h, kHighlight);
            OzmGraphicsColorSet(saved, nullptr);
            if (button == 1) {
                OzmDwgtableSegMove(&m.table, -1, P, 1);
            }
            if (column) {
                P[0] = x0;
                P[1] -= (m.h + d) * F;
            } else {
                P[0] += (m.w + d) * F;
                P[1] = y0;
            }
        }
        if (button == 1) {
            break;
        }
    }
    OzmDrawingTablesUpdate(drawing);
    OzmWindowRepaint(window);
    return 0;
}

int CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(OzmSelection selection, OzmModelitem* table,
                                                          int* row) {
    const char16_t* log_name = u"CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow()";
    const CKRZ_TrailScope trail(log_name);
    int index = -1;
    if (OzmSelectionTablerowGet(selection, &index) != 0 || index < 0) {
        CKRZ_Text::TrailFixedResult(u"sel_type != row", log_name, u"OZM_TK_BAD_INPUTS");
        return OZM_TK_BAD_INPUTS;
    }
    OzmSelection copy = nullptr;
    int status = OzmSelectionCopy(selection, &copy);
    if (status == 0) {
        OzmSelectionTablerowSet(copy, -1);
        OzmModelitem item{};
        status = OzmSelectionModelitemGet(copy, &item);
        if (status == 0) {
            if (table) {
                *table = item;
            }
            if (row) {
                *row = index + 1;
            }
        }
        OzmSelectionFree(&copy);
    }
    return status;
}

int CKRZ_Dwgtable::TableRowSelectFilter(OzmSelection selection, void* table_id) {
    OzmModelitem table{};
    if (int status = CSelection::TableRowGetModelitemAndRow(selection, &table, nullptr)) {
        return status;
    }
    return table.id == *static_cast<const int*>(table_id) ? 0 : OZM_TK_NOT_VALID;
}

int CKRZ_Tools::CDwgTable::HighlightRow(const OzmModelitem* table, int row) {
    std::u16string log_name = u"CKRZ_Tools::CDwgTable::HighlightRow(" + btk::u16::number(table->id) + u"," +
                              btk::u16::number(row) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    int columns = 0;
    if (int status = OzmDwgtableColumnsCount(table, &columns)) {
        return status;
    }
    OzmSelection selection = nullptr;
    if (OzmSelectionAlloc(nullptr, table, &selection) == 0 &&
        OzmSelectionTablerowSet(selection, row - 1) == 0) {
        OzmSelectionHighlight(selection, kMarked);
    }
    for (int column = 1; column <= columns; ++column) {
        OzmModelitem note{};
        OzmSelection cell = nullptr;
        if (OzmDwgtableCellNoteGet(table, column, row, &note) == 0 &&
            OzmSelectionAlloc(nullptr, &note, &cell) == 0) {
            OzmSelectionHighlight(cell, kMarked);
        }
    }
    return 0;
}
