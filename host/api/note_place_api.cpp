// What the note arrangement asks of a drawing: the notes of a sheet, a view's outline on its sheet, the
// view's regeneration and a note drawn again. Regenerating and drawing are recorded; neither changes
// the model.
#include "host/format.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <string>

namespace kormo::api {

namespace {

Model* arranged_drawing(OzmMdl drawing) {
    Model* d = model_of(drawing);
    return d && d->kind == ModelKind::drawing ? d : nullptr;
}

const View* arranged_view(const Model& drawing, OzmView view) {
    for (const View& v : drawing.views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace

// The sheet's notes as model items in the drawing's order; -4 for a sheet without notes.
int OzmDrawingDtlnotesCollect_v(int, OzmMdl drawing, OzmMdl, int sheet, OzmArray* notes) {
    Model* d = arranged_drawing(drawing);
    if (!d || !notes) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmModelitem> found;
    for (const Note& n : d->notes) {
        if (n.sheet == sheet) {
            found.push_back(OzmModelitem{OZM_TYPE_DETAIL_NOTE, n.id, drawing});
        }
    }
    if (found.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(OzmModelitem), 1, notes)) {
        return status;
    }
    return arrays::add(notes, -1, static_cast<int>(found.size()), found.data());
}

// The lower left and the upper right corner of the view's outline on its sheet, z 0.
int OzmDrawingViewOutlineGet_v(int, OzmMdl drawing, OzmView view, OzmPoint3d* outline) {
    Model* d = arranged_drawing(drawing);
    const View* v = d ? arranged_view(*d, view) : nullptr;
    if (!v || !outline) {
        return OZM_TK_BAD_INPUTS;
    }
    outline[0][0] = std::min(v->outline[0], v->outline[2]);
    outline[0][1] = std::min(v->outline[1], v->outline[3]);
    outline[1][0] = std::max(v->outline[0], v->outline[2]);
    outline[1][1] = std::max(v->outline[1], v->outline[3]);
    outline[0][2] = outline[1][2] = 0;
    return OZM_TK_NO_ERROR;
}

int OzmDrawingViewRegenerate_v(int, OzmMdl drawing, OzmView view) {
    Model* d = arranged_drawing(drawing);
    const View* v = d ? arranged_view(*d, view) : nullptr;
    if (!v) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("window", "regenerate " + d->name + " view " + std::to_string(v->id));
    return OZM_TK_NO_ERROR;
}

int OzmDtlnoteDraw_v(int, const OzmModelitem* note) {
    Model* d = note ? arranged_drawing(note->owner) : nullptr;
    if (!d || note->type != OZM_TYPE_DETAIL_NOTE) {
        return OZM_TK_BAD_INPUTS;
    }
    if (std::none_of(d->notes.begin(), d->notes.end(), [&](const Note& n) { return n.id == note->id; })) {
        return OZM_TK_E_NOT_FOUND;
    }
    session().record("graphics", "note " + std::to_string(note->id) + " drawn");
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
