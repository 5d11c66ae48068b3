// The drawing frame around tables and notes: which sheet a view lies on, the drawing's current
// sheet and how many sheets it has.
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

int OzmDrawingViewSheetGet_v(int, OzmMdl drawing, OzmView view, int* sheet) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !sheet) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const View& v : d->views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            *sheet = v.sheet;
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int OzmDrawingSheetsCount_v(int, OzmMdl drawing, int* count) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = static_cast<int>(d->sheets.size());
    return OZM_TK_NO_ERROR;
}

int OzmDrawingCurrentSheetSet_v(int, OzmMdl drawing, int sheet) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Sheet& s : d->sheets) {
        if (s.number == sheet) {
            d->sheet = sheet;
            session().record("sheet", d->name + " " + std::to_string(sheet));
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
