// Datum axes and points on the chart's holes: made by the dialog's buttons for the selected holes or
// after OK for every charted hole, each marked with the surface it was made for and carrying the
// hole's table values as parameters.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/output_rows.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/dtm_axis.h"
#include "plugin/toolkit/feat_create.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <string>
#include <vector>

namespace {

constexpr int kLongText = 80;
// A datum axis is laid only through a surface whose iSurfaceType is one of these two codes.
constexpr int kCylindrical = 36;
constexpr int kConical = 37;

// Below 80 characters a string parameter, else a long one in pieces.
void write_text(const OzmModelitem* item, const char16_t* name, const std::u16string& text) {
    if (text.size() < kLongText) {
        CKRZ_Parameter::Erzeuge(item, OZM_PARAM_STRING, name, text.c_str(), 0.0, 0);
    } else {
        CKRZ_Parameter::ErzeugeLang(item, name, text.c_str());
    }
}

// The axis routine and the pass after OK both ask this. The point routine does not, so the
// dialog's button can give a point to a hole of another kind as long as its first element has a
// surface.
bool takes_datums(const SHoleData* hole) {
    return hole->iKind == HOLE_THRU || hole->iKind == HOLE_BLIND || hole->iKind == HOLE_BLIND_AS_THRU;
}

// Reads back the KRZ_HC_NR text written when the feature was made, for example TVQ_AXIS_SRF57 for
// an axis made on surface 57, and shows it as the message's argument.
void show_existing(const char16_t* key, const OzmModelitem* feature) {
    char16_t text[81] = {};
    CKRZ_Parameter::Lese(feature, OZM_PARAM_STRING, u"KRZ_HC_NR", text, nullptr, nullptr);
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, key, text, nullptr);
}

// A surface id as the message's "%0d" argument.
void show_failure(const char16_t* key, int surface_id) {
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, key, &surface_id, nullptr);
}

// Keeps the pointer and not a copy of the text, so the name has to outlive the object; the callers
// pass static arrays.
class CTrail {
public:
    explicit CTrail(const char16_t* name) : m_Name(name) { CKRZ_Text::TrailEnter(name); }
    void Leave() { CKRZ_Text::TrailLeave(m_Name); }

private:
    const char16_t* m_Name;
};

} // namespace

// A hole that already has an axis gets no second one, but its table values are written again, so
// the parameters follow a chart that has changed since. With create at 0 a hole without an axis is
// left untouched and OZM_TK_GENERAL_ERROR comes back; callers count only a result of 0 as newly
// made.
int CDlg_Config_Output_OzmUi::CreateAxisOnHoleSurface(SHoleData* hole, int report_existing, int create) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::CreateAxisOnHoleSurface()";
    CTrail trail(kName);
    if (!takes_datums(hole)) {
        return OZM_TK_BAD_INPUTS;
    }
    int result = 0;
    // A set owner is the sign that the hole has its axis. The error path below sets it back to
    // null for that reason.
    if (hole->AxisFeature.owner) {
        if (report_existing) {
            show_existing(u"44axis_exist %0s", &hole->AxisFeature);
        }
        result = OZM_TK_E_FOUND;
    } else {
        if (!create) {
            return OZM_TK_GENERAL_ERROR;
        }
        const SInnenRotFl* surface = nullptr;
        // Only the first surface of each element is looked at. If the first element starts with
        // some other type of surface and the second with a cone, the cone of the second carries
        // the axis.
        for (INT_PTR e = 0; e < hole->Elements.GetSize() && !surface; ++e) {
            const SElement& element = hole->Elements[e];
            if (element.Surfaces.GetSize() > 0 && (element.Surfaces[0].iSurfaceType == kCylindrical ||
                                                   element.Surfaces[0].iSurfaceType == kConical)) {
                surface = &element.Surfaces[0];
            }
        }
        if (!surface) {
            return OZM_TK_BAD_INPUTS;
        }
        const std::u16string text = u"TVQ_AXIS_SRF" + btk::u16::number(surface->iSurfaceId);
        OzmSelection model = nullptr;
        const int found = CKRZ_Selection::GetSelMdlFromSelection(m_Csys, &model);
        int counter = 0;
        CUtilities::GetMaxIdValue(m_pModel, u"AXIS", &counter);
        char16_t name[256];
        btk::u16::copy(name, 256, btk::u16::view(g_Options.AXIS_FORMAT));
        // The two placeholders count from different starts: with a stored counter of 4 the number
        // becomes 5 while the character is chosen by index 4.
        CKRZ_Tools::CText::ReplaceIdNum(name, counter + 1);
        CKRZ_Tools::CText::ReplaceIdChar(name, counter);
        int status = found;
        // Without a model selection no axis is tried, and the status of that lookup runs into the
        // same error path as a failed creation.
        if (found == 0) {
            status = CKRZ_DtmAxis::CreateThrough(surface->pSelection, name, &hole->AxisFeature, model);
        }
        // The counter moves on also when the axis could not be made, so no name is tried twice.
        CUtilities::SetMaxIdValue(m_pModel, u"AXIS", counter + 1);
        if (model) {
            OzmSelectionFree(&model);
        }
        if (status != 0) {
            // The failed call may have left something in the item; clearing it keeps the hole from
            // passing as one with an axis.
            hole->AxisFeature = {-1, -1, nullptr};
            show_failure(u"40err_create_axis %0d", surface->iSurfaceId);
            return OZM_TK_GENERAL_ERROR;
        }
        write_text(&hole->AxisFeature, u"KRZ_HC_NR", text);
    }
    AddTableValuesToFeature(&hole->AxisFeature, hole);
    trail.Leave();
    return result;
}

// The point is placed by the hole's offsets in the chart coordinate system. The first surface of
// the first element does not affect the position; it supplies the id for the mark, the name and
// the error message.
int CDlg_Config_Output_OzmUi::CreatePointOnHoleOrigin(SHoleData* hole, int report_existing, int create) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::CreatePointOnHoleOrigin()";
    CTrail trail(kName);
    int result = 0;
    if (hole->PointFeature.owner) {
        if (report_existing) {
            show_existing(u"point_exist %0s", &hole->PointFeature);
        }
        result = OZM_TK_E_FOUND;
    } else {
        // The element count has to be tested first, because the last condition already reads
        // Elements[0].
        if (hole->Elements.GetSize() == 0 || !create || hole->Elements[0].Surfaces.GetSize() == 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        const SInnenRotFl& surface = hole->Elements[0].Surfaces[0];
        const std::u16string text = u"TVQ_PNT_SRF" + btk::u16::number(surface.iSurfaceId);
        OzmSelection model = nullptr;
        if (int status = CKRZ_Selection::GetSelMdlFromSelection(m_Csys, &model)) {
            return status;
        }
        const int status =
            CKRZ_FeatCreate::CDtmPnt::OffsetCsys(m_Csys, model, hole->CsysPosition[0], hole->CsysPosition[1],
                                                 hole->CsysPosition[2], &hole->PointFeature);
        // Freed ahead of the status check so that the failure path releases it as well.
        OzmSelectionFree(&model);
        if (status != 0) {
            hole->PointFeature = {-1, -1, nullptr};
            show_failure(u"err_create_point %0d", surface.iSurfaceId);
            return OZM_TK_GENERAL_ERROR;
        }
        // Here the counter is taken only once the point exists, so a failed point uses up no
        // number, unlike a failed axis.
        int counter = 0;
        CUtilities::GetMaxIdValue(m_pModel, u"POINT", &counter);
        CUtilities::SetMaxIdValue(m_pModel, u"POINT", counter + 1);
        char16_t name[256];
        btk::u16::copy(name, 256, btk::u16::view(g_Options.POINT_FORMAT));
        CKRZ_Tools::CText::ReplaceIdNum(name, counter + 1);
        CKRZ_Tools::CText::ReplaceIdChar(name, counter);
        CKRZ_Tools::CText::ReplaceAll(name, 256, u"<ID-SRF>", btk::u16::number(surface.iSurfaceId).c_str());
        // This placeholder needs the id of the finished feature, which is why the point is named
        // after its creation and the axis before. A format of P<ID-SRF>_<ID-POINT> with surface 57
        // and point 120 gives P57_120.
        CKRZ_Tools::CText::ReplaceAll(name, 256, u"<ID-POINT>",
                                      btk::u16::number(hole->PointFeature.id).c_str());
        // The limit leaves 31 characters and the terminator. A longer name is dropped whole, not
        // shortened, and the point keeps the name it was created with.
        if (btk::u16::length(name) < 32) {
            OzmModelitemNameSet(&hole->PointFeature, name);
        }
        write_text(&hole->PointFeature, u"KRZ_HC_NR", text);
        // Stores which coordinate system the offsets refer to. If it cannot be turned into text,
        // the point stays without this parameter.
        char16_t csys_text[256] = {};
        if (CKRZ_Selection::SelectionToString(m_Csys, csys_text) == 0) {
            write_text(&hole->PointFeature, u"KRZ_HC_CSYS", csys_text);
        }
    }
    AddTableValuesToFeature(&hole->PointFeature, hole);
    trail.Leave();
    return result;
}

// The first format whose title equals the hole's own decides which columns are written, and the
// loop ends there. A hole whose format title is not in the list gets no parameters, and the result
// is still 0.
int CDlg_Config_Output_OzmUi::AddTableValuesToFeature(const OzmModelitem* feature, SHoleData* hole) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::AddTableValuesToFeature()";
    CTrail trail(kName);
    for (INT_PTR f = 0; f < m_Formats.GetSize(); ++f) {
        const STabColumnList& format = m_Formats[f];
        if (btk::u16::view(format.szTitle) != btk::u16::view(hole->szTableFormat)) {
            continue;
        }
        for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
            char16_t text[256] = {};
            // A column that yields no text for this hole is passed over, so no empty parameter is
            // made for it.
            if (CTabelle::CellText(hole, &format.Columns[c], text, 256) != 0) {
                continue;
            }
            // Column titles become parameter names: at most 31 characters, with spaces turned into
            // underscores, so "Hole depth" is stored as Hole_depth. Titles that agree after this
            // step address the same parameter.
            std::u16string name(btk::u16::cut(btk::u16::view(format.Columns[c].szName), 31));
            for (char16_t& ch : name) {
                ch = ch == u' ' ? u'_' : ch;
            }
            write_text(feature, name.c_str(), text);
        }
        break;
    }
    trail.Leave();
    return 0;
}

// Serves the selected rows. It passes 1 for both flags, so existing features are reported to the
// user and missing ones are made whatever the automatic creation options say.
void CDlg_Config_Output_OzmUi::CreateAxisOrPoint(int axes, int points) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::CreateAxisOrPoint()";
    CTrail trail(kName);
    const std::vector<int> holes = SelectedHoles();
    if (holes.empty()) {
        trail.Leave();
        return;
    }
    // One row per kind of datum, so that axes and points share the loop below. The member pointers
    // pick the creating method and the hole's field that receives the feature.
    struct SKind {
        int wanted;
        int (CDlg_Config_Output_OzmUi::*create)(SHoleData*, int, int);
        OzmModelitem SHoleData::*feature;
        int group;
        const char16_t* format;
        const char16_t* key;
    };
    const SKind kinds[] = {
        {axes, &CDlg_Config_Output_OzmUi::CreateAxisOnHoleSurface, &SHoleData::AxisFeature,
         g_Options.AXIS_AUTO_GROUP, g_Options.AXIS_GRP_FORMAT, u"AXIS"},
        {points, &CDlg_Config_Output_OzmUi::CreatePointOnHoleOrigin, &SHoleData::PointFeature,
         g_Options.POINT_AUTO_GROUP, g_Options.POINT_GRP_FORMAT, u"PNT"},
    };
    for (const SKind& kind : kinds) {
        if (!kind.wanted) {
            continue;
        }
        CArray<int> ids;
        for (int index : holes) {
            SHoleData* hole = m_Holes[index];
            // Only a feature made just now joins the group; for one that was there already the
            // method returns OZM_TK_E_FOUND.
            if ((this->*kind.create)(hole, 1, 1) == 0 && kind.group) {
                ids.Add((hole->*kind.feature).id);
            }
        }
        if (kind.group) {
            CUtilities::CreateAxesPointsGroup(m_pModel, ids, kind.format, kind.key);
        }
    }
    CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
    OzmTreetoolRefresh(m_pModel);
    trail.Leave();
}

// Takes the holes that are in the output, not ignored and without an error. The create flags come
// from the options, so with automatic creation off the existing axes and points still get their
// current table values.
int CDlg_Config_Output_OzmUi::SetAxesAndPoints() {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::SetAxesAndPoints()";
    CTrail trail(kName);
    std::vector<SHoleData*> charted;
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        SHoleData* hole = m_Holes[h];
        if (takes_datums(hole) && hole->iOutput && !hole->iIgnore && !output_rows::has_error(hole)) {
            charted.push_back(hole);
        }
    }
    bool created = false;
    bool moved = false;
    CArray<int> axes;
    for (SHoleData* hole : charted) {
        if (CreateAxisOnHoleSurface(hole, 0, g_Options.AXIS_AUTO_CREATE) == 0) {
            created = true;
            if (g_Options.AXIS_AUTO_GROUP) {
                axes.Add(hole->AxisFeature.id);
            }
        }
    }
    if (g_Options.AXIS_AUTO_GROUP) {
        CUtilities::CreateAxesPointsGroup(m_pModel, axes, g_Options.AXIS_GRP_FORMAT, u"AXISGRP");
    }
    CArray<int> points;
    for (SHoleData* hole : charted) {
        // This has to come before the creation below: at this moment a set owner means a point
        // from an earlier run, which may have to follow the hole. Asked afterwards, it would also
        // catch the points just made.
        if (hole->PointFeature.owner && hole->CreateOffsetPoint(m_Csys) == 0) {
            moved = true;
        }
        if (CreatePointOnHoleOrigin(hole, 0, g_Options.POINT_AUTO_CREATE) == 0) {
            created = true;
            if (g_Options.POINT_AUTO_GROUP) {
                points.Add(hole->PointFeature.id);
            }
        }
    }
    if (g_Options.POINT_AUTO_GROUP) {
        CUtilities::CreateAxesPointsGroup(m_pModel, points, g_Options.POINT_GRP_FORMAT, u"PNTGRP");
    }
    if (created) {
        OzmTreetoolRefresh(m_pModel);
    }
    // One regeneration after the loop serves all moved points; newly created features alone only
    // need the tree refreshed.
    if (moved) {
        OzmSolidRegenerate(m_pModel, 0);
    }
    trail.Leave();
    return 0;
}
