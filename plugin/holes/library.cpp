// The plug-in's library below the configuration directory: the chart coordinate system's detail
// symbol and user-defined features placed from it.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/geomitemdata.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Compared with components of unit vectors: an axis whose two sheet components are both below this
// stands perpendicular to the sheet.
constexpr double kOnAxis = 0.0001;
// Compared with the square of a component, so the limit on the component itself is 0.1, an angle
// of about 5.7 degrees for a unit vector.
constexpr double kSnap = 0.01;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The library directory: the first entry of TVQ_USER_CONFIG_PATH, else the configuration directory.
bool library_directory(std::u16string& out) {
    OzmPath dir = u"";
    if (FileData::GetUserConfigPath(dir) != 0 && FileData::GetConfigPath(dir) != 0) {
        return false;
    }
    out = btk::u16::view(dir);
    // No slash at the end: the symbol lookup adds its own, and LoadUdf changes to the directory as
    // it is.
    out += u"/symbols_dtl/mm";
    return true;
}

// Numbers of a slot "<prefix><a>_<b>"; false for another name.
bool slot_numbers(std::u16string_view name, std::u16string_view prefix, int* first, int* second) {
    if (name.substr(0, prefix.size()) != prefix) {
        return false;
    }
    const std::string rest = btk::u16::narrow(name.substr(prefix.size()));
    int used = 0;
    // The %n does not count towards the two conversions; it gives the length read, so trailing
    // characters are refused. For "12_34" it is 5 and matches the size, for "12_34x" it is still 5
    // against 6.
    return std::sscanf(rest.c_str(), "%d_%d%n", first, second, &used) == 2 &&
           used == static_cast<int>(rest.size());
}

// Drops the view's slots whose detail is gone; true when a symbol of the view is still shown.
bool view_has_symbol(CExtdata* link, int view_id, OzmMdl drawing) {
    bool shown = false;
    // A copy, so that the loop does not run over the link's own list while slots are being
    // deleted.
    const std::vector<std::u16string> names = link->m_SlotNames;
    for (const std::u16string& name : names) {
        int view = -1;
        int id = -1;
        if (slot_numbers(name, u"symbol_", &view, &id) && view == view_id) {
            const OzmModelitem symbol{OZM_TYPE_SYMBOL_INSTANCE, id, drawing};
            // A symbol that cannot be shown is taken as gone, and its slot goes with it; otherwise
            // it would keep the view from getting a new one.
            if (OzmDtlsyminstShow(&symbol) != 0) {
                CExtdata::SlotDelete(&link->m_Class, name.c_str());
            } else {
                // Note slots are only tidied here; a note still present does not count as a
                // symbol.
                shown = true;
            }
        } else if (g_Options.STAVOLEN && slot_numbers(name, u"notiz_", &view, &id) && view == view_id) {
            const OzmModelitem note{OZM_TYPE_DETAIL_NOTE, id, drawing};
            if (OzmDtlnoteShow(&note) != 0) {
                CExtdata::SlotDelete(&link->m_Class, name.c_str());
            }
        }
    }
    return shown;
}

// Degrees of the in-plane direction (a, b); near the axes the direction snaps to them.
double sheet_angle(double a, double b) {
    // This test comes first, so a direction with two tiny components ends at 90 or 270. After both
    // snaps each component is at least 0.1 in size, which keeps the divisions below away from
    // zero.
    if (a * a < kSnap) {
        return b > 0 ? 90 : 270;
    }
    if (b * b < kSnap) {
        return a > 0 ? 0 : 180;
    }
    if (a > 0 && b > 0) {
        return std::atan(b / a) * kDegreesPerRadian;
    }
    if (a < 0 && b > 0) {
        return 180 - std::atan(b / std::fabs(a)) * kDegreesPerRadian;
    }
    // Only a negative b is left here, so this is the third quadrant and the last line the fourth.
    if (a < 0) {
        return 180 + std::atan(std::fabs(b) / std::fabs(a)) * kDegreesPerRadian;
    }
    return 360 - std::atan(std::fabs(b) / a) * kDegreesPerRadian;
}

void normalise(double* v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays as it is instead of being divided by zero.
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// The chart coordinate system on the sheet: its name, origin and axes in drawing coordinates.
struct SSheetCsys {
    OzmName szName = {};
    double origin[3] = {0, 0, 0};
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
    double z[3] = {0, 0, 0};
};

// Fills the name, origin and axes for one view. On false the record may be partly filled and must
// not be used.
bool sheet_csys(OzmMdl drawing, OzmSelection csys, OzmView view, SSheetCsys* out) {
    OzmModelitem item{};
    OzmCsys system{};
    CKRZ_Geomitemdata::SCsys own, top;
    if (OzmSelectionModelitemGet(csys, &item) != 0 || OzmModelitemNameGet(&item, out->szName) != 0 ||
        OzmGeomitemToCsys(&item, &system) != 0 ||
        CKRZ_Geomitemdata::CSelection::CsysdataGet(csys, &own, &top) != 0) {
        return false;
    }
    OzmMatrix to_drawing{};
    OzmMatrix to_view{};
    if (OzmDrawingViewTransformGet(drawing, view, 1, to_drawing) != 0 ||
        OzmDrawingViewTransformGet(drawing, view, 0, to_view) != 0) {
        return false;
    }
    // The origin goes through as a point and takes the view's shift with it; the axes go through
    // as vectors, which the shift must not touch.
    OzmPntTrfEval(top.origin, to_drawing, out->origin);
    OzmVectorTrfEval(top.x, to_drawing, out->x);
    OzmVectorTrfEval(top.y, to_drawing, out->y);
    OzmVectorTrfEval(top.z, to_drawing, out->z);
    // A scale in the view's matrix changes the lengths too; the comparison with kOnAxis and the
    // snapping in sheet_angle expect unit length.
    normalise(out->x);
    normalise(out->y);
    normalise(out->z);
    return true;
}

} // namespace

// Places at most one symbol per view: a slot in the drawing records it, and a later call finds
// that slot and stops. Each failure ends the placement before the slot is written, so the next
// call tries again.
void CUtilities::PlaceCsysSymbol(OzmMdl drawing, OzmSelection csys, OzmView view, int view_id) {
    if (!g_Options.MARK_COS) {
        return;
    }
    CExtdata* link = CExtdata::Instance();
    // The link has to be initialised before its slot names are read, which the order of the two
    // conditions ensures.
    if (CExtdata::Init(link, drawing) != 0 || view_has_symbol(link, view_id, drawing)) {
        return;
    }
    SSheetCsys on_sheet;
    if (!sheet_csys(drawing, csys, view, &on_sheet)) {
        CKRZ_Text::MessageDisplay(u"referenzfehler", g_szMsgFile);
        return;
    }
    const double* x = on_sheet.x;
    const double* y = on_sheet.y;
    std::u16string name = u"cos_holechart";
    // The pair (a, b) is the axis that turns the symbol; c tells by its sign whether the plane is
    // seen from the front or from behind. In the usual case x gives the angle and z the side.
    double a = x[0], b = x[1], c = on_sheet.z[2];
    // X stands perpendicular to the sheet, so the YZ plane is seen: y gives the angle and x the
    // side.
    if (std::fabs(x[0]) < kOnAxis && std::fabs(x[1]) < kOnAxis) {
        name = u"cos_holechart_yz";
        a = y[0];
        b = y[1];
        c = x[2];
    } else if (std::fabs(y[0]) < kOnAxis && std::fabs(y[1]) < kOnAxis) {
        name = u"cos_holechart_xz";
        c = -y[2];
    }
    const bool inverse = c <= 0;
    FileData::LogWrite(inverse ? u"  USE INVERSE SYMBOL" : u"  USE NORMAL SYMBOL");
    // This variant has one symbol for all planes, so the name chosen above is replaced; the angle
    // and the side still come from the visible plane.
    if (g_Options.STAVOLEN) {
        name = inverse ? u"cos_holechart_inv_f" : u"cos_holechart_f";
    } else if (inverse) {
        name += u"_inv";
    }
    std::u16string dir;
    // A missing library directory and a missing symbol both end as -1 and give the same message.
    const int definition =
        library_directory(dir) ? ozmdtl_retrieve_sym_def(drawing, (dir + u'/').c_str(), name.c_str()) : -1;
    if (definition == -1) {
        FileData::LogWrite(u"  SYMBOL NOT FOUND");
        CKRZ_Text::MessageDisplay(u"nosymbolfound", g_szMsgFile);
        return;
    }
    OzmDtlSyminstRecord record{};
    record.id = -1;
    record.definition = definition;
    record.view = view_id;
    record.angle = sheet_angle(a, b);
    std::copy(std::begin(on_sheet.origin), std::end(on_sheet.origin), record.position);
    std::fill(std::begin(record.flags), std::end(record.flags), 1);
    record.vartext_count = 1;
    btk::u16::copy(record.vartexts[0].name, 32, u"bezeichnung");
    std::u16string label(btk::u16::view(on_sheet.szName));
    // The label is then the view's number, as in "Ansicht_3", instead of the coordinate system's
    // name.
    if (g_Options.STAVOLEN) {
        label = (g_Options.STAVOLEN_USA ? u"VIEW_" : u"Ansicht_") +
                btk::u16::number(CTabelle::GetViewNumber(view_id));
    }
    btk::u16::copy(record.vartexts[0].value, 81, label);
    const int id = ozmdtl_create(drawing, OZM_DTL_SYMINST, &record);
    if (id < 0 || ozmdtl_display(drawing, OZM_DTL_SYMINST, id, OZM_DTL_DISPLAY_NORMAL) != 1) {
        CKRZ_Text::MessageDisplay(u"cant_create_csyssym", g_szMsgFile);
        return;
    }
    // The name must keep the form that slot_numbers reads back: view 4 and symbol 17 give
    // "symbol_4_17".
    const std::u16string slot = u"symbol_" + btk::u16::number(view_id) + u"_" + btk::u16::number(id);
    CExtdata::SlotWrite(&link->m_Class, slot.c_str(), u"1");
}

void CUtilities::PlaceSymbols(OzmMdl drawing, OzmSelection csys, OzmView view, int view_id) {
    PlaceCsysSymbol(drawing, csys, view, view_id);
}

// Returns the id of the placed group's first active feature, or failing that the last UDF of the
// solid. The early failures return 0. From the allocation on, each way out has to free the data.
int CUtilities::LoadUdf(OzmMdl solid, const SUdfRequest& request) {
    OzmUdfdata data = nullptr;
    if (OzmUdfdataAlloc(request.szName, 0, 0, &data) != 0) {
        return 0;
    }
    for (const SUdfRequest::SReference& reference : request.References) {
        OzmUdfdataReferenceAdd(data, reference.szPrompt, reference.Selection);
    }
    for (const SUdfRequest::SVarDim& dimension : request.VarDims) {
        OzmUdfdataUdfvardimAdd(data, dimension.szName, dimension.iKind, dimension.dValue);
    }
    OzmPath saved = u"";
    std::u16string dir;
    // The current directory is saved before anything is changed, since the process must return to
    // it after the placement.
    if (OzmDirectoryCurrentGet(saved) != 0) {
        CKRZ_Text::MessageDisplay(u"einbaufehler", g_szMsgFile);
        OzmUdfdataFree(data);
        return 0;
    }
    if (!library_directory(dir)) {
        OzmUdfdataFree(data);
        return 0;
    }
    FileData::LogWrite(
        (u"    LOAD UDF: " + dir + u'/' + std::u16string(btk::u16::view(request.szName))).c_str());
    if (OzmDirectoryChange(dir.c_str()) != 0) {
        OzmUdfdataFree(data);
        return 0;
    }
    const int options[] = {OZM_UDFCR_NO_REDEFINE};
    OzmGroup group{};
    // Called while the library is the current directory; the way back follows whether or not the
    // placement worked.
    const int placed = OzmUdfCreate(solid, data, nullptr, options, 1, &group);
    OzmUdfdataFree(data);
    OzmModelitem first{};
    // The group is only valid after a successful placement, so the visit is left out otherwise.
    const int visited = placed == 0
                            ? OzmGroupFeatureVisit(&group, CVisit::FirstActiveFeature, nullptr, &first)
                            : OZM_TK_GENERAL_ERROR;
    OzmDirectoryChange(saved);
    // The visit reports "found" as its own status, not as 0, when the visitor has stopped at a
    // feature.
    if (visited == OZM_TK_E_FOUND) {
        return first.id;
    }
    // The loop runs to the end of the solid's UDFs and keeps the last id; without any it stays 0.
    int last = 0;
    for (int udf = ozmdb_first_udf(solid); udf != -1; udf = ozmdb_next_udf(solid, udf)) {
        last = udf;
    }
    return last;
}
