// A drawing view's name, as the chart's view placeholders and exports show it.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

namespace kormo::api {

int OzmDrawingViewNameGet_v(int, OzmMdl drawing, OzmView view, char16_t* name) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const View& v : d->views) {
        if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
            btk::u16::copy(name, 32, btk::u16::cut(btk::u16::from_utf8(v.name), 31));
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
