/*
 * Settles which coordinate system a chart refers to and leaves it in m_Csys, together with the
 * view id when the current model is a drawing. UserSelectCsys leads the way: it tries the
 * automatic choice set in the options, then lets the user pick, with CsysSelectFilter judging each
 * candidate while the pick is running. A view's stored chart system wins over what was picked; a
 * picked coordinate system is taken as it is, and a picked edge or point leads to a new one. Both
 * ways of making one end in NameCreatedCsys, which expects m_Csys and, in a drawing, m_iViewId to
 * be set already.
 */
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/feat_create.h"
#include "plugin/toolkit/geomitemdata.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <array>
#include <cmath>
#include <string>

CDlg_Config_Output_OzmUi* g_pDlg_Ui = nullptr;

namespace {

constexpr int kViewItemType = 65;
// Stored marks the chart system a view already has, picked the system the user chose in the model
// tree, and unpicked a candidate that is set aside in favour of the stored one.
constexpr int kColourStored = 18;
constexpr int kColourPicked = 20;
constexpr int kColourUnpicked = 6;
// Compared with lengths built from unit vectors. The cross product of two unit vectors has the
// sine of their angle as its length, so 0.005 treats edges less than about 0.29 degrees apart as
// parallel.
constexpr double kParallel = 0.005;

using Vec = std::array<double, 3>;

// This overload takes the plain arrays of three doubles that the line data uses; the other one
// forwards to it.
Vec sub(const double* a, const double* b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec sub(const Vec& a, const Vec& b) {
    return sub(a.data(), b.data());
}
Vec add(const Vec& a, const Vec& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec scale(const Vec& a, double f) {
    return {a[0] * f, a[1] * f, a[2] * f};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec& a) {
    return std::sqrt(dot(a, a));
}
// A zero vector comes back unchanged instead of being divided by zero. An edge without length
// therefore gives a zero cross product and fails the parallel test in CreateCsysFromEdges.
Vec unit(const Vec& a) {
    const double l = length(a);
    return l > 0 ? scale(a, 1.0 / l) : a;
}

// The middle of the two lines' closest points (p + s u and q + t v, u and v unit and not parallel).
Vec meeting_point(const double* p_start, const Vec& u, const double* q_start, const Vec& v) {
    const Vec p{p_start[0], p_start[1], p_start[2]};
    const Vec q{q_start[0], q_start[1], q_start[2]};
    // Example: p (0,0,0) along X and q (2,-3,1) along Y give w (-2,3,-1), b 0, d -2 and e 3, hence
    // s 2 and t 3. The closest points are (2,0,0) and (2,0,1), and the result is (2,0,0.5).
    const Vec w = sub(p, q);
    const double b = dot(u, v);
    const double d = dot(u, w);
    const double e = dot(v, w);
    // This is the squared sine of the angle between the lines and reaches zero when they are
    // parallel, so the caller has to rule that case out first.
    const double denominator = 1.0 - b * b;
    const double s = (b * e - d) / denominator;
    const double t = (e - b * d) / denominator;
    return scale(add(add(p, scale(u, s)), add(q, scale(v, t))), 0.5);
}

// Only straight edges give the axes of a new coordinate system.
bool is_straight(const OzmModelitem& edge) {
    OzmGeomitemdata* data = nullptr;
    // An edge whose data cannot be read counts as not straight and is refused.
    if (OzmGeomitemdataGet(&edge, &data) != 0 || !data) {
        return false;
    }
    const bool straight = data->curve.type == OZM_ENT_LINE;
    OzmGeomitemdataFree(&data);
    return straight;
}

// A selection without a drawing view was made in the model tree.
bool picked_in_tree(OzmSelection selection) {
    OzmView view = nullptr;
    return OzmSelectionViewGet(selection, &view) != 0 || !view;
}

// What one setting of CSYS_CREATE needs for the pick: the item types the host lets the user
// select, two lines for the log, the second underlining the first, and the key of the prompt.
struct SPickFilter {
    const char* filter;
    const char16_t* log;
    const char16_t* rule;
    const char16_t* message;
};

// By the option CSYS_CREATE: 0 select only, 1 create only, 2 select or create.
SPickFilter pick_filter() {
    // Values other than 1 and 2 behave like 0. Views can be picked under each setting, because a
    // view may already have a chart system to offer.
    switch (g_Options.CSYS_CREATE) {
    case 1:
        return {"point,edge_end,curve_end,dwg_view", u"USER CREATE CSYS", u"----------------", u"sel_origin"};
    case 2:
        return {"csys,point,edge_end,curve_end,sldedge,dwg_view", u"USER SELECT OR CREATE CSYS",
                u"--------------------------", u"60csyscreate2"};
    default:
        return {"csys,dwg_view", u"USER SELECT CSYS", u"----------------", u"selcsys_create"};
    }
}

// The selection callback is a plain function, so the dialog travels through its data pointer. The
// stored selection outlives the callback: it is handed from one candidate to the next and read by
// UserSelectCsys once the pick is over.
struct SFilterData {
    CDlg_Config_Output_OzmUi* dialog;
    OzmSelection stored;
};

int filter_candidate(OzmSelection candidate, void* data) {
    auto* d = static_cast<SFilterData*>(data);
    return d->dialog->CsysSelectFilter(candidate, &d->stored);
}

bool is_solid(OzmMdl model, int* type) {
    return OzmMdlTypeGet(model, type) == 0 && (*type == OZM_MDL_PART || *type == OZM_MDL_ASSEMBLY);
}

constexpr char16_t kCsysTrailName[] = u"CDlg_Config_Output_OzmUi::UserSelectCsys";

} // namespace

// In an assembly the selection gets a component path of length 0, which stands for the assembly
// itself; otherwise no path is passed. m_Csys is overwritten without being released, so a caller
// that holds an earlier selection frees it first.
int CDlg_Config_Output_OzmUi::TakeSelection(const OzmModelitem& item) {
    OzmAsmcomppath path{};
    const OzmAsmcomppath* with_path = nullptr;
    if (m_iMode == OZM_MDL_ASSEMBLY) {
        if (OzmAsmcomppathInit(m_pCurrent, nullptr, 0, &path) != 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        with_path = &path;
    }
    return OzmSelectionAlloc(with_path, &item, &m_Csys);
}

int CDlg_Config_Output_OzmUi::CopyInto(OzmSelection from) {
    int status = OzmSelectionCopy(from, &m_Csys);
    if (status != 0) {
        FileData::LogWrite(u"  COPY SELECTION FAILED");
    }
    return status;
}

// An automatic choice that fails at some step is no error; control falls through to the user's
// pick. The body is a lambda so that each of its returns still passes the trail's closing call.
int CDlg_Config_Output_OzmUi::UserSelectCsys() {
    CKRZ_Text::TrailEnter(kCsysTrailName);
    int status = [this]() -> int {
        m_Csys = nullptr;
        const bool solid = m_iMode == OZM_MDL_PART || m_iMode == OZM_MDL_ASSEMBLY;
        if (solid && g_Options.CSYS_AUTOSELECT == 2) {
            // Every feature of the name is counted: two of them choose nothing.
            CKRZ_Tools::CVisit::SByName by_name;
            btk::u16::copy(by_name.tName, 256, btk::u16::view(g_Options.CSYS_AUTOSELECT_NAME));
            auto same_name = [](OzmModelitem* feature, int status, void* data) -> int {
                auto& wanted = *static_cast<CKRZ_Tools::CVisit::SByName*>(data);
                // The library visitor answers OZM_TK_E_FOUND on a match, which would end the visit
                // if passed on. Each feature is therefore tested with a fresh record, the matches
                // are gathered in the outer one, and 0 keeps the visit going.
                CKRZ_Tools::CVisit::SByName one;
                btk::u16::copy(one.tName, 256, btk::u16::view(wanted.tName));
                if (CKRZ_Tools::CVisit::SolidFeatGetByName(feature, status, &one) == OZM_TK_E_FOUND) {
                    wanted.Features.Add(*feature);
                }
                return 0;
            };
            OzmModelitem item{};
            // The two visits report success differently: the feature visit has to run to its end
            // with 0, while the search for the coordinate system inside the feature stops at its
            // first hit with OZM_TK_E_FOUND.
            if (OzmSolidFeatVisit(m_pCurrent, same_name, nullptr, &by_name) == 0 &&
                by_name.Features.GetSize() == 1 &&
                OzmFeatureGeomitemVisit(&by_name.Features[0], OZM_TYPE_CSYS,
                                        CKRZ_Tools::CVisit::FeatureGeomitemGetFirst, nullptr,
                                        &item) == OZM_TK_E_FOUND &&
                TakeSelection(item) == 0) {
                FileData::LogWrite(u"CSYS AUTOSELECT - BY NAME:");
                FileData::LogWrite(g_Options.CSYS_AUTOSELECT_NAME);
                return 0;
            }
        }
        if (solid && g_Options.CSYS_AUTOSELECT == 1) {
            OzmCsys first{};
            auto stop_at_first = [](OzmCsys* csys, int, void* data) -> int {
                *static_cast<OzmCsys*>(data) = *csys;
                // A non-zero status ends the visit. Getting the same status back from
                // OzmSolidCsysVisit below then shows that a first coordinate system was found; a
                // model without one does not return it.
                return OZM_TK_USER_ABORT;
            };
            OzmModelitem item{};
            if (OzmSolidCsysVisit(m_pCurrent, stop_at_first, nullptr, &first) == OZM_TK_USER_ABORT &&
                OzmCsysToGeomitem(m_pCurrent, first, &item) == 0 && TakeSelection(item) == 0) {
                FileData::LogWrite(u"CSYS AUTOSELECT - FIRST");
                return 0;
            }
        }
        // The user picks.
        ViewExtdataCache().Init(m_pCurrent);
        const SPickFilter rule = pick_filter();
        FileData::LogWrite(rule.log);
        FileData::LogWrite(rule.rule);
        CKRZ_Text::MessageDisplay(rule.message, g_szMsgFile);
        SFilterData data{this, nullptr};
        OzmSelFunctions functions{nullptr, filter_candidate, &data};
        OzmSelection* picks = nullptr;
        int count = 0;
        if (OzmSelect(rule.filter, 1, nullptr, &functions, &picks, &count) != 0 || count != 1) {
            return OZM_TK_USER_ABORT;
        }
        // The filter has found a chart system belonging to the picked view. It is used in place of
        // the picked item, and neither the creation nor the question about the view is reached.
        if (data.stored) {
            if (int copied = CopyInto(data.stored)) {
                return copied;
            }
        } else {
            OzmModelitem picked{};
            OzmSelectionModelitemGet(picks[0], &picked);
            // With option 0 the pick is taken directly, since the filter string admits just
            // coordinate systems and views, and a drawing view gets here only with a stored
            // system. With option 2 the item type decides, and with option 1 the pick is raw
            // material for a new system.
            const bool take_csys =
                g_Options.CSYS_CREATE == 0 || (g_Options.CSYS_CREATE == 2 && picked.type == OZM_TYPE_CSYS);
            if (take_csys) {
                if (int copied = CopyInto(picks[0])) {
                    return copied;
                }
                // Only an abort ends the run here. OZM_TK_NO_CHANGE says that there was no view to
                // ask for or to set, and the picked system stays as it is.
                if (UserSelectViewForCsys(m_pCurrent, &m_Csys) == OZM_TK_USER_ABORT) {
                    return OZM_TK_USER_ABORT;
                }
            } else if (picked.type == OZM_TYPE_EDGE || picked.type == OZM_TYPE_CURVE) {
                if (int created = CreateCsysFromEdges(picks[0])) {
                    return created;
                }
            } else if (int created = CreateCsysByPicks(picks[0])) {
                return created;
            }
        }
        // Asked again from the final m_Csys, because a stored system or an answer about the view
        // may have replaced the item first picked.
        if (m_iMode == OZM_MDL_DRAWING) {
            if (int found = CUtilities::GetViewIDFromSelection(m_pCurrent, m_Csys, &m_iViewId)) {
                FileData::LogWrite(u"  GET VIEW ID FAILED");
                return found;
            }
        }
        OzmModelitem item{};
        OzmMdl owner = nullptr;
        int type = 0;
        int queried = OzmSelectionModelitemGet(m_Csys, &item);
        if (queried == 0) {
            queried = OzmModelitemMdlGet(&item, &owner);
        }
        if (queried != 0) {
            return queried;
        }
        // The holes belong to a part or an assembly, so a coordinate system owned by something
        // else, such as the drawing itself, is refused.
        if (!is_solid(owner, &type)) {
            CKRZ_Text::MessageDisplay(u"nicht_drawingmode", g_szMsgFile);
            return OZM_TK_BAD_INPUTS;
        }
        return 0;
    }();
    CKRZ_Text::TrailLeave(kCsysTrailName);
    return status;
}

// The host calls this for one candidate after another, so each call first clears what the previous
// one left. Returning 0 accepts the candidate even when a stored system will take its place; the
// caller learns of that through stored.
int CDlg_Config_Output_OzmUi::CsysSelectFilter(OzmSelection candidate, OzmSelection* stored) {
    OzmModelitem item{};
    OzmSelectionModelitemGet(candidate, &item);
    if (item.type == OZM_TYPE_EDGE && !is_straight(item)) {
        return OZM_TK_INVALID_TYPE;
    }
    // Without this release the chart system of a view tried earlier would win over the present
    // candidate, and its highlight would remain on the screen.
    if (*stored) {
        OzmSelectionUnhighlight(*stored);
        OzmSelectionFree(stored);
        *stored = nullptr;
    }
    // Stored chart systems are looked up by view, so in a part or an assembly a candidate that
    // passed the edge test is accepted at once.
    if (m_iMode != OZM_MDL_DRAWING) {
        return 0;
    }
    int view_id = -1;
    OzmSelection chart = nullptr;
    // A tree pick carries no view. With the option on, the lookup is skipped here and
    // UserSelectViewForCsys asks for the view after the pick.
    const bool ask_view = picked_in_tree(candidate) && g_Options.SELECT_VIEW_FOR_CSYS_IN_MDLTREE;
    if (!ask_view && CUtilities::GetViewIDFromSelection(m_pCurrent, candidate, &view_id) == 0 &&
        CUtilities::GetViewCsysSelection(view_id, &chart) == 0 && chart) {
        // The user picked the very system the view already uses, so there is nothing to replace:
        // the looked-up selection is released and stored stays null.
        if (CUtilities::IsSameSelection(chart, candidate) == 1) {
            OzmSelectionFree(&chart);
            return 0;
        }
        OzmSelectionUnhighlight(candidate);
        if (item.type == OZM_TYPE_CSYS) {
            OzmSelectionHighlight(candidate, kColourUnpicked);
        }
        OzmSelectionHighlight(chart, kColourStored);
        *stored = chart;
        CKRZ_Text::MessageDisplay(u"60csysexists", g_szMsgFile);
        return 0;
    }
    CKRZ_Text::MessageDisplay(pick_filter().message, g_szMsgFile);
    // A view is useful only for the chart system it brings along, so one without it is turned
    // down. Points, edges and coordinate systems can still be used themselves.
    return item.type == kViewItemType ? OZM_TK_E_NOT_FOUND : 0;
}

// Gives a coordinate system picked in the tree the view it lacks. OZM_TK_NO_CHANGE covers both the
// cases that need no question and host calls that failed, and the caller goes on after it;
// OZM_TK_USER_ABORT ends the selection.
int CDlg_Config_Output_OzmUi::UserSelectViewForCsys(OzmMdl drawing, OzmSelection* csys) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::UserSelectViewForCsys()";
    CKRZ_Text::TrailEnter(kName);
    const int status = [&]() -> int {
        int type = 0;
        if (OzmMdlTypeGet(drawing, &type) != 0 || type != OZM_MDL_DRAWING || !picked_in_tree(*csys) ||
            !g_Options.SELECT_VIEW_FOR_CSYS_IN_MDLTREE) {
            return OZM_TK_NO_CHANGE;
        }
        // A pick in the tree has no view to ask for its model; then the item's owner is the model.
        OzmMdl solid = nullptr;
        OzmModelitem item{};
        if (CKRZ_Selection::DrawingSolidGet(drawing, *csys, &solid) != 0 &&
            OzmSelectionModelitemGet(*csys, &item) == 0) {
            solid = item.owner;
        }
        OzmArray views = nullptr;
        if (!solid || OzmDrawingViewsCollect(drawing, &views) != 0) {
            return OZM_TK_NO_CHANGE;
        }
        int count = 0;
        int showing = 0;
        OzmArraySizeGet(views, &count);
        // Counts the views that show the model of the coordinate system. The user is asked only
        // from two such views on; a drawing with one view of the part and three of other models
        // brings no prompt.
        for (int v = 0; v < count; ++v) {
            OzmMdl shown = nullptr;
            if (OzmDrawingViewSolidGet(drawing, static_cast<OzmView*>(views)[v], &shown) == 0 &&
                shown == solid) {
                ++showing;
            }
        }
        OzmArrayFree(&views);
        if (showing < 2) {
            return OZM_TK_NO_CHANGE;
        }
        CKRZ_Text::MessageDisplay(u"select_view_for_csys", g_szMsgFile);
        OzmSelection* picks = nullptr;
        int picked = 0;
        if (OzmSelect("dwg_view", 1, nullptr, nullptr, &picks, &picked) != 0 || picked != 1) {
            FileData::LogWrite(u"  USER ABORT VIEW SELECTION");
            return OZM_TK_USER_ABORT;
        }
        OzmView view = nullptr;
        if (OzmSelectionViewGet(picks[0], &view) != 0) {
            FileData::LogWrite(u"  GET VIEW FOR CSYS FAILED");
            return OZM_TK_NO_CHANGE;
        }
        int view_id = -1; // a view pick is the drawing's own item, so its id comes from the view
        if (OzmDrawingViewIdGet(drawing, view, &view_id) != 0) {
            return OZM_TK_NO_CHANGE;
        }
        OzmSelection chart = nullptr;
        ViewExtdataCache().Init(drawing);
        // The chosen view has a chart system different from the pick. Both are highlighted and the
        // user decides whether to go on with the stored one.
        if (CUtilities::GetViewCsysSelection(view_id, &chart) == 0 && chart &&
            CUtilities::IsSameSelection(chart, *csys) != 1) {
            OzmSelectionViewSet(view, csys);
            OzmSelectionUnhighlight(*csys);
            OzmSelectionHighlight(*csys, kColourPicked);
            OzmSelectionHighlight(chart, kColourStored);
            char16_t text[256] = {};
            CKRZ_Text::MessageToBuffer(u"60csysexists", g_szMsgFile, g_szMsgPrefix, text, 256);
            int answer = 0;
            // A dialog that fails is treated like the answer 7: the stored system is released and
            // the selection ends. Another answer continues with the stored system.
            if (CKRZ_OzmE::UI::MessageDialogDisplay(3, u"Tavolix", text, &answer, 6, 6, 7) != 0 ||
                answer == 7) {
                OzmSelectionFree(&chart);
                return OZM_TK_USER_ABORT;
            }
            // The caller's selection changes hands here: the picked one is freed and the stored
            // one takes its place, so chart must not be freed on this path.
            OzmSelectionFree(csys);
            *csys = chart;
            return 0;
        }
        // Reached with a chart system only when it is the same as the pick; the caller's selection
        // is kept and receives the view below.
        if (chart) {
            OzmSelectionFree(&chart);
        }
        if (OzmSelectionViewSet(view, csys) != 0) {
            FileData::LogWrite(u"  SET VIEW FOR CSYS FAILED");
            return OZM_TK_NO_CHANGE;
        }
        return 0;
    }();
    CKRZ_Text::TrailLeave(kName);
    return status;
}

// The first edge gives the X axis and the view, the second the Y axis. The new system is
// constrained to the two edges themselves, whereas CreateCsysFromSelections places one by computed
// angles and coordinates.
int CDlg_Config_Output_OzmUi::CreateCsysFromEdges(OzmSelection first) {
    if (m_iMode == OZM_MDL_DRAWING) {
        // Needed before the system exists, because NameCreatedCsys uses this id for the name's
        // placeholders and for the slot in the drawing.
        if (int status = CUtilities::GetViewIDFromSelection(m_pCurrent, first, &m_iViewId)) {
            FileData::LogWrite(u"  GET VIEW ID FAILED");
            return status;
        }
    }
    CKRZ_Text::MessageDisplay(u"sel_yaxis", g_szMsgFile);
    OzmSelection* picks = nullptr;
    int count = 0;
    if (OzmSelect("sldedge", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
        CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
        return OZM_TK_USER_ABORT;
    }
    OzmSelection second = picks[0];
    OzmSelection model = nullptr;
    if (int status = CKRZ_Selection::GetSelMdlFromSelection(first, &model)) {
        FileData::LogWrite(u"  GET MDL FROM SEL AXIS Y FAILED");
        return status;
    }
    // Releases the model selection on each return from here on, including the error exits.
    struct SModel {
        OzmSelection selection;
        ~SModel() { OzmSelectionFree(&selection); }
    } owner{model};
    CKRZ_Geomitemdata::SLine x_line, y_line;
    if (CKRZ_Geomitemdata::CSelection::LinedataGet(first, nullptr, &x_line) != 0 ||
        CKRZ_Geomitemdata::CSelection::LinedataGet(second, nullptr, &y_line) != 0) {
        CKRZ_Text::MessageDisplay(u"create_csys_error", g_szMsgFile);
        return OZM_TK_GENERAL_ERROR;
    }
    Vec u = unit(sub(x_line.end2, x_line.end1));
    Vec v = unit(sub(y_line.end2, y_line.end1));
    // Parallel edges have no single meeting point and span no plane; meeting_point would divide by
    // a value at or near zero.
    if (length(cross(u, v)) < kParallel) {
        CKRZ_Text::MessageDisplay(u"create_csys_error", g_szMsgFile);
        return OZM_TK_GENERAL_ERROR;
    }
    const Vec origin = meeting_point(x_line.end1, u, y_line.end1, v);
    // The last character of each code is a switch for the axis direction: 0 keeps the edge's
    // direction and 1 turns it round.
    char16_t x_code[] = u"XX0";
    char16_t y_code[] = u"YY0";
    const struct {
        OzmSelection pick;
        const Vec& axis;
        char16_t* code;
    } axes[] = {{first, u, x_code}, {second, v, y_code}};
    for (const auto& axis : axes) {
        Vec point{};
        // The sum of two unit vectors vanishes only when they are opposite. With the origin at
        // (0,0,0) and the axis (1,0,0), a pick at (-5,0,0) gives length 0 and sets the 1, while a
        // pick at (5,0,0) gives length 2 and leaves the 0.
        if (OzmSelectionPoint3dGet(axis.pick, point.data()) == 0 &&
            length(add(unit(sub(point, origin)), axis.axis)) < kParallel) {
            axis.code[2] = u'1'; // the pick lies against the edge's direction
        }
    }
    OzmModelitem feature{};
    OzmSelection made = nullptr;
    if (CKRZ_FeatCreate::CDtmCsys::CsysConstraintsOrient(model, {first, second}, first, x_code, second,
                                                         y_code, &feature, &made) != 0 ||
        !made) {
        CKRZ_Text::MessageDisplay(u"create_csys_error", g_szMsgFile);
        return OZM_TK_GENERAL_ERROR;
    }
    // The earlier selection is given up only after the new system has been made, so a failed
    // attempt leaves m_Csys as it was.
    if (m_Csys) {
        OzmSelectionFree(&m_Csys);
    }
    m_Csys = made;
    // Marks the system as made by this run, which is what lets Cancel remove it again.
    m_bCsysCreated = 1;
    NameCreatedCsys(first);
    return 0;
}

// Starts from a picked point as the origin, asks for the X edge and then the Y edge, and leaves
// the building to CreateCsysFromSelections. In a drawing the point also decides the view.
int CDlg_Config_Output_OzmUi::CreateCsysByPicks(OzmSelection point) {
    if (m_iMode == OZM_MDL_DRAWING) {
        if (int status = CUtilities::GetViewIDFromSelection(m_pCurrent, point, &m_iViewId)) {
            FileData::LogWrite(u"  GET VIEW ID FAILED");
            return status;
        }
    }
    OzmSelection edges[2] = {nullptr, nullptr};
    const char16_t* prompts[2] = {u"sel_xaxis", u"sel_yaxis"};
    for (int e = 0; e < 2; ++e) {
        CKRZ_Text::MessageDisplay(prompts[e], g_szMsgFile);
        OzmSelection* picks = nullptr;
        int count = 0;
        if (OzmSelect("edge", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
            CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
            return OZM_TK_USER_ABORT;
        }
        edges[e] = picks[0];
    }
    // The inner method reports its failures as an abort; they are turned into a message and
    // OZM_TK_GENERAL_ERROR here, so that the caller can tell them from the user leaving the pick.
    if (CreateCsysFromSelections(point, edges[0], edges[1]) != 0 || !m_Csys) {
        CKRZ_Text::MessageDisplay(u"create_csys_error", g_szMsgFile);
        return OZM_TK_GENERAL_ERROR;
    }
    if (m_iMode != OZM_MDL_DRAWING) {
        return 0;
    }
    OzmView view = nullptr;
    // NameCreatedCsys has tried to set the view too, but it ignores a failure; here the status
    // reaches the caller.
    if (int status = OzmSelectionViewGet(point, &view)) {
        CKRZ_Text::MessageDisplay(u"cannot_get_viewdata", g_szMsgFile);
        return status;
    }
    return OzmSelectionViewSet(view, &m_Csys);
}

// Builds the system from numbers: origin and edge directions in top-level coordinates, turned into
// three angles and three coordinates for a library UDF. A failed step returns OZM_TK_USER_ABORT,
// although nothing is asked of the user here.
int CDlg_Config_Output_OzmUi::CreateCsysFromSelections(OzmSelection origin, OzmSelection x_edge,
                                                       OzmSelection y_edge) {
    OzmModelitem items[3] = {};
    OzmAsmcomppath path{};
    Vec at{};
    OzmMatrix to_top{};
    if (OzmSelectionModelitemGet(origin, &items[0]) != 0 ||
        OzmSelectionModelitemGet(x_edge, &items[1]) != 0 ||
        OzmSelectionModelitemGet(y_edge, &items[2]) != 0 || OzmSelectionPoint3dGet(origin, at.data()) != 0 ||
        OzmSelectionAsmcomppathGet(origin, &path) != 0 || OzmAsmcomppathTrfGet(&path, 1, to_top) != 0) {
        return OZM_TK_USER_ABORT;
    }
    Vec point{};
    // The picked point is given in its component's coordinates. It has to be brought to the top
    // level before it is compared with the edge ends, which are read there as well.
    OzmPntTrfEval(at.data(), to_top, point.data());
    // Each axis runs from the edge's end nearer the origin to its farther end.
    Vec axes[2];
    OzmSelection edges[2] = {x_edge, y_edge};
    for (int e = 0; e < 2; ++e) {
        CKRZ_Geomitemdata::SLine own, top;
        if (CKRZ_Geomitemdata::CSelection::LinedataGet(edges[e], &own, &top) != 0) {
            return OZM_TK_USER_ABORT;
        }
        const Vec to_first = sub(top.end1, point.data());
        const Vec to_second = sub(top.end2, point.data());
        // Example: with the origin at (0,0,0) and an edge from (10,0,0) to (0,0,0), the second end
        // is nearer, so the axis is end1 minus end2, that is (1,0,0). When both ends are equally
        // far, the edge's own direction is used.
        axes[e] = length(to_first) <= length(to_second) ? unit(sub(top.end2, top.end1))
                                                        : unit(sub(top.end1, top.end2));
    }
    const Vec z = unit(cross(axes[0], axes[1]));
    OzmMatrix matrix{};
    double angles[3] = {0, 0, 0};
    if (OzmMatrixInit(axes[0].data(), axes[1].data(), z.data(), point.data(), matrix) != 0 ||
        CUtilities::ParseViewParameter(&matrix[0][0], angles) != 0) {
        return OZM_TK_USER_ABORT;
    }
    // With a component path the features go into the model that owns the path; without one they go
    // into the owner of the picked item.
    OzmMdl model = path.owner ? path.owner : items[0].owner;
    // The chart systems of a model hang on one base system, placed once and found by its name.
    CKRZ_Tools::CVisit::SByName by_name;
    btk::u16::copy(by_name.tName, 256, u"KRZ_HC_STANDARD");
    OzmModelitem base{};
    if (OzmSolidFeatVisit(model, CKRZ_Tools::CVisit::SolidFeatGetByName, nullptr, &by_name) ==
            OZM_TK_E_FOUND &&
        by_name.Features.GetSize() > 0) {
        base = by_name.Features[0];
    } else {
        // First use in this model: the base system is loaded and given the name that the visit
        // above looks for, so that later calls reuse it. LoadUdf returns 0 when nothing was
        // placed.
        SUdfRequest standard;
        btk::u16::copy(standard.szName, 32, u"sim_standard_csys");
        base = {OZM_TYPE_FEATURE, CUtilities::LoadUdf(model, standard), model};
        if (base.id == 0) {
            return OZM_TK_USER_ABORT;
        }
        OzmModelitemNameSet(&base, u"KRZ_HC_STANDARD");
    }
    OzmModelitem base_csys{};
    // The coordinate system is expected under the id right after its feature, for example 41 for
    // feature 40. The same rule is applied to the placed system below, so both UDFs have to create
    // it as their first item.
    if (OzmModelitemInit(model, base.id + 1, OZM_TYPE_CSYS, &base_csys) != 0) {
        return OZM_TK_USER_ABORT;
    }
    OzmSelection base_selection = nullptr;
    if (OzmSelectionAlloc(nullptr, &base_csys, &base_selection) != 0) {
        return OZM_TK_USER_ABORT;
    }
    SUdfRequest placed;
    btk::u16::copy(placed.szName, 32, u"sim_bezugs_csys");
    // The new system refers to the base system through this reference. The prompt text and the
    // dimension names below are the link to the UDF and have to match those in the library.
    SUdfRequest::SReference reference;
    btk::u16::copy(reference.szPrompt, 81, u"bg_ursprung");
    reference.Selection = base_selection;
    placed.References.push_back(reference);
    const struct {
        const char16_t* name;
        double value;
    } values[] = {{u"x_wink", angles[0]}, {u"y_wink", angles[1]}, {u"z_wink", angles[2]},
                  {u"x_wert", point[0]},  {u"y_wert", point[1]},  {u"z_wert", point[2]}};
    for (const auto& value : values) {
        SUdfRequest::SVarDim dimension;
        btk::u16::copy(dimension.szName, 32, value.name);
        dimension.dValue = value.value;
        placed.VarDims.push_back(dimension);
    }
    const int feature = CUtilities::LoadUdf(model, placed);
    // The request only holds this handle, so it is released after LoadUdf has used it, and before
    // the result is checked so that a failure frees it too.
    OzmSelectionFree(&base_selection);
    OzmModelitem csys{};
    if (feature == 0 || OzmModelitemInit(model, feature + 1, OZM_TYPE_CSYS, &csys) != 0) {
        return OZM_TK_USER_ABORT;
    }
    // TakeSelection writes over m_Csys, so the old selection has to go first.
    if (m_Csys) {
        OzmSelectionFree(&m_Csys);
    }
    if (TakeSelection(csys) != 0) {
        return OZM_TK_USER_ABORT;
    }
    m_bCsysCreated = 1;
    NameCreatedCsys(origin);
    return 0;
}

// Takes the view from the pick the system was made from, not from the new system, which has none
// yet.
void CDlg_Config_Output_OzmUi::NameCreatedCsys(OzmSelection view_pick) {
    OzmModelitem csys{};
    OzmSelectionModelitemGet(m_Csys, &csys);
    OzmMdlNameGet(csys.owner, m_szModelName);
    if (m_iMode != OZM_MDL_DRAWING) {
        // Outside a drawing there is no view; the id of the coordinate system and the name of its
        // model take its place, so that the view placeholders in the name format still get values.
        m_iViewId = csys.id;
        btk::u16::copy(m_szViewName, 32, btk::u16::view(m_szModelName));
    } else {
        OzmView view = nullptr;
        if (OzmSelectionViewGet(view_pick, &view) == 0) {
            OzmSelectionViewSet(view, &m_Csys);
            OzmDrawingViewNameGet(m_pCurrent, view, m_szViewName);
        }
    }
    // Cut to 31 characters to leave room for the terminator. The view id and view name must be set
    // by now, because the placeholders are filled from them in the next step.
    btk::u16::copy(m_szCsysName, 32, btk::u16::cut(btk::u16::view(g_Options.CSYS_FORMAT), 31));
    ReplaceViewPlaceholders(m_szCsysName);
    OzmModelitemNameSet(&csys, m_szCsysName);
    if (m_iMode == OZM_MDL_DRAWING) {
        // Records the new system's id and name in the drawing under the view's id, which ties this
        // view to its chart system.
        CExtdata::WriteCsysSlot(m_pCurrent, m_iViewId, csys.id, m_szCsysName);
    }
}

// Changes the text in place with the current view id and name; the result is 0 in each case and
// tells nothing about whether a placeholder was found.
int CDlg_Config_Output_OzmUi::ReplaceViewPlaceholders(char16_t* text) {
    CTabelle::ReplaceViewPlaceholders(m_iViewId, m_szViewName, text);
    return 0;
}
