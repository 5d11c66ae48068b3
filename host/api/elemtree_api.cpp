// Element trees and the features made from them. Trees, values and paths live until they are freed
// (a value set into an element is copied into it). Feature creation reads the trees of a datum point
// offset from a coordinate system (type 931) and of a coordinate system placed on an origin reference
// and oriented by axis references (type 979); any other tree is refused with its type element in the
// error list. A created point's tree can be read back and set again, which moves the point.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/item_ids.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kormo::api {

namespace {

struct ValueBox {
    OzmValueData data{};
    std::u16string text; // the wide string a value of type 5 points at
};

struct ElementNode {
    int id = 0;
    bool has_value = false;
    ValueBox value;
    ElementNode* parent = nullptr;
    std::vector<ElementNode*> children;
};

std::set<ElementNode*>& nodes() {
    static std::set<ElementNode*> all;
    return all;
}
std::map<ValueBox*, std::unique_ptr<ValueBox>>& free_values() {
    static std::map<ValueBox*, std::unique_ptr<ValueBox>> all;
    return all;
}

ElementNode* node_of(OzmElement element) {
    auto* n = reinterpret_cast<ElementNode*>(element);
    return nodes().count(n) ? n : nullptr;
}
OzmElement handle(ElementNode* n) {
    return reinterpret_cast<OzmElement>(n);
}

ValueBox* value_of(OzmValue value) {
    auto* v = reinterpret_cast<ValueBox*>(value);
    if (free_values().count(v)) {
        return v;
    }
    for (ElementNode* n : nodes()) {
        if (&n->value == v) {
            return v;
        }
    }
    return nullptr;
}

void copy_value(ValueBox& to, const OzmValueData& data) {
    to.data = data;
    if (data.type == OZM_VALUE_WSTRING) {
        to.text = data.v.w ? std::u16string(data.v.w) : std::u16string();
        to.data.v.w = to.text.data();
    }
}

void free_tree(ElementNode* n) {
    for (ElementNode* child : n->children) {
        free_tree(child);
    }
    nodes().erase(n);
    delete n;
}

ElementNode* new_node(int id, ElementNode* parent) {
    auto* n = new ElementNode;
    n->id = id;
    n->parent = parent;
    nodes().insert(n);
    if (parent) {
        parent->children.push_back(n);
    }
    return n;
}

template <class F> int walk(ElementNode* tree, ElementNode* n, F& f) {
    for (ElementNode* child : n->children) {
        if (int status = f(tree, child)) {
            return status;
        }
        if (int status = walk(tree, child, f)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

// The first element of that id below the tree, or null.
ElementNode* find(ElementNode* tree, int id) {
    ElementNode* found = nullptr;
    auto f = [&](ElementNode*, ElementNode* n) {
        if (n->id == id) {
            found = n;
            return 1;
        }
        return 0;
    };
    walk(tree, tree, f);
    return found;
}

bool int_of(ElementNode* tree, int id, int& out) {
    ElementNode* n = find(tree, id);
    if (!n || !n->has_value || n->value.data.type != OZM_VALUE_INT) {
        return false;
    }
    out = n->value.data.v.i;
    return true;
}
bool double_of(ElementNode* tree, int id, double& out) {
    ElementNode* n = find(tree, id);
    if (!n || !n->has_value || n->value.data.type != OZM_VALUE_DOUBLE) {
        return false;
    }
    out = n->value.data.v.d;
    return true;
}
std::string text_of(ElementNode* tree, int id) {
    ElementNode* n = find(tree, id);
    return n && n->has_value && n->value.data.type == OZM_VALUE_WSTRING ? btk::u16::to_utf8(n->value.text)
                                                                        : std::string();
}
SelectionRecord* selection_of(ElementNode* tree, int id) {
    ElementNode* n = find(tree, id);
    if (!n || !n->has_value || n->value.data.type != OZM_VALUE_SELECTION) {
        return nullptr;
    }
    return session().selection(n->value.data.v.r);
}

// Element ids of the trees read here.
enum : int {
    e_feature_type = 387,
    e_feature_name = 1964,
    e_point_csys_ref = 3114,
    e_point_name = 3116,
    e_offset_x = 3117,
    e_offset_y = 3118,
    e_offset_z = 3119,
    e_origin_ref = 2136,
    e_axis1_ref = 2142,
    e_axis1_ref_opt = 3167,
    e_axis1_opt = 2143,
    e_axis1_flip = 3052,
    e_axis2_ref = 2144,
    e_axis2_ref_opt = 3168,
    e_axis2_opt = 2145,
    e_axis2_flip = 3053,
    e_axis_constraint_type = 2017,
    e_axis_constraint_ref = 2018,
};
constexpr int feat_datum_axis = 926;

// What a created datum point was made of, for its tree read back and set again.
struct PointDefinition {
    OzmModelitem csys{};
    std::string feature_name, point_name;
    double offsets[3] = {0, 0, 0};
    int point_id = 0;
};
std::map<std::pair<const Model*, int>, PointDefinition>& point_definitions() {
    static std::map<std::pair<const Model*, int>, PointDefinition> all;
    return all;
}

const Csys* csys_of(const OzmModelitem& item) {
    Model* m = model_of(item.owner);
    if (!m || item.type != OZM_TYPE_CSYS) {
        return nullptr;
    }
    for (const Csys& c : m->csys) {
        if (c.id == item.id) {
            return &c;
        }
    }
    return nullptr;
}

Vec3 offset_position(const Csys& c, const double* offsets) {
    return c.origin + normalized(c.x) * offsets[0] + normalized(c.y) * offsets[1] +
           normalized(c.z) * offsets[2];
}

int refuse(OzmErrorlist* errors, int element, int status) {
    if (errors && errors->error_count < 32) {
        errors->element_ids[errors->error_count++] = element;
    }
    return status;
}

// A datum axis through a cylinder or cone of the model (constraint type 1): the surface's axis.
int create_axis(Model& m, ElementNode* tree, OzmModelitem* feature, OzmErrorlist* errors) {
    int type = 0;
    if (!int_of(tree, e_axis_constraint_type, type) || type != 1) {
        return refuse(errors, e_axis_constraint_type, OZM_TK_BAD_INPUTS);
    }
    SelectionRecord* ref = selection_of(tree, e_axis_constraint_ref);
    const Surface* surface = ref && ref->item.type == OZM_TYPE_SURFACE && model_of(ref->item.owner) == &m
                                 ? m.surface(ref->item.id)
                                 : nullptr;
    if (!surface || (surface->type != SurfaceType::cylinder && surface->type != SurfaceType::cone)) {
        return refuse(errors, e_axis_constraint_ref, OZM_TK_BAD_INPUTS);
    }
    Feature f;
    f.id = next_item_id(m);
    f.type = feat_datum_axis;
    f.name = "A_" + std::to_string(f.id);
    Axis a;
    a.id = f.id + 1;
    a.name = f.name;
    a.feature = f.id;
    a.origin = surface->origin;
    a.direction = surface->axis;
    m.axes.push_back(a);
    m.create_feature(f);
    *feature = OzmModelitem{OZM_TYPE_FEATURE, f.id, handle_of(&m)};
    return OZM_TK_NO_ERROR;
}

int create_point(Model& m, ElementNode* tree, OzmModelitem* feature, OzmErrorlist* errors) {
    SelectionRecord* ref = selection_of(tree, e_point_csys_ref);
    const Csys* c = ref ? csys_of(ref->item) : nullptr;
    PointDefinition def;
    if (!c) {
        return refuse(errors, e_point_csys_ref, OZM_TK_BAD_INPUTS);
    }
    const int ids[3] = {e_offset_x, e_offset_y, e_offset_z};
    for (int i = 0; i < 3; ++i) {
        if (!double_of(tree, ids[i], def.offsets[i])) {
            return refuse(errors, ids[i], OZM_TK_BAD_INPUTS);
        }
    }
    def.csys = ref->item;
    def.feature_name = text_of(tree, e_feature_name);
    def.point_name = text_of(tree, e_point_name);
    Feature f;
    f.id = next_item_id(m);
    f.type = OZM_FEAT_DATUM_POINT;
    f.name = def.feature_name;
    Point p;
    p.id = f.id + 1;
    p.name = def.point_name;
    p.feature = f.id;
    p.position = offset_position(*c, def.offsets);
    def.point_id = p.id;
    m.points.push_back(p);
    m.create_feature(f);
    point_definitions()[{&m, f.id}] = def;
    *feature = OzmModelitem{OZM_TYPE_FEATURE, f.id, handle_of(&m)};
    return OZM_TK_NO_ERROR;
}

// The direction an axis reference gives: an axis, a straight edge, or an axis of a coordinate system
// (reference option 1 x, 2 y, 3 z).
bool direction_of(const SelectionRecord& ref, int option, Vec3& out) {
    Model* m = model_of(ref.item.owner);
    if (!m) {
        return false;
    }
    if (ref.item.type == OZM_TYPE_AXIS) {
        for (const Axis& a : m->axes) {
            if (a.id == ref.item.id) {
                out = a.direction;
                return true;
            }
        }
    } else if (ref.item.type == OZM_TYPE_EDGE) {
        for (const Edge& e : m->edges) {
            if (e.id == ref.item.id && e.type == EdgeType::line) {
                out = e.end - e.start;
                return true;
            }
        }
    } else if (const Csys* c = csys_of(ref.item); c && option >= 1 && option <= 3) {
        out = option == 1 ? c->x : option == 2 ? c->y : c->z;
        return true;
    }
    return false;
}

bool origin_of(const SelectionRecord& ref, Vec3& out) {
    Model* m = model_of(ref.item.owner);
    if (!m) {
        return false;
    }
    for (const Point& p : m->points) {
        if (ref.item.type == OZM_TYPE_POINT && p.id == ref.item.id) {
            out = p.position;
            return true;
        }
    }
    if (const Csys* c = csys_of(ref.item)) {
        out = c->origin;
        return true;
    }
    for (const Axis& a : m->axes) {
        if (ref.item.type == OZM_TYPE_AXIS && a.id == ref.item.id) {
            out = a.origin;
            return true;
        }
    }
    return false;
}

int create_csys(Model& m, ElementNode* tree, OzmModelitem* feature, OzmErrorlist* errors) {
    SelectionRecord* origin_ref = selection_of(tree, e_origin_ref);
    Csys c;
    if (!origin_ref || !origin_of(*origin_ref, c.origin)) {
        return refuse(errors, e_origin_ref, OZM_TK_BAD_INPUTS);
    }
    Vec3 axes[3] = {c.x, c.y, c.z};
    bool given[3] = {false, false, false};
    const int refs[2][4] = {{e_axis1_ref, e_axis1_ref_opt, e_axis1_opt, e_axis1_flip},
                            {e_axis2_ref, e_axis2_ref_opt, e_axis2_opt, e_axis2_flip}};
    for (const auto& r : refs) {
        SelectionRecord* ref = selection_of(tree, r[0]);
        if (!ref) {
            continue;
        }
        int ref_opt = 0, axis = 0, flip = 0;
        int_of(tree, r[1], ref_opt);
        int_of(tree, r[2], axis);
        int_of(tree, r[3], flip);
        Vec3 d;
        if (axis < 0 || axis > 2 || !direction_of(*ref, ref_opt, d)) {
            return refuse(errors, r[0], OZM_TK_BAD_INPUTS);
        }
        axes[axis] = normalized(flip ? d * -1 : d);
        given[axis] = true;
    }
    // The axis not given follows from the two that are.
    if (given[0] && given[1]) {
        axes[2] = normalized(cross(axes[0], axes[1]));
    } else if (given[0] && given[2]) {
        axes[1] = normalized(cross(axes[2], axes[0]));
    } else if (given[1] && given[2]) {
        axes[0] = normalized(cross(axes[1], axes[2]));
    }
    c.x = axes[0];
    c.y = axes[1];
    c.z = axes[2];
    Feature f;
    f.id = next_item_id(m);
    f.type = OZM_FEAT_CSYS;
    f.name = "CS" + std::to_string(f.id);
    c.id = f.id + 1;
    c.name = f.name;
    c.feature = f.id;
    m.csys.push_back(c);
    m.create_feature(f);
    *feature = OzmModelitem{OZM_TYPE_FEATURE, f.id, handle_of(&m)};
    return OZM_TK_NO_ERROR;
}

ElementNode* value_node(int id, ElementNode* parent, const OzmValueData& data) {
    ElementNode* n = new_node(id, parent);
    n->has_value = true;
    copy_value(n->value, data);
    return n;
}

// An element path: its steps, each an element id or an index.
struct PathBox {
    std::vector<OzmElempathItem> items;
};

std::map<PathBox*, std::unique_ptr<PathBox>>& paths() {
    static std::map<PathBox*, std::unique_ptr<PathBox>> all;
    return all;
}

PathBox* path_of(OzmElempath path) {
    auto* p = reinterpret_cast<PathBox*>(path);
    return paths().count(p) ? p : nullptr;
}

int set_typed(OzmElement element, const OzmValueData& data) {
    ElementNode* n = node_of(element);
    if (!n) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_value(n->value, data);
    n->has_value = true;
    return OZM_TK_NO_ERROR;
}

// The element's value when it is of that type, else null.
const OzmValueData* typed(OzmElement element, int type) {
    ElementNode* n = node_of(element);
    return n && n->has_value && n->value.data.type == type ? &n->value.data : nullptr;
}

// Why a typed read found nothing: no element, no value, or a value of another type.
int typed_error(OzmElement element) {
    ElementNode* n = node_of(element);
    return !n ? OZM_TK_BAD_INPUTS : !n->has_value ? OZM_TK_E_NOT_FOUND : OZM_TK_INVALID_TYPE;
}

template <class Has> int property(OzmElement element, OzmBoolean* out, Has has) {
    ElementNode* n = node_of(element);
    if (!n || !out) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = has(*n) ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmElementAlloc_v(int, int id, OzmElement* element) {
    if (!element) {
        return OZM_TK_BAD_INPUTS;
    }
    *element = handle(new_node(id, nullptr));
    return OZM_TK_NO_ERROR;
}

int OzmElementFree_v(int, OzmElement* element) {
    ElementNode* n = element ? node_of(*element) : nullptr;
    if (!n) {
        return OZM_TK_BAD_INPUTS;
    }
    if (n->parent) {
        auto& siblings = n->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), n), siblings.end());
    }
    free_tree(n);
    *element = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmElementIdGet_v(int, OzmElement element, int* id) {
    ElementNode* n = node_of(element);
    if (!n || !id) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = n->id;
    return OZM_TK_NO_ERROR;
}

int OzmElementValueGet_v(int, OzmElement element, OzmValue* value) {
    ElementNode* n = node_of(element);
    if (!n || !value) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!n->has_value) {
        return OZM_TK_E_NOT_FOUND;
    }
    *value = reinterpret_cast<OzmValue>(&n->value);
    return OZM_TK_NO_ERROR;
}

int OzmElementValueSet_v(int, OzmElement element, OzmValue value) {
    ElementNode* n = node_of(element);
    ValueBox* v = value_of(value);
    if (!n || !v) {
        return OZM_TK_BAD_INPUTS;
    }
    if (v != &n->value) {
        copy_value(n->value, v->data);
    }
    n->has_value = true;
    return OZM_TK_NO_ERROR;
}

int OzmValueAlloc_v(int, OzmValue* value) {
    if (!value) {
        return OZM_TK_BAD_INPUTS;
    }
    auto box = std::make_unique<ValueBox>();
    ValueBox* raw = box.get();
    free_values()[raw] = std::move(box);
    *value = reinterpret_cast<OzmValue>(raw);
    return OZM_TK_NO_ERROR;
}

int OzmValueDataGet_v(int, OzmValue value, OzmValueData* data) {
    ValueBox* v = value_of(value);
    if (!v || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    *data = v->data;
    return OZM_TK_NO_ERROR;
}

int OzmValueDataSet_v(int, OzmValue value, const OzmValueData* data) {
    ValueBox* v = value_of(value);
    if (!v || !data ||
        (data->type != OZM_VALUE_INT && data->type != OZM_VALUE_DOUBLE && data->type != OZM_VALUE_WSTRING &&
         data->type != OZM_VALUE_SELECTION)) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_value(*v, *data);
    return OZM_TK_NO_ERROR;
}

int OzmElempathAlloc_v(int, OzmElempath* path) {
    if (!path) {
        return OZM_TK_BAD_INPUTS;
    }
    auto box = std::make_unique<PathBox>();
    *path = reinterpret_cast<OzmElempath>(box.get());
    paths()[box.get()] = std::move(box);
    return OZM_TK_NO_ERROR;
}

int OzmElempathFree_v(int, OzmElempath* path) {
    if (!path || !path_of(*path)) {
        return OZM_TK_BAD_INPUTS;
    }
    paths().erase(path_of(*path));
    *path = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmElempathDataSet_v(int, OzmElempath path, const OzmElempathItem* items, int count) {
    PathBox* p = path_of(path);
    if (!p || count < 0 || (count > 0 && !items)) {
        return OZM_TK_BAD_INPUTS;
    }
    p->items.assign(items, items + count);
    return OZM_TK_NO_ERROR;
}

int OzmElempathSizeGet_v(int, OzmElempath path, int* size) {
    PathBox* p = path_of(path);
    if (!p || !size) {
        return OZM_TK_BAD_INPUTS;
    }
    *size = static_cast<int>(p->items.size());
    return OZM_TK_NO_ERROR;
}

int OzmElempathCopy_v(int, OzmElempath from, OzmElempath to) {
    PathBox* source = path_of(from);
    PathBox* target = path_of(to);
    if (!source || !target) {
        return OZM_TK_BAD_INPUTS;
    }
    target->items = source->items;
    return OZM_TK_NO_ERROR;
}

// An id steps to the first child of that id, an index to that child.
int OzmElemtreeElementGet_v(int, OzmElement tree, OzmElempath path, OzmElement* element) {
    ElementNode* at = node_of(tree);
    PathBox* p = path_of(path);
    if (!at || !p || !element) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const OzmElempathItem& item : p->items) {
        ElementNode* next = nullptr;
        if (item.type == OZM_ELEM_PATH_ITEM_TYPE_INDEX) {
            if (item.value >= 0 && static_cast<std::size_t>(item.value) < at->children.size()) {
                next = at->children[static_cast<std::size_t>(item.value)];
            }
        } else {
            for (ElementNode* child : at->children) {
                if (child->id == item.value) {
                    next = child;
                    break;
                }
            }
        }
        if (!next) {
            return OZM_TK_E_NOT_FOUND;
        }
        at = next;
    }
    *element = handle(at);
    return OZM_TK_NO_ERROR;
}

int OzmElementValuetypeGet_v(int, OzmElement element, int* type) {
    ElementNode* n = node_of(element);
    if (!n || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!n->has_value) {
        return OZM_TK_E_NOT_FOUND;
    }
    *type = n->value.data.type;
    return OZM_TK_NO_ERROR;
}

int OzmElementIntegerSet_v(int, OzmElement element, int value) {
    OzmValueData data{};
    data.type = OZM_VALUE_INT;
    data.v.i = value;
    return set_typed(element, data);
}

int OzmElementDoubleSet_v(int, OzmElement element, double value) {
    OzmValueData data{};
    data.type = OZM_VALUE_DOUBLE;
    data.v.d = value;
    return set_typed(element, data);
}

int OzmElementWstringSet_v(int, OzmElement element, const char16_t* value) {
    if (!value) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmValueData data{};
    data.type = OZM_VALUE_WSTRING;
    data.v.w = const_cast<char16_t*>(value);
    return set_typed(element, data);
}

int OzmElementIntegerGet_v(int, OzmElement element, int* value) {
    const OzmValueData* data = typed(element, OZM_VALUE_INT);
    if (!data || !value) {
        return data ? OZM_TK_BAD_INPUTS : typed_error(element);
    }
    *value = data->v.i;
    return OZM_TK_NO_ERROR;
}

int OzmElementDoubleGet_v(int, OzmElement element, double* value) {
    const OzmValueData* data = typed(element, OZM_VALUE_DOUBLE);
    if (!data || !value) {
        return data ? OZM_TK_BAD_INPUTS : typed_error(element);
    }
    *value = data->v.d;
    return OZM_TK_NO_ERROR;
}

// A copy from malloc, given back through OzmWstringFree.
int OzmElementWstringGet_v(int, OzmElement element, char16_t** value) {
    const OzmValueData* data = typed(element, OZM_VALUE_WSTRING);
    if (!data || !value) {
        return data ? OZM_TK_BAD_INPUTS : typed_error(element);
    }
    *value = btk::u16::malloc_copy(data->v.w ? std::u16string_view(data->v.w) : std::u16string_view());
    return OZM_TK_NO_ERROR;
}

// Elements here are single-valued and no element is an array; an element with children is compound.
int OzmElementIsArray_v(int, OzmElement element, OzmBoolean* is_array) {
    return property(element, is_array, [](const ElementNode&) { return false; });
}

int OzmElementIsCompound_v(int, OzmElement element, OzmBoolean* is_compound) {
    return property(element, is_compound, [](const ElementNode& n) { return !n.children.empty(); });
}

int OzmElementIsMultival_v(int, OzmElement element, OzmBoolean* is_multivalued) {
    return property(element, is_multivalued, [](const ElementNode&) { return false; });
}

// A host array of the element's children, in order.
int OzmElementChildrenGet_v(int, OzmElement element, OzmElement** children) {
    ElementNode* n = node_of(element);
    if (!n || !children) {
        return OZM_TK_BAD_INPUTS;
    }
    void* array = nullptr;
    if (int status = arrays::alloc(0, sizeof(OzmElement), 1, &array)) {
        return status;
    }
    for (ElementNode* child : n->children) {
        OzmElement h = handle(child);
        arrays::add(&array, -1, 1, &h);
    }
    *children = static_cast<OzmElement*>(array);
    return OZM_TK_NO_ERROR;
}

// Only adding below the parent itself is offered (no path); a child that has a parent is refused.
int OzmElemtreeElementAdd_v(int, OzmElement parent, OzmElempath path, OzmElement child) {
    ElementNode* p = node_of(parent);
    ElementNode* c = node_of(child);
    if (!p || !c || path || c->parent || p == c) {
        return OZM_TK_BAD_INPUTS;
    }
    c->parent = p;
    p->children.push_back(c);
    return OZM_TK_NO_ERROR;
}

// The tree's root and every element below it, parents before their children; the filter's non-zero
// answer skips an element (its children are still visited).
int OzmElemtreeElementVisit_v(int, OzmElement tree, OzmElempath path, OzmElemtreeVisitFilter filter,
                              OzmElemtreeVisitAction action, void* data) {
    ElementNode* t = node_of(tree);
    if (!t || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    auto f = [&](ElementNode* root, ElementNode* n) {
        if (filter && filter(handle(root), handle(n), path, data) != 0) {
            return 0;
        }
        return action(handle(root), handle(n), path, data);
    };
    if (int status = f(t, t)) {
        return status;
    }
    return walk(t, t, f);
}

int OzmFeatureCreate_v(int, OzmSelection model, OzmElement tree, const int*, int, OzmModelitem* feature,
                       OzmErrorlist* errors) {
    SelectionRecord* s = session().selection(model);
    ElementNode* t = node_of(tree);
    Model* m = s ? model_of(s->item.owner) : nullptr;
    if (!m || !t || !feature || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    if (errors) {
        *errors = OzmErrorlist{};
    }
    int type = 0;
    if (!int_of(t, e_feature_type, type)) {
        return refuse(errors, e_feature_type, OZM_TK_BAD_INPUTS);
    }
    switch (type) {
    case OZM_FEAT_DATUM_POINT:
        return create_point(*m, t, feature, errors);
    case OZM_FEAT_CSYS:
        return create_csys(*m, t, feature, errors);
    case feat_datum_axis:
        return create_axis(*m, t, feature, errors);
    default:
        return refuse(errors, e_feature_type, OZM_TK_NOT_IMPLEMENTED);
    }
}

int OzmFeatureElemtreeCreate_v(int, const OzmModelitem* feature, OzmElement* tree) {
    Model* m = feature ? model_of(feature->owner) : nullptr;
    if (!m || !tree) {
        return OZM_TK_BAD_INPUTS;
    }
    auto found = point_definitions().find({m, feature->id});
    if (found == point_definitions().end()) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    const PointDefinition& def = found->second;
    ElementNode* root = new_node(386, nullptr);
    OzmValueData v{};
    v.type = OZM_VALUE_INT;
    v.v.i = OZM_FEAT_DATUM_POINT;
    value_node(e_feature_type, root, v);
    SelectionRecord ref;
    ref.item = def.csys;
    v.type = OZM_VALUE_SELECTION;
    v.v.r = session().add_selection(ref);
    value_node(e_point_csys_ref, root, v);
    ElementNode* point = new_node(3120, new_node(3121, root));
    const int ids[3] = {e_offset_x, e_offset_y, e_offset_z};
    for (int i = 0; i < 3; ++i) {
        v.type = OZM_VALUE_DOUBLE;
        v.v.d = def.offsets[i];
        value_node(ids[i], point, v);
    }
    *tree = handle(root);
    return OZM_TK_NO_ERROR;
}

// Redefines a created datum point with the offsets of the tree.
int OzmFeatureElemtreeSet_v(int, const OzmAsmcomppath*, const OzmModelitem* feature, OzmElement tree,
                            OzmErrorlist* errors) {
    Model* m = feature ? model_of(feature->owner) : nullptr;
    ElementNode* t = node_of(tree);
    if (!m || !t) {
        return OZM_TK_BAD_INPUTS;
    }
    auto found = point_definitions().find({m, feature->id});
    if (found == point_definitions().end()) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    PointDefinition& def = found->second;
    const int ids[3] = {e_offset_x, e_offset_y, e_offset_z};
    double offsets[3];
    for (int i = 0; i < 3; ++i) {
        if (!double_of(t, ids[i], offsets[i])) {
            return refuse(errors, ids[i], OZM_TK_BAD_INPUTS);
        }
    }
    const Csys* c = csys_of(def.csys);
    if (!c) {
        return refuse(errors, e_point_csys_ref, OZM_TK_E_NOT_FOUND);
    }
    std::copy(offsets, offsets + 3, def.offsets);
    for (Point& p : m->points) {
        if (p.id == def.point_id) {
            p.position = offset_position(*c, def.offsets);
        }
    }
    m->touch();
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
