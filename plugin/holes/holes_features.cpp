// Holes that the model declares: user-defined features and the die-design holes recorded in the
// drawing's external data; the check of every collected hole against the drawing's charts; and
// the reversal of a through hole.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Compute = CKRZ_Tools::CCompute;

// printf ignores surplus arguments, so one helper serves names of two to four numbers: "tab_%i_%i"
// with 3, 1, 0 gives "tab_3_1". Text beyond 95 characters is cut.
std::u16string slot_name(const char* format, int a, int b, int c, int d = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return btk::u16::widen(text);
}

// The number in a reference text such as "120" or "3_120": its last "_" part.
int reference_number(const char16_t* text) {
    std::u16string_view t = btk::u16::view(text);
    std::size_t last = t.rfind(u'_');
    // "3_120" leaves "120", and a text without "_" is taken whole. An empty text, or one ending in
    // "_", gives -1, while atoi() turns a non-numeric rest into 0.
    std::string digits = btk::u16::narrow(last == std::u16string_view::npos ? t : t.substr(last + 1));
    return digits.empty() ? -1 : std::atoi(digits.c_str());
}

// A null selection or a failed view query counts as a different view, so callers may pass null
// without a check of their own.
bool same_view(OzmSelection a, OzmSelection b) {
    OzmView va = nullptr, vb = nullptr;
    return a && b && OzmSelectionViewGet(a, &va) == 0 && OzmSelectionViewGet(b, &vb) == 0 && va == vb;
}

// Whether the note slot's entry is this hole's; may take the entry's name and reference id.
bool entry_belongs(SHoleData* hole, const SNoteSlot& entry, OzmSelection csys) {
    std::u16string_view ref = btk::u16::view(entry.szKey);
    if (ref == btk::u16::view(hole->szName)) {
        return true;
    }
    const int number = reference_number(entry.szKey);
    // Recognized holes are matched through their surfaces. One surface is enough: by the same id
    // path, by an entry id that equals both the key's number and the hole's surface id, or by the
    // key's number on a surface selected in the same view.
    if (hole->iKind != HOLE_FEATURE) {
        for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
            for (INT_PTR s = 0; s < hole->Elements[e].Surfaces.GetSize(); ++s) {
                const SInnenRotFl& surface = hole->Elements[e].Surfaces[s];
                if (btk::u16::view(surface.szIdPath) == ref ||
                    (entry.iRefId == number && entry.iRefId == hole->iSurfaceId) ||
                    (same_view(surface.pSelection, csys) && surface.iSurfaceId == number)) {
                    // The hole takes over the key and id under which the chart knows it, replacing
                    // those from recognition.
                    btk::u16::copy(hole->szName, 81, ref);
                    hole->iSurfaceId = entry.iRefId;
                    return true;
                }
            }
        }
        return false;
    }
    // A feature hole whose name differs has this second way only if it came through a merge
    // feature. Its iSurfaceId is then the reference item's id, so a key ending in "_57" fits a
    // hole with id 57 when the entry's iRefId is 57 too.
    return hole->MergeFeature.owner && entry.iRefId == number && entry.iRefId == hole->iSurfaceId;
}

// Null directions leave the bit as it is. Otherwise it is set or cleared afresh, so the call can
// be repeated after Reverse() has changed szDirection.
void set_direction_flags(SHoleData* hole, const int* directions) {
    if (directions) {
        if (CGeometrie::IsDirectionAllowed(hole->szDirection, directions)) {
            hole->iState &= ~HOLE_STATE_DIRECTION_NOT_ALLOWED;
        } else {
            hole->iState |= HOLE_STATE_DIRECTION_NOT_ALLOWED;
        }
    }
}

void show_progress(int i, int n, const SHoleData* hole) {
    int d = g_Options.DIGITS;
    std::u16string line = holes::format("%03i|%03i - %s: X %.*lf Y %.*lf Z %.*lf", i, n,
                                        btk::u16::narrow(hole->szTypeName).c_str(), d, hole->CsysPosition[0],
                                        d, hole->CsysPosition[1], d, hole->CsysPosition[2]);
    char narrow[256] = {};
    CKRZ_Text::ToNarrowMessage(narrow, line.c_str());
    CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", u"allg_Stringausgabe %0s", narrow,
                                 nullptr);
}

// The first text of a die-design pair: "type#feature#view#n"; false without three "#".
bool parse_die_hole(std::u16string_view text, char16_t* type, int* feature, int* view) {
    // A missing "#" hands npos on to the next search, so testing c covers all three, and the
    // outputs stay untouched on failure. "M8#412#3#1" gives type "M8", feature 412 and view 3;
    // what follows the third "#" is not read.
    std::size_t a = text.find(u'#');
    std::size_t b = a == std::u16string_view::npos ? a : text.find(u'#', a + 1);
    std::size_t c = b == std::u16string_view::npos ? b : text.find(u'#', b + 1);
    if (c == std::u16string_view::npos) {
        return false;
    }
    btk::u16::copy(type, 32, btk::u16::cut(text.substr(0, a), 31));
    *feature = std::atoi(btk::u16::narrow(text.substr(a + 1, b - a - 1)).c_str());
    *view = std::atoi(btk::u16::narrow(text.substr(b + 1, c - b - 1)).c_str());
    return true;
}

} // namespace

// Works in two passes: the feature visit gathers references in m_UdfPosRefList, then the feature
// type sends each one down the direct or the merge route. The merge route runs this method again
// on a second CGeometrie for the merged model, so merges inside merged models are followed too. A
// feature whose holes cannot be added does not stop the search.
int CGeometrie::AlleUDFsErmittlen() {
    if (btk::u16::view(g_Options.UDF_RECOGNITION.GetString()) == u"NO") {
        return 0;
    }
    holes::log("%s", "");
    holes::log("COLLECT ALL UDFs");
    holes::log("-----------------");
    CKRZ_Text::MessageDisplay(u"search_udfs", g_szMsgFile);
    if (!m_UdfPosRefList) {
        if (int status = OzmArrayAlloc(0, sizeof(OzmSelection), 1, &m_UdfPosRefList)) {
            return status;
        }
        m_nUdfPosRef = 0;
    }
    if (int status = OzmSolidFeatVisit(
            m_Model, reinterpret_cast<OzmFeatureVisitAction>(SolidFeatVisitUdfPosRef), nullptr, this)) {
        return status;
    }
    if (OzmArraySizeGet(m_UdfPosRefList, &m_nUdfPosRef) != 0 || m_nUdfPosRef == 0) {
        return 0;
    }
    auto* references = static_cast<OzmSelection*>(m_UdfPosRefList);
    for (int i = 0; i < m_nUdfPosRef; ++i) {
        OzmModelitem feature;
        int type = 0;
        if (CKRZ_Selection::FeatureGet(references[i], &feature) != 0 ||
            OzmFeatureTypeGet(&feature, &type) != 0) {
            continue;
        }
        if (type == 931 || type == 979) {
            CUtilities::AddOzmEHolesFromSelUdfPosRef(references[i], m_CsysSel, m_pDefTypes, m_OzmEHolesList);
        } else if (type == 935 || type == 1238) {
            CUtilities::AddOzmEHolesFromSelUdfPosRefInMergeFeat(references[i], m_CsysSel, m_pDefTypes,
                                                                m_OzmEHolesList);
        }
    }
    return 0;
}

// Builds one record from two neighbouring slots: the first holds type, feature id and view id, the
// second the point. Only holes in the view of m_CsysSel are taken. A missing drawing or an
// unreadable slot list ends quietly with 0, while a view that cannot be resolved is an error.
int CGeometrie::AddHoleFeatures() {
    int model_type = 0;
    if (!m_pDrawing || OzmMdlTypeGet(m_pDrawing, &model_type) != 0 || model_type != 4) {
        return 0;
    }
    OzmExtdataClass die_class{};
    if (int status = OzmExtdataClassRegister(m_pDrawing, u"KRZ_KRT_TVQ", &die_class)) {
        // The class is there already: its slots are the die-design holes.
        if (status != OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS ||
            CExtdata::ClassFind(m_pDrawing, u"KRZ_KRT_TVQ", &die_class) != 0) {
            return 0;
        }
    }
    OzmView view = nullptr;
    if (int s = OzmSelectionViewGet(m_CsysSel, &view)) {
        return s;
    }
    int view_id = -1;
    if (OzmDrawingViewIdGet(m_pDrawing, view, &view_id) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    int count = 0;
    OzmName* names = nullptr;
    if (OzmExtdataSlotNamesList(&die_class, &count, &names) != 0) {
        return 0;
    }
    // The bound keeps names[i + 1] inside the list, so zero or one slot means no pass. A pair is
    // recognized by the second name containing the whole first name, which works only while
    // partners are listed next to each other.
    for (int i = 0; i + 1 < count; ++i) {
        std::u16string_view name = btk::u16::view(names[i]);
        std::u16string_view next = btk::u16::view(names[i + 1]);
        if (name.find(u"HOLE_") == std::u16string_view::npos ||
            next.find(name) == std::u16string_view::npos) {
            continue;
        }
        char16_t first[81] = {};
        char16_t second[81] = {};
        if (CExtdata::SlotRead(&die_class, names[i], first, 81) != 0 ||
            CExtdata::SlotRead(&die_class, names[i + 1], second, 81) != 0) {
            continue;
        }
        char16_t type_name[32] = {};
        int feature_id = -1;
        int hole_view = -1;
        double point[3];
        if (!parse_die_hole(btk::u16::view(first), type_name, &feature_id, &hole_view) ||
            CExtdata::SplitKey(second, point) != 0) {
            continue;
        }
        OzmModelitem feature;
        if (hole_view != view_id || OzmModelitemInit(m_Model, feature_id, OZM_TYPE_FEATURE, &feature) != 0) {
            continue;
        }
        // This loop owns the record until OzmArrayObjectAdd() succeeds; a path that leaves the
        // pass earlier has to delete it.
        auto* hole = new SHoleData;
        hole->iKind = HOLE_FEATURE;
        hole->iFeatureId = feature_id;
        hole->iSurfaceId = feature_id;
        OzmFeatureNumberGet(&feature, &hole->iFeatureNumber);
        hole->RefItem = feature;
        if (OzmParameterVisit(&feature, nullptr,
                              reinterpret_cast<OzmParameterAction>(CVisit::CollectParameters),
                              &hole->Parameters) == 0) {
            // KRZ_HC_IGNORE removes the hole altogether, while KRZ_NOCHART keeps it with iIgnore
            // set. If both are present, the removal wins.
            bool dropped = false;
            for (INT_PTR p = 0; p < hole->Parameters.GetSize(); ++p) {
                std::u16string_view pname = btk::u16::view(hole->Parameters[p].szName);
                dropped = dropped || pname == u"KRZ_HC_IGNORE";
                if (pname == u"KRZ_NOCHART") {
                    hole->iIgnore = 1;
                }
            }
            if (dropped) {
                delete hole;
                continue;
            }
        }
        Compute::PointCopy(point, hole->Position);
        Compute::PointTransform(m_CsysMatrixInv, hole->Position, hole->CsysPosition);
        OzmMatrix view_trf;
        // The hole axis is taken from the viewing direction, turned by the view's matrix, or used
        // unturned if the matrix cannot be had. Direction must be finished before CsysDirection,
        // and that before szDirection, because each is derived from the one before.
        const double viewing[3] = {0, 0, -1};
        if (OzmDrawingViewTransformGet(m_pDrawing, view, 1, view_trf) == 0) {
            Compute::VectorTransform(view_trf, viewing, hole->Direction);
        } else {
            Compute::PointCopy(viewing, hole->Direction);
        }
        Compute::VectorNormalize(hole->Direction);
        Compute::VectorTransform(m_CsysMatrixInv, hole->Direction, hole->CsysDirection);
        Compute::VectorNormalize(hole->CsysDirection);
        CUtilities::VectorDirectionText(hole->CsysDirection, hole->szDirection);
        OzmSelection selection = nullptr;
        if (OzmSelectionAlloc(&m_CompPath, &feature, &selection) == 0) {
            OzmSelectionViewSet(view, &selection);
            hole->FeatureSelections.Add(selection);
        }
        btk::u16::copy(hole->szTypeName, 256, btk::u16::view(type_name));
        const SDefTypes* match = nullptr;
        // The first fitting type ends the loop, so the table's order decides. A kind such as
        // "UDF#M8" is compared from index 4 on: a hole typed "M8" fits and takes the entry's
        // szName. Other entries are compared by szName directly.
        for (INT_PTR t = 0; m_pDefTypes && t < m_pDefTypes->GetSize() && !match; ++t) {
            const SDefTypes& type = (*m_pDefTypes)[t];
            std::u16string_view kind = btk::u16::view(type.szKind);
            if (kind.find(u"UDF#") != std::u16string_view::npos) {
                if (kind.size() >= 4 && kind.substr(4) == btk::u16::view(hole->szTypeName)) {
                    match = &type;
                    btk::u16::copy(hole->szTypeName, 256, btk::u16::view(type.szName));
                }
            } else if (btk::u16::view(type.szName) == btk::u16::view(hole->szTypeName)) {
                match = &type;
            }
        }
        bool parameters_ok = match && CGeometrie::ParametersMatch(match->Parameters, hole->Parameters) == 1;
        if (parameters_ok) {
            for (int k = 0; k < 3; ++k) {
                hole->NcTexts[k] = match->NcTexts[k];
            }
            hole->UserFormat = match->UserFormat;
        } else {
            // This bit separates a known type with unfitting parameters from a type the table does
            // not have; both get the "?" name.
            if (match) {
                hole->iState |= HOLE_STATE_PARAMETERS_MISSING;
            }
            // Built from the slot's own text, because szTypeName may already hold the table's
            // name. "M8" becomes "? KRT-HOLE(M8)", and the leading "?" is what CheckAllHoles() and
            // Reverse() test when unknown types are suppressed.
            std::u16string unknown = holes::format("? KRT-HOLE(%s)", btk::u16::narrow(type_name).c_str());
            btk::u16::copy(hole->szTypeName, 256, unknown);
            if (g_Options.SUPPRESS_UNKNOWN == 1) {
                hole->iState |= HOLE_STATE_UNKNOWN_SUPPRESSED;
            }
        }
        FormatComppathKey(&m_CompPath, feature_id, hole->szName);
        hole->iSurfaceId = feature_id;
        if (OzmArrayObjectAdd(m_OzmEHolesList, -1, 1, &hole) != 0) {
            delete hole;
        }
    }
    OzmArrayFree(reinterpret_cast<OzmArray*>(&names));
    return 0;
}

// Needs the hole list already filled. Each hole starts as new and is compared with the drawing's
// note slots; the first slot that belongs to it supplies ids, note text and reversal. A user abort
// returns at once, leaving the remaining holes unchecked.
int CGeometrie::CheckAllHoles() {
    holes::log("%s", "");
    holes::log("CHECK ALL HOLES AND UDFS");
    holes::log("------------------------");
    CExtdata* link = CExtdata::Instance();
    std::vector<std::u16string> note_slots;
    int chart_view = -1;
    if (m_pDrawing) {
        CExtdata::Init(link, m_pDrawing);
        // Without a drawing note_slots stays empty, so the inner loop has no pass and each hole
        // counts as new.
        CExtdata::FindTableForHole(m_pDrawing, m_Model, note_slots);
        if (int status = CUtilities::GetViewIDFromSelection(m_pDrawing, m_CsysSel, &chart_view)) {
            return status;
        }
    }
    int n = 0;
    if (int status = OzmArraySizeGet(*m_OzmEHolesList, &n); status != 0 || n == 0) {
        return status;
    }
    holes::log("  Number of Holes/UDFs found = %i\n", n);
    auto** list = static_cast<SHoleData**>(*m_OzmEHolesList);
    int new_count = 0;
    for (int i = 0; i < n; ++i) {
        SHoleData* hole = list[i];
        if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        show_progress(i + 1, n, hole);
        hole->iNew = 1;
        std::u16string status_text = u"NEW";
        for (const std::u16string& slot : note_slots) {
            if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
                return OZM_TK_USER_ABORT;
            }
            SNoteSlot entry;
            // entry_belongs() may rewrite the hole's name and id, so it is asked last, with an
            // entry that was read successfully. Names starting "not50_" do not contain "not_" and
            // drop out at the first test.
            if (slot.find(u"not_") == std::u16string::npos ||
                CExtdata::ReadNoteSlot(slot.c_str(), &link->m_Class, &entry, nullptr) != 0 ||
                !entry_belongs(hole, entry, m_CsysSel)) {
                continue;
            }
            if (entry.iViewId != chart_view) {
                hole->iState |= HOLE_STATE_OTHER_VIEW;
            }
            hole->iNew = 0;
            hole->iViewId = entry.iViewId;
            hole->iTableId = entry.iTableId;
            hole->iNoteId = entry.iNoteId;
            hole->iRefId = entry.iRefId;
            btk::u16::copy(hole->szRefText, 81, btk::u16::view(entry.szKey));
            btk::u16::copy(hole->szTableName, 256, slot_name("tab_%i_%i", entry.iViewId, entry.iTableId, 0));
            status_text = holes::format(
                hole->iKind == HOLE_FEATURE ? "UDF  EXISTS: VIEW(%i) TABLE(%i) NOTE(%i) REFID(%s)"
                                            : "HOLE EXISTS: VIEW(%i) TABLE(%i) NOTE(%i) SURFID(%s)",
                entry.iViewId, entry.iTableId, entry.iNoteId, btk::u16::narrow(entry.szKey).c_str());
            char16_t note[256] = {};
            if (CExtdata::SlotRead(&link->m_Class, slot.c_str(), note, 256) == 0) {
                std::u16string_view v = btk::u16::view(note);
                std::size_t blank = v.find(u' ');
                // In the old form the text up to the first blank is dropped: "4 H7" is kept as
                // "H7".
                if (entry.bOldForm && blank != std::u16string_view::npos) {
                    v = v.substr(blank + 1);
                }
                btk::u16::copy(hole->szNoteText, 256, v);
            }
            char16_t second[81] = {};
            // The name with the reference id is tried first, then the shorter one: for view 2,
            // table 1, note 4 and reference 120, "not50_2_1_4_120" and then "not50_2_1_4".
            if (CExtdata::SlotRead(
                    &link->m_Class,
                    slot_name("not50_%i_%i_%i_%i", entry.iViewId, entry.iTableId, entry.iNoteId, entry.iRefId)
                        .c_str(),
                    second, 81) == 0 ||
                CExtdata::SlotRead(
                    &link->m_Class,
                    slot_name("not50_%i_%i_%i", entry.iViewId, entry.iTableId, entry.iNoteId).c_str(), second,
                    81) == 0) {
                // Unless both numbers parse, neither is used. "1 3" reverses the hole and sets
                // iNoteInt to 3; "0 3" sets only the number. Reverse() refuses a hole that is not
                // HOLE_THRU and leaves it unchanged.
                int reversed = 0, note_int = 0;
                if (std::sscanf(btk::u16::narrow(btk::u16::view(second)).c_str(), "%i%i", &reversed,
                                &note_int) == 2) {
                    if (reversed == 1) {
                        hole->Reverse(m_pDefTypes, m_pDirections, m_CsysSel);
                    }
                    hole->iNoteInt = note_int;
                }
            }
            // One slot per hole: a second match could call Reverse() again and turn the hole back.
            break;
        }
        // Has to follow the slot search, since a reversal changes szDirection.
        set_direction_flags(hole, m_pDirections);
        if (g_Options.SUPPRESS_UNKNOWN == 1 && hole->szTypeName[0] == u'?') {
            hole->iState |= HOLE_STATE_UNKNOWN_SUPPRESSED;
        }
        if (g_Options.TVQ_DEBUG_INFO) {
            CUtilities::LogHoleLine(hole, i + 1, status_text.c_str());
        }
        // A new hole with any surface flag or state bit is taken out of the output. A charted hole
        // keeps its iOutput whatever its state.
        if (hole->iNew) {
            ++new_count;
            if (hole->iSurfaceFlags || hole->iState) {
                hole->iOutput = 0;
            }
        }
    }
    holes::log("%s", "");
    holes::log("  Number of NEW Holes/UDFs = %i (%i)\n", new_count, n);
    return 0;
}

// Describes the same through hole from its other end: the start point moves, the directions flip,
// and the elements are mirrored and put in opposite order. Type, state bits and angles are worked
// out again afterwards because they depend on the new geometry. A second call toggles iReversed
// back.
int SHoleData::Reverse(CArray<SDefTypes>* types, const int* directions, OzmSelection csys) {
    if (iKind != HOLE_THRU) {
        return OZM_TK_BAD_INPUTS;
    }
    const INT_PTR n = Elements.GetSize();
    if (n < 1) {
        return OZM_TK_E_NOT_FOUND;
    }
    iReversed = iReversed ? 0 : 1;
    // The full depth is the largest dEnd of all elements; the last element need not be the one
    // that has it.
    double a = 0;
    for (INT_PTR e = 0; e < n; ++e) {
        a = std::max(a, Elements[e].dEnd);
    }
    // The move uses the old direction, so it must come before the sign change. With z 50,
    // direction -1 and a = 30, the start goes to 20 and the direction becomes +1.
    for (int k = 0; k < 3; ++k) {
        CsysPosition[k] += a * CsysDirection[k];
        Position[k] += a * Direction[k];
        CsysDirection[k] = -CsysDirection[k];
        Direction[k] = -Direction[k];
    }
    CKRZ_Tools::CCompute::VectorNormalize(CsysDirection);
    CKRZ_Tools::CCompute::VectorNormalize(Direction);
    if (szDirection[0] == u'+') {
        szDirection[0] = u'-';
    } else if (szDirection[0] == u'-') {
        szDirection[0] = u'+';
    }
    CUtilities::DirectionCosinesToAngles(CsysDirection, AxisAngles);
    // Mirrors each range within the full depth: with a = 30, 0 to 10 becomes 20 to 30, and 10 to
    // 30 becomes 0 to 20. The old dStart is saved because it is overwritten before dEnd needs it.
    for (INT_PTR e = 0; e < n; ++e) {
        SElement& el = Elements[e];
        double start = el.dStart;
        el.dStart = a - el.dEnd;
        el.dEnd = a - start;
        el.dDepth = a - start;
    }
    // Filling from the back reverses the order, but an element followed by a THREAD element moves
    // together with it, the two keeping their own order: A, B, THREAD becomes B, THREAD, A. The
    // separate vector keeps elements that are still to be read from being overwritten.
    std::vector<SElement> reordered(static_cast<std::size_t>(n));
    std::size_t free_slot = static_cast<std::size_t>(n);
    for (INT_PTR e = 0; e < n; ++e) {
        bool pair =
            e + 1 < n && btk::u16::view(Elements[e + 1].szKind).find(u"THREAD") != std::u16string_view::npos;
        if (pair) {
            free_slot -= 2;
            reordered[free_slot] = Elements[e];
            reordered[free_slot + 1] = Elements[e + 1];
            ++e;
        } else {
            reordered[--free_slot] = Elements[e];
        }
    }
    for (INT_PTR e = 0; e < n; ++e) {
        Elements[e] = reordered[static_cast<std::size_t>(e)];
    }
    // These three bits are put back after CheckHoleType(), whatever it does to iState. The
    // suppression bit is not among them, as it is decided again from the new type name.
    const int kept = iState & (HOLE_STATE_PARAMETERS_MISSING | HOLE_STATE_CONDITIONS_FAILED |
                               HOLE_STATE_DIRECTION_EXCLUDED);
    CGeometrie::CheckHoleType(this, types);
    iState |= kept;
    if (g_Options.SUPPRESS_UNKNOWN == 1 && szTypeName[0] == u'?') {
        iState |= HOLE_STATE_UNKNOWN_SUPPRESSED;
    } else {
        iState &= ~HOLE_STATE_UNKNOWN_SUPPRESSED;
    }
    set_direction_flags(this, directions);
    ProjectToNull(directions, csys);
    return 0;
}
