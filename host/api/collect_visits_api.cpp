// The visits a toolkit application's collectors run over a solid: its axes and quilts, the session's
// one window, and the kinds of item the session's models never hold (simplified representations,
// process steps, explode states, relation sets, cross sections, analyses, model notes, manufacturing
// tools, external objects), whose visits run over nothing and answer 0. No feature here is an NC
// sequence.
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <vector>

namespace kormo::api {

namespace {

// The session's main window, the one window it shows.
constexpr int main_window = 1;

// A solid the session holds: 0, else -2 (a drawing is no solid).
int solid_checked(OzmMdl solid, const void* action) {
    const Model* m = model_of(solid);
    return m && action && m->kind != ModelKind::drawing ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

} // namespace

int OzmSolidAxisVisit_v(int, OzmMdl solid, OzmGeomitemVisitAction action, OzmGeomitemFilterAction filter,
                        void* data) {
    if (int status = solid_checked(solid, reinterpret_cast<const void*>(action))) {
        return status;
    }
    std::vector<OzmModelitem> items;
    for (const Axis& a : model_of(solid)->axes) {
        items.push_back(OzmModelitem{OZM_TYPE_AXIS, a.id, solid});
    }
    return visit_items(items, action, filter, data);
}

// Each quilt once, in the order of its first surface.
int OzmSolidQuiltVisit_v(int, OzmMdl solid, OzmQuiltVisitAction action, OzmQuiltFilterAction filter,
                         void* data) {
    if (int status = solid_checked(solid, reinterpret_cast<const void*>(action))) {
        return status;
    }
    std::vector<OzmModelitem> items;
    for (const Surface& s : model_of(solid)->surfaces) {
        bool seen = s.quilt == 0;
        for (const OzmModelitem& q : items) {
            seen = seen || q.id == s.quilt;
        }
        if (!seen) {
            items.push_back(OzmQuilt{OZM_TYPE_QUILT, s.quilt, solid});
        }
    }
    return visit_items(items, action, filter, data);
}

int OzmSolidSimprepVisit_v(int, OzmMdl solid, OzmModelitemVisitAction action, OzmModelitemFilterAction,
                           void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

int OzmProcstepVisit_v(int, OzmMdl solid, OzmModelitemVisitAction action, OzmModelitemFilterAction, void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

int OzmSolidExpldstateVisit_v(int, OzmMdl solid, OzmModelitemVisitAction action, OzmModelitemFilterAction,
                              void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

int OzmSolidRelsetVisit_v(int, OzmMdl solid, OzmRelsetVisitAction action, OzmModelitemFilterAction, void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

int OzmSolidXsecVisit_v(int, OzmMdl solid, OzmXsecVisitAction action, OzmXsecFilterAction, void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

int OzmSolidAnalysisVisit_v(int, OzmMdl solid, OzmAnalysisVisitAction action, OzmAnalysisFilterAction,
                            void*) {
    return solid_checked(solid, reinterpret_cast<const void*>(action));
}

// The notes of a drawing are detail notes; no model here carries notes of its own.
int OzmMdlNoteVisit_v(int, OzmMdl model, OzmModelitemVisitAction action, OzmModelitemFilterAction, void*) {
    return model_of(model) && action ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int OzmMfgToolVisit_v(int, OzmMdl mfg, OzmMfgToolVisitAction action, OzmMfgToolFilterAction, void*) {
    return solid_checked(mfg, reinterpret_cast<const void*>(action));
}

int OzmExtobjVisit_v(int, OzmMdl model, const char16_t* class_name, OzmModelitemVisitAction action,
                     OzmModelitemFilterAction, void*) {
    return model_of(model) && class_name && action ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

int OzmWindowsVisit_v(int, OzmWindowVisitAction action, OzmWindowFilterAction filter, void* data) {
    if (!action) {
        return OZM_TK_BAD_INPUTS;
    }
    if (filter && filter(main_window, data) != 0) {
        return OZM_TK_NO_ERROR;
    }
    return action(main_window, data);
}

int OzmFeatureIsNcseq_v(int, const OzmModelitem* feature, OzmBoolean* is_ncseq) {
    const Model* m = feature ? model_of(feature->owner) : nullptr;
    if (!m || !is_ncseq || feature->type != OZM_TYPE_FEATURE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!m->feature(feature->id)) {
        return OZM_TK_E_NOT_FOUND;
    }
    *is_ncseq = 0;
    return OZM_TK_NO_ERROR;
}

int OzmAxisDataGet_v(int app_id, const OzmModelitem* axis, OzmGeomitemdata** data) {
    if (!axis || axis->type != OZM_TYPE_AXIS) {
        return OZM_TK_BAD_INPUTS;
    }
    return OzmGeomitemdataGet_v(app_id, axis, data);
}

} // namespace kormo::api
