// One hole collection's geometric half: the recognizer's set-up, the walk over the features of the
// chart's model (components, the parent assembly, merge features) that gathers the inner surfaces
// of revolution, the removal of surfaces that UDF holes already hold, and the surface listing.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/holes_log.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/visit.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <memory>

namespace {

using Compute = CKRZ_Tools::CCompute;

constexpr double kMatchTolerance = 0.0001;

// Only the existence of the parameter counts. Its value is never read, so even a parameter set to
// "no" marks the item.
bool carries(const OzmModelitem* item, const char16_t* name) {
    OzmParameter param;
    return OzmParameterInit(item, name, &param) == 0;
}

// Reads the pointer through the current handle. Adding and removing take the handle's address and
// may change it, so don't keep the element base across such calls.
SInnenRotFl* surface_at(OzmArray list, int i) {
    return static_cast<SInnenRotFl**>(list)[i];
}

double point_distance(const double* a, const double* b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(sum);
}

// The nested surface of a merged model that the new record stands for, -1 when none.
int matching_nested_surface(const CGeometrie& nested, OzmMatrix to_current, OzmMatrix path_trf,
                            const SInnenRotFl& record) {
    for (int k = 0; k < nested.m_nInnenRotFl; ++k) {
        const SInnenRotFl* s = surface_at(nested.m_InnenRotFlListe, k);
        // Type and diameter are compared first because they need no transformation. Diameters 10
        // and 10.00005 agree, 10 and 10.0002 do not.
        if (s->iSurfaceType != record.iSurfaceType ||
            std::fabs(s->dDiameter - record.dDiameter) > kMatchTolerance) {
            continue;
        }
        double p[3], q[3], d[3], e[3], own[3];
        // The nested position is first taken into the model holding the merge feature, then along
        // the component path to where the new record lies. Swapping the two steps would give wrong
        // positions.
        Compute::PointTransform(to_current, s->Position, p);
        Compute::PointTransform(path_trf, p, q);
        if (point_distance(q, record.Position) > kMatchTolerance) {
            continue;
        }
        Compute::VectorTransform(to_current, s->Direction, d);
        Compute::VectorTransform(path_trf, d, e);
        Compute::VectorNormalize(e);
        Compute::PointCopy(record.Direction, own);
        Compute::VectorNormalize(own);
        // Both vectors have unit length here, so their distance measures the angle. Opposite
        // directions lie 2 apart and don't match, even on the same axis.
        if (point_distance(e, own) <= kMatchTolerance) {
            return k;
        }
    }
    return -1;
}

// The list stores a pointer to a heap copy, which FreeSurfaces deletes later. If the add fails,
// nobody else holds the copy, so it is deleted here.
void append_surface(CGeometrie* g, const SInnenRotFl& record) {
    auto* copy = new SInnenRotFl(record);
    if (OzmArrayObjectAdd(&g->m_InnenRotFlListe, -1, 1, &copy) != 0) {
        delete copy;
    }
}

// An import's geometry need not be reported as the feature's own: its id map names the surfaces
// it made. Any failure leaves the feature without surfaces.
void import_map_surfaces(OzmModelitem* feature, CArray<OzmModelitem>& items) {
    OzmImportfeatdata data{};
    OzmImportfeatIdEntry* entries = nullptr;
    int count = 0;
    // The calls run from left to right, so the id array is created only for an import with ids.
    // Returning here leaves nothing to free.
    if (OzmImportfeatDataGet(feature, &data) != 0 || data.id_count <= 0 ||
        OzmImportfeatIdArrayCreate(feature, &entries, &count) != 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (entries[i].item_type != OZM_TYPE_SURFACE) {
            continue;
        }
        OzmModelitem item;
        if (OzmModelitemInit(feature->owner, entries[i].item_id, OZM_TYPE_SURFACE, &item) != 0) {
            // One id that can't be resolved discards the surfaces gathered so far, so the caller
            // never works with a partial set. The break still reaches the release of the id array.
            items.RemoveAll();
            break;
        }
        // Calls the visit action directly, so surfaces from the id map pass through the same code
        // as visited ones.
        CVisit::CollectRotFlItems(&item, 0, &items);
    }
    OzmImportfeatIdArrayFree(entries);
}

// The surfaces of one feature become surface records of the recognizer.
int collect_feature_surfaces(CGeometrie* g, OzmModelitem* feature, int type) {
    CArray<OzmModelitem> items;
    int visited = OzmFeatureGeomitemVisit(feature, OZM_TYPE_SURFACE,
                                          reinterpret_cast<OzmGeomitemVisitAction>(CVisit::CollectRotFlItems),
                                          nullptr, &items);
    // Only type 932 has this fallback. Items of a failed visit are dropped first, otherwise the id
    // map could add the same surfaces again.
    if (type == 932 && (visited != 0 || items.GetSize() == 0)) {
        items.RemoveAll();
        import_map_surfaces(feature, items);
    }
    if (items.GetSize() == 0) {
        return 0;
    }
    CGeometrie nested;
    bool use_nested = false;
    bool reference_missing = false;
    OzmMatrix to_current;
    // For these two types a second recognizer collects the surfaces of the reference model, so
    // that each merged surface can be traced to the one it came from.
    if (type == 935 || type == 1238) {
        OzmMdl reference = nullptr;
        const int found = CUtilities::GetMergeReferenceModel(feature, &reference, type);
        if (found == 0 && reference) {
            nested.m_Model = reference;
            nested.m_CompPath.owner = reference;
            if (OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &nested.m_InnenRotFlListe) == 0) {
                // This runs the same visitor on the reference model, so merge features inside it
                // are resolved by recursion in the same way.
                int status = OzmSolidFeatVisit(
                    reference,
                    reinterpret_cast<OzmFeatureVisitAction>(CGeometrie::SolidFeatureVisitInnenrotfl), nullptr,
                    &nested);
                // A user abort must reach the outermost visit, so the nested records are released
                // and the code is passed up.
                if (status == OZM_TK_USER_ABORT) {
                    nested.Clear();
                    return OZM_TK_USER_ABORT;
                }
                OzmArraySizeGet(nested.m_InnenRotFlListe, &nested.m_nInnenRotFl);
                OzmModelitem csys{};
                // Here OZM_TK_USER_ABORT is the good result: it shows that FirstItem stopped the
                // visit at a csys. Without one there is no matrix, and use_nested stays false.
                if (OzmSolidCsysVisit(reference, reinterpret_cast<OzmCsysVisitAction>(CVisit::FirstItem),
                                      nullptr, &csys) == OZM_TK_USER_ABORT) {
                    use_nested = CUtilities::MergeMdlToCurrMdlMatrix(feature, to_current, &csys) == 0;
                }
            }
        } else {
            reference_missing = found == OZM_TK_E_NOT_FOUND;
        }
    }
    OzmView view = nullptr;
    if (g->m_CsysSel && OzmSelectionViewGet(g->m_CsysSel, &view) != 0) {
        view = nullptr;
    }
    // Set before the path call because that call's status is not checked. The matrix serves only
    // to compare with nested surfaces.
    OzmMatrix path_trf;
    Compute::MatrixCopy(nullptr, path_trf);
    OzmAsmcomppathTrfGet(&g->m_CompPath, 1, path_trf);
    char16_t model_name[81] = {};
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        OzmSelection selection = nullptr;
        if (OzmSelectionAlloc(&g->m_CompPath, &items[i], &selection) != 0) {
            continue;
        }
        // The view of the chart's csys is put on each surface selection. A surface that can't take
        // it is left out.
        if (view && OzmSelectionViewSet(view, &selection) != 0) {
            OzmSelectionFree(&selection);
            continue;
        }
        SInnenRotFl record;
        if (CUtilities::GetRotFlFromSelSurface(selection, nullptr, &record) != 0) {
            OzmSelectionFree(&selection);
            continue;
        }
        if (use_nested) {
            int k = matching_nested_surface(nested, to_current, path_trf, record);
            if (k >= 0) {
                const SInnenRotFl* s = surface_at(nested.m_InnenRotFlListe, k);
                // RefItem is preferred when set, so through several merge levels the reference
                // leads back to the earlier source and not just to the next model. It is copied by
                // value because s is deleted below.
                OzmModelitem merged = s->RefItem.owner ? s->RefItem : s->Surface;
                SInnenRotFl again;
                if (CUtilities::GetRotFlFromSelSurface(selection, &merged, &again) == 0) {
                    record = again;
                    // A matched surface leaves the nested list, so it can't match a second item
                    // and Clear won't delete it again. Of three nested surfaces with one matched,
                    // two remain for Clear.
                    delete s;
                    OzmArrayObjectRemove(&nested.m_InnenRotFlListe, k, 1);
                    OzmArraySizeGet(nested.m_InnenRotFlListe, &nested.m_nInnenRotFl);
                }
            }
        }
        // The record is kept even when no nested surface matched. It then carries only what the
        // selection itself gave.
        append_surface(g, record);
        OzmSelectionFree(&selection);
        if (reference_missing) {
            // The name is fetched for the first warning and reused for the others.
            if (!model_name[0]) {
                OzmMdlNameGet(feature->owner, model_name);
            }
            holes::log("        !WARNING! FOR MERGE FEAT %i IN MDL %s REFERENCE MDL NOT FOUND", feature->id,
                       btk::u16::narrow(model_name).c_str());
            holes::log("        !WARNING! TOLERANCES, PARAMETERS AND THREADS FROM THE REFERENCE MDL CAN NOT "
                       "BE SHOWN");
        }
    }
    OzmArraySizeGet(g->m_InnenRotFlListe, &g->m_nInnenRotFl);
    nested.Clear();
    return 0;
}

} // namespace

// Must succeed before CollectAllHoles, which relies on the model, path and csys set here. The
// pointers holes, types and directions are stored, not copied, so what they point to must outlive
// the recognizer's use of them.
int CGeometrie::Init(OzmSelection csys, OzmArray* holes, CArray<SDefTypes>* types, int* directions,
                     OzmMdl drawing) {
    if (int status = CKRZ_Selection::MdlGet(csys, &m_Model)) {
        return status;
    }
    // Lets Init run again on the same object without losing the earlier selection copy.
    if (m_CsysSel) {
        OzmSelectionFree(&m_CsysSel);
    }
    if (int status = OzmSelectionCopy(csys, &m_CsysSel)) {
        return status;
    }
    if (int status = OzmSelectionAsmcomppathGet(m_CsysSel, &m_CompPath)) {
        return status;
    }
    if (int status = CUtilities::GetTransMatrixFromSelCsys(m_CsysSel, m_CsysMatrix, m_CsysMatrixInv)) {
        return status;
    }
    m_OzmEHolesList = holes;
    // A list that already exists is kept with its holes. RemovePatternDuplicates needs those
    // entries to find surfaces held by UDF holes.
    if (!*m_OzmEHolesList) {
        m_Status = OzmArrayAlloc(0, sizeof(SHoleData*), 1, m_OzmEHolesList);
        if (m_Status != 0) {
            holes::log("  FAILED (Alloc m_OzmEHolesList)");
            return m_Status;
        }
    }
    m_pDefTypes = types;
    m_pDirections = directions;
    m_pDrawing = drawing;
    return 0;
}

// The order matters: surfaces are gathered, those of UDF holes are removed, and only then are
// regions built from the rest. Hole types and then points and axes follow from the regions.
int CGeometrie::CollectAllHoles() {
    holes::log("%s", "");
    holes::log("COLLECT ALL HOLES");
    holes::log("-----------------");
    CKRZ_Text::MessageDisplay(u"search_holes", g_szMsgFile);
    // Drops the records of an earlier run, so that surfaces don't pile up when the collection is
    // repeated.
    FreeSurfaces();
    m_Status = OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &m_InnenRotFlListe);
    if (m_Status != 0) {
        holes::log("  FAILED (Alloc m_InnenRotFlListe)");
        return m_Status;
    }
    if (int status = GetRotFl()) {
        return status;
    }
    RemovePatternDuplicates();
    LogSurface();
    FreeRegions();
    m_Status = OzmArrayAlloc(0, sizeof(SFlaechenbereich*), 1, &m_FlaechenbereichsListe);
    if (m_Status != 0) {
        holes::log("  FAILED (Alloc m_FlaechenbereichsListe)");
        return m_Status;
    }
    m_Status = ErmittleFlaechenbereiche();
    if (int status = GetHoleTypesFromAxes()) {
        return status;
    }
    m_Status = GetPointsAndAxes();
    return 0;
}

// Visits the chart's model with its components first, then the parent assembly. A nonzero status,
// such as a user abort, skips the second part.
int CGeometrie::GetRotFl() {
    const char16_t* log_name = u"CGeometrie::GetRotFl";
    const CKRZ_TrailScope trail(log_name);
    holes::log("%s", "");
    holes::log("  COLLECT SURFACES");
    holes::log("  ----------------");
    int status = OzmSolidFeatVisit(
        m_Model, reinterpret_cast<OzmFeatureVisitAction>(SolidFeatureVisitInnenrotfl), nullptr, this);
    CKRZ_Text::TrailResult(u"OzmSolidFeatVisit(SolidFeatGetRofFl)", log_name, status, status != 0);
    // Visitors append to the list without a reliable running count, so the size is read again,
    // even after a failed visit.
    OzmArraySizeGet(m_InnenRotFlListe, &m_nInnenRotFl);
    if (status != 0) {
        return status;
    }
    VisitComponents();
    return 0;
}

// Picks up features made in the parent assembly itself. Model and path are switched for the visit,
// since the visitor builds its selections from them, and restored afterwards.
void CGeometrie::VisitComponents() {
    OzmSelection parent = nullptr;
    if (CKRZ_Selection::GetParentAssembly(m_CsysSel, &parent) != 0 || !parent) {
        return;
    }
    OzmMdl parent_model = nullptr;
    if (CKRZ_Selection::MdlGet(parent, &parent_model) == 0 && parent_model != m_Model) {
        OzmMdl saved_model = m_Model;
        OzmAsmcomppath saved_path;
        // Keeps the chart's path, because the next call overwrites m_CompPath.
        OzmAsmcomppathInit(m_CompPath.owner, m_CompPath.comp_id_table, m_CompPath.table_num, &saved_path);
        if (OzmSelectionAsmcomppathGet(parent, &m_CompPath) == 0) {
            // Tells the visitor not to enter components. Otherwise the chart's model, itself a
            // component of this assembly, would be collected twice.
            m_bParentAssemblyPass = 1;
            m_Model = parent_model;
            OzmSolidFeatVisit(m_Model, reinterpret_cast<OzmFeatureVisitAction>(SolidFeatureVisitInnenrotfl),
                              nullptr, this);
            OzmArraySizeGet(m_InnenRotFlListe, &m_nInnenRotFl);
            m_bParentAssemblyPass = 0;
        }
        m_Model = saved_model;
        m_CompPath = saved_path;
    }
    OzmSelectionFree(&parent);
}

// Removes a surface when its feature is already a member of a UDF hole in the list, so the same
// hole isn't recognized again from its geometry.
void CGeometrie::RemovePatternDuplicates() {
    int holes_count = 0;
    if (m_nUdfPosRef < 1 || !m_OzmEHolesList || OzmArraySizeGet(*m_OzmEHolesList, &holes_count) != 0 ||
        holes_count < 1) {
        return;
    }
    auto** holes_list = static_cast<SHoleData**>(*m_OzmEHolesList);
    OzmArraySizeGet(m_InnenRotFlListe, &m_nInnenRotFl);
    // Runs from the end because removing entry i shifts only the entries behind it, which have
    // already been handled.
    for (int i = m_nInnenRotFl - 1; i >= 0; --i) {
        SInnenRotFl* s = surface_at(m_InnenRotFlListe, i);
        // A surface from a merge is judged by the feature that made it in the reference model, not
        // by the merge feature.
        const OzmModelitem& item = s->RefItem.owner ? s->RefItem : s->Surface;
        OzmModelitem feature;
        if (OzmGeomitemFeatureGet(&item, &feature) != 0 || CUtilities::GetUseFlag(&feature)) {
            continue;
        }
        OzmGroup group;
        bool grouped = OzmFeatureGroupGet(&feature, &group) == 0;
        if (!grouped) {
            // The pattern is the one of type 0, else of type 1; its header decides the group.
            OzmPattern pattern;
            OzmModelitem header;
            if (OzmFeaturePatternGet(&feature, 0, &pattern) == 0 || OzmFeaturePatternGet(&feature, 1, &pattern) == 0) {
                grouped = OzmPatternHeaderGet(&pattern, &header) == 0 && OzmFeatureGroupGet(&header, &group) == 0;
            }
        }
        // The group serves only as a filter: features outside any group can't belong to a UDF hole
        // and skip the search.
        if (!grouped) {
            continue;
        }
        bool removed = false;
        for (int h = 0; h < holes_count && !removed; ++h) {
            const SHoleData* hole = holes_list[h];
            if (hole->iKind != HOLE_FEATURE) {
                continue;
            }
            for (INT_PTR k = 0; k < hole->FeatureSelections.GetSize() && !removed; ++k) {
                OzmModelitem member;
                // Owner, id and type must all agree, since ids repeat between models.
                if (CKRZ_Selection::FeatureGet(hole->FeatureSelections[k], &member) == 0 &&
                    member.owner == feature.owner && member.id == feature.id && member.type == feature.type) {
                    // After this s is gone. The removed flag ends both loops, so the record can't
                    // be deleted twice.
                    delete s;
                    OzmArrayObjectRemove(&m_InnenRotFlListe, i, 1);
                    removed = true;
                }
            }
        }
    }
    OzmArraySizeGet(m_InnenRotFlListe, &m_nInnenRotFl);
}

void CGeometrie::LogSurface() {
    if (!g_Options.TVQ_DEBUG_INFO) {
        return;
    }
    int d = g_Options.DIGITS;
    OzmArraySizeGet(m_InnenRotFlListe, &m_nInnenRotFl);
    for (int i = 0; i < m_nInnenRotFl; ++i) {
        const SInnenRotFl* s = surface_at(m_InnenRotFlListe, i);
        // Numbering starts at 1, so index 0 is listed as surface 1. Each "%.*lf" takes the
        // precision d before its value, so the arguments must stay in pairs.
        holes::log("  %4i. SURFACE %s in %s", i + 1, btk::u16::narrow(s->szIdPath).c_str(),
                   btk::u16::narrow(s->szMdlName).c_str());
        const char* thread = s->iThread == 1 ? "THREAD (" : "";
        const char* close = s->iThread == 1 ? ")" : "";
        switch (s->iSurfaceType) {
        case OZM_SRF_CYL:
            holes::log("        %sCYLINDER%s (dm %.*lf)", thread, close, d, s->dDiameter);
            break;
        case OZM_SRF_CONE:
            holes::log("        %sCONE%s (dm %.*lf|dm_max %.*lf|winkel %.*lf)", thread, close, d,
                       s->dDiameter, d, s->dDiameter2, d, s->dConeAngle);
            break;
        case OZM_SRF_TORUS:
            holes::log("        TORUS (dm %.*lf|dm_max %.*lf|radius %.*lf)", d, s->dDiameter, d,
                       s->dDiameter2, d, s->dTorusRadius);
            break;
        default:
            holes::log("        PLANE");
            break;
        }
        holes::log("        POS(%.*lf|%.*lf|%.*lf)", d, s->Position[0], d, s->Position[1], d, s->Position[2]);
        holes::log("        DIR(%.*lf|%.*lf|%.*lf)", d, s->Direction[0], d, s->Direction[1], d,
                   s->Direction[2]);
        if (s->iSurfaceType != OZM_SRF_PLANE) {
            holes::log("        MIN(%.*lf|%.*lf|%.*lf)", d, s->Min[0], d, s->Min[1], d, s->Min[2]);
            holes::log("        MAX(%.*lf|%.*lf|%.*lf)", d, s->Max[0], d, s->Max[1], d, s->Max[2]);
        }
    }
    holes::log("  \nFOUND %i VALID SURFACES\n\n", m_nInnenRotFl);
}

// Returning 0 lets the visit go on to the next feature, so skipped features and unreadable
// components don't end it. Only a user abort does.
int CGeometrie::SolidFeatureVisitInnenrotfl(OzmModelitem* feature, int, void* data) {
    auto* g = static_cast<CGeometrie*>(data);
    if (CUtilities::CheckUserAbort() == OZM_TK_USER_ABORT) {
        return OZM_TK_USER_ABORT;
    }
    int state = -1;
    int type = 0;
    if (OzmFeatureStatusGet(feature, &state) != 0 || state != 0 || OzmFeatureTypeGet(feature, &type) != 0) {
        return 0;
    }
    if (carries(feature, u"KRZ_HC_IGNORE") || carries(feature, u"MFG_TVQ_OPERATION_DATA")) {
        return 0;
    }
    OzmGroup group;
    if (OzmFeatureGroupGet(feature, &group) == 0) {
        // The group's id is used as the id of its head feature, so one mark on the head excludes
        // all members.
        OzmModelitem head{OZM_TYPE_FEATURE, group.id, group.owner};
        if (carries(&head, u"KRZ_HC_IGNORE")) {
            return 0;
        }
    }
    if (type == 1000) {
        if (g->m_bParentAssemblyPass) {
            return 0;
        }
        OzmMdl component = nullptr;
        OzmModelitem component_item;
        // The level check comes before the write to comp_id_table and keeps its index in range.
        if (OzmAsmcompMdlGet(feature, &component) != 0 ||
            OzmMdlToModelitem(component, &component_item) != 0 ||
            carries(&component_item, u"KRZ_HC_IGNORE") || g->m_CompPath.table_num >= OZM_MAX_ASSEMBLY_LEVEL) {
            return 0;
        }
        // Extends the path by this component while its features are visited. From depth 1, the id
        // goes into slot 1 and table_num becomes 2; afterwards the slot is -1 and table_num is 1
        // again.
        int level = g->m_CompPath.table_num++;
        g->m_CompPath.comp_id_table[level] = feature->id;
        g->m_Model = component;
        int status = OzmSolidFeatVisit(
            component, reinterpret_cast<OzmFeatureVisitAction>(SolidFeatureVisitInnenrotfl), nullptr, g);
        // The component feature's owner is the assembly being visited, so this restores the model
        // without saving it.
        g->m_Model = feature->owner;
        g->m_CompPath.comp_id_table[level] = -1;
        g->m_CompPath.table_num = level;
        // Other errors inside one component are dropped, so that its siblings are still visited.
        return status == OZM_TK_USER_ABORT ? OZM_TK_USER_ABORT : 0;
    }
    return collect_feature_surfaces(g, feature, type);
}
