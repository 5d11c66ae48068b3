// Parameters of models and features: look-up by owner item and name, create, read, set and delete.
// A parameter handle names its owner item and the parameter; names compare exactly.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>

namespace kormo::api {

namespace {

// The parameter list of the owner item: a model itself, a feature of the model, or a surface of it
// that has a name.
std::vector<Parameter>* parameters_of(const OzmModelitem* owner) {
    Model* m = owner ? model_of(owner->owner) : nullptr;
    if (!m) {
        return nullptr;
    }
    if (owner->type == OZM_TYPE_FEATURE) {
        for (Feature& f : m->features) {
            if (f.id == owner->id) {
                return &f.parameters;
            }
        }
        return nullptr;
    }
    if (owner->type == OZM_TYPE_SURFACE) {
        Surface* s = m->surface(owner->id);
        return s && !s->name.empty() ? &s->parameters : nullptr;
    }
    if (owner->type == OZM_MDL_ASSEMBLY || owner->type == OZM_MDL_PART || owner->type == OZM_MDL_DRAWING) {
        return &m->parameters;
    }
    return nullptr;
}

Parameter* find(std::vector<Parameter>& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Parameter& p) { return p.name == name; });
    return it == list.end() ? nullptr : &*it;
}

void touch(const OzmModelitem& owner) {
    if (Model* m = model_of(owner.owner)) {
        m->touch();
    }
}

bool from_value(const OzmParamvalue& v, Parameter& p) {
    switch (v.type) {
    case OZM_PARAM_DOUBLE:
        p.value = v.value.d_val;
        break;
    case OZM_PARAM_STRING:
        p.value = std::u16string(v.value.s_val, std::char_traits<char16_t>::length(v.value.s_val));
        break;
    case OZM_PARAM_INTEGER:
        p.value = static_cast<long>(v.value.i_val);
        break;
    case OZM_PARAM_BOOLEAN:
        p.value = v.value.l_val != 0;
        break;
    default:
        return false;
    }
    p.type = v.type;
    return true;
}

} // namespace

int OzmParameterInit_v(int, const OzmModelitem* owner, const char16_t* name, OzmParameter* param) {
    std::vector<Parameter>* list = parameters_of(owner);
    if (!list || !name || !param || !*name) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!find(*list, btk::u16::to_utf8(name))) {
        return OZM_TK_E_NOT_FOUND;
    }
    param->owner = *owner;
    btk::u16::copy(param->id, 32, name);
    return OZM_TK_NO_ERROR;
}

int OzmParameterCreate_v(int, const OzmModelitem* owner, const char16_t* name, const OzmParamvalue* value,
                         OzmParameter* param) {
    std::vector<Parameter>* list = parameters_of(owner);
    if (!list || !name || !*name || !value || !param || std::char_traits<char16_t>::length(name) > 31) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string key = btk::u16::to_utf8(name);
    if (find(*list, key)) {
        return OZM_TK_E_FOUND;
    }
    Parameter p;
    p.name = key;
    if (!from_value(*value, p)) {
        return OZM_TK_BAD_INPUTS;
    }
    list->push_back(p);
    touch(*owner);
    param->owner = *owner;
    btk::u16::copy(param->id, 32, name);
    return OZM_TK_NO_ERROR;
}

int OzmParameterValueGet_v(int, const OzmParameter* param, OzmParamvalue* value) {
    std::vector<Parameter>* list = param ? parameters_of(&param->owner) : nullptr;
    Parameter* p = list && value ? find(*list, btk::u16::to_utf8(param->id)) : nullptr;
    if (!p) {
        return list ? OZM_TK_E_NOT_FOUND : OZM_TK_BAD_INPUTS;
    }
    *value = OzmParamvalue{};
    value->type = p->type;
    if (const double* d = std::get_if<double>(&p->value)) {
        value->value.d_val = *d;
    } else if (const std::u16string* s = std::get_if<std::u16string>(&p->value)) {
        btk::u16::copy(value->value.s_val, 81, *s);
    } else if (const long* i = std::get_if<long>(&p->value)) {
        value->value.i_val = static_cast<int>(*i);
    } else if (const bool* b = std::get_if<bool>(&p->value)) {
        value->value.l_val = *b ? 1 : 0;
    }
    return OZM_TK_NO_ERROR;
}

int OzmParameterValueSet_v(int, OzmParameter* param, const OzmParamvalue* value) {
    std::vector<Parameter>* list = param ? parameters_of(&param->owner) : nullptr;
    Parameter* p = list && value ? find(*list, btk::u16::to_utf8(param->id)) : nullptr;
    if (!p) {
        return list ? OZM_TK_E_NOT_FOUND : OZM_TK_BAD_INPUTS;
    }
    // A parameter keeps its type; a value of another type is refused.
    if (value->type != p->type) {
        return OZM_TK_INVALID_TYPE;
    }
    from_value(*value, *p);
    touch(param->owner);
    return OZM_TK_NO_ERROR;
}

int OzmParameterDelete_v(int, OzmParameter* param) {
    std::vector<Parameter>* list = param ? parameters_of(&param->owner) : nullptr;
    if (!list) {
        return OZM_TK_BAD_INPUTS;
    }
    std::string key = btk::u16::to_utf8(param->id);
    auto it = std::find_if(list->begin(), list->end(), [&](const Parameter& p) { return p.name == key; });
    if (it == list->end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    list->erase(it);
    touch(param->owner);
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
