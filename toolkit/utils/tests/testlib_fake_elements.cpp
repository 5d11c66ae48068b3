/*
 * Plays the host's side of the element tree calls in memory, so that code using them runs without
 * the host. An element handle is simply the address of a FakeElement: trees grow through the
 * alloc, set and add calls, are read by path or by visit, and die with the free of their root.
 * Feature trees are handed out as copies. Display lists, windows, drawn texts, free counts and
 * redefinitions land in the one object behind fake_elements(), which tests fill beforehand and
 * read afterwards. Nothing here resets that object, so its counts carry over from one test to the
 * next.
 */
#include "toolkit/utils/tests/testlib_fake_elements.h"

#include <cstdio>

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <algorithm>
#include <cstring>
#include <deque>

FakeElements& fake_elements() {
    static FakeElements elements;
    return elements;
}

namespace {

// The object behind an OzmElempath handle. It lives on the heap between OzmElempathAlloc and
// OzmElempathFree, or on the stack while a visit runs.
struct FakePath {
    std::vector<OzmElempathItem> items;
};

// A deque keeps the address of each entry when another is pushed at the back, and those addresses
// are the reference handles given out. A vector would move its entries as it grows and leave
// earlier handles dangling.
std::deque<FakeReference>& references() {
    static std::deque<FakeReference> all;
    return all;
}

OzmElement handle(FakeElement* element) {
    return reinterpret_cast<OzmElement>(element);
}

FakePath* path_of(OzmElempath path) {
    return reinterpret_cast<FakePath*>(path);
}

// Deletes the children before the element that lists them. The parent's list is not touched, so a
// caller freeing part of a tree has to unlink it first, as OzmElementFree does.
void free_tree(FakeElement* element) {
    for (FakeElement* child : element->children) {
        free_tree(child);
    }
    delete element;
}

FakeElement* copy_tree(const FakeElement* element, FakeElement* parent) {
    auto* copy = new FakeElement(*element);
    copy->parent = parent;
    // The copy constructor also copied the child pointers, which still name the source's nodes.
    // Without this clear the two trees would share children and each would delete them. Handles
    // such as `p`, `c` and `reference` remain shared between the trees.
    copy->children.clear();
    for (const FakeElement* child : element->children) {
        copy->children.push_back(copy_tree(child, copy));
    }
    return copy;
}

// The elements below `element`, parents first, each with the path that leads to it.
template <class Visit> int walk(FakeElement* element, std::vector<OzmElempathItem>& path, Visit& visit) {
    // The loop runs over the live child list, so a visit must not add or free direct children of
    // this element. It may change the children of the element it is given, because their walk
    // starts only afterwards.
    for (FakeElement* child : element->children) {
        path.push_back({OZM_ELEM_PATH_ITEM_TYPE_ID, child->id});
        int status = visit(child, path);
        if (status == 0) {
            status = walk(child, path, visit);
        }
        // Popped before the status is looked at, so the path is back to its state on entry even
        // when the walk stops early. For 447 with a child 458 the visits see {447}, then {447,
        // 458}.
        path.pop_back();
        if (status != 0) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

// Stores the value and the type tag together, since get_value trusts the tag. Fields of other
// types keep their old content: after an integer 5 and then a double 2.5, `i` is still 5 but an
// integer read gets OZM_TK_INVALID_TYPE.
template <class T> int set_value(OzmElement element, int type, T FakeElement::*field, T value) {
    FakeElement* e = fake_element(element);
    if (!e) {
        return OZM_TK_BAD_INPUTS;
    }
    e->type = type;
    e->*field = value;
    return OZM_TK_NO_ERROR;
}

// Null input is refused before the type is compared, and the output is written only when both
// checks pass, so on failure the caller's variable keeps its content.
template <class T> int get_value(OzmElement element, int type, T FakeElement::*field, T* value) {
    FakeElement* e = fake_element(element);
    if (!e || !value) {
        return OZM_TK_BAD_INPUTS;
    }
    if (e->type != type) {
        return OZM_TK_INVALID_TYPE;
    }
    *value = e->*field;
    return OZM_TK_NO_ERROR;
}

int flag(OzmElement element, bool FakeElement::*field, OzmBoolean* value) {
    FakeElement* e = fake_element(element);
    if (!e || !value) {
        return OZM_TK_BAD_INPUTS;
    }
    *value = e->*field ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

} // namespace

// A null handle becomes a null pointer, which is what the null checks in the calls below rely on.
FakeElement* fake_element(OzmElement element) {
    return reinterpret_cast<FakeElement*>(element);
}

// Each call makes a new record, so two references to the same selection are different handles. The
// records are never removed.
OzmReference fake_reference(OzmSelection selection) {
    references().push_back({selection});
    return reinterpret_cast<OzmReference>(&references().back());
}

extern "C" int OzmElementAlloc(int id, OzmElement* element) {
    auto* e = new FakeElement;
    e->id = id;
    *element = handle(e);
    return OZM_TK_NO_ERROR;
}

// Frees the whole subtree, so handles to elements below this one become invalid too.
extern "C" int OzmElementFree(OzmElement* element) {
    FakeElement* e = fake_element(*element);
    if (!e) {
        return OZM_TK_BAD_INPUTS;
    }
    // An element still in a tree is taken out of its parent's list first; otherwise a later walk
    // or free of the parent would reach deleted memory.
    if (e->parent) {
        auto& siblings = e->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), e), siblings.end());
    }
    free_tree(e);
    *element = nullptr;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementIdGet(OzmElement element, int* id) {
    FakeElement* e = fake_element(element);
    if (!e) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = e->id;
    return OZM_TK_NO_ERROR;
}

// A null element and one without a value give the same answer here, unlike the id read, which
// reports bad inputs for null.
extern "C" int OzmElementValuetypeGet(OzmElement element, int* type) {
    FakeElement* e = fake_element(element);
    if (!e || e->type == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *type = e->type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementIntegerSet(OzmElement element, int value) {
    return set_value(element, OZM_VALUE_INT, &FakeElement::i, value);
}
extern "C" int OzmElementDoubleSet(OzmElement element, double value) {
    return set_value(element, OZM_VALUE_DOUBLE, &FakeElement::d, value);
}
extern "C" int OzmElementSpecialvalueSet(OzmElement element, void* value) {
    return set_value(element, OZM_VALUE_POINTER, &FakeElement::p, value);
}
extern "C" int OzmElementStringSet(OzmElement element, const char* value) {
    // The characters are copied into the element, so the caller's buffer may go away afterwards.
    // The pointer must not be null, because a std::string can't be built from one.
    return set_value(element, OZM_VALUE_STRING, &FakeElement::s, std::string(value));
}
extern "C" int OzmElementWstringSet(OzmElement element, const char16_t* value) {
    return set_value(element, OZM_VALUE_WSTRING, &FakeElement::w, std::u16string(value));
}
extern "C" int OzmElementReferenceSet(OzmElement element, OzmReference reference) {
    return set_value(element, OZM_VALUE_SELECTION, &FakeElement::reference, reference);
}
extern "C" int OzmElementBooleanSet(OzmElement element, OzmBoolean value) {
    // Booleans share the field `i` with integers, and only the type tag tells them apart. The
    // template takes one type for field and value, so this compiles only while OzmBoolean is int.
    return set_value(element, OZM_VALUE_BOOLEAN, &FakeElement::i, value);
}
extern "C" int OzmElementCollectionSet(OzmElement element, OzmCollection collection) {
    return set_value(element, OZM_VALUE_COLLECTION, &FakeElement::c, collection);
}
extern "C" int OzmElementTransformSet(OzmElement element, OzmMatrix matrix) {
    FakeElement* e = fake_element(element);
    e->type = OZM_VALUE_TRANSFORM;
    // An array can't be assigned, so set_value doesn't fit here. The size comes from the field
    // because `matrix` is only a pointer inside the function.
    std::memcpy(e->t, matrix, sizeof(e->t));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementIntegerGet(OzmElement element, int* value) {
    return get_value(element, OZM_VALUE_INT, &FakeElement::i, value);
}
extern "C" int OzmElementDoubleGet(OzmElement element, double* value) {
    return get_value(element, OZM_VALUE_DOUBLE, &FakeElement::d, value);
}
extern "C" int OzmElementSpecialvalueGet(OzmElement element, void** value) {
    return get_value(element, OZM_VALUE_POINTER, &FakeElement::p, value);
}
extern "C" int OzmElementBooleanGet(OzmElement element, OzmBoolean* value) {
    return get_value(element, OZM_VALUE_BOOLEAN, &FakeElement::i, value);
}
extern "C" int OzmElementCollectionGet(OzmElement element, OzmCollection* collection) {
    // The collection elements answer whatever type they report.
    FakeElement* e = fake_element(element);
    *collection = e->c;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElementReferenceGet(OzmElement element, OzmReference* reference) {
    FakeElement* e = fake_element(element);
    // Goes by the handle alone and not by the type tag, so an element given a null reference
    // answers as not found.
    if (!e || !e->reference) {
        return OZM_TK_E_NOT_FOUND;
    }
    *reference = e->reference;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElementStringGet(OzmElement element, char** value) {
    FakeElement* e = fake_element(element);
    if (e->type != OZM_VALUE_STRING) {
        return OZM_TK_INVALID_TYPE;
    }
    // The toolkit's string free gives the block back to the runtime's memory manager.
    *value = static_cast<char*>(getmem(static_cast<int32_t>(e->s.size() + 1)));
    // The extra byte carries the terminating zero: "abc" takes 4 bytes. The caller owns the block,
    // and the element keeps its own text.
    std::memcpy(*value, e->s.c_str(), e->s.size() + 1);
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElementWstringGet(OzmElement element, char16_t** value) {
    FakeElement* e = fake_element(element);
    if (e->type != OZM_VALUE_WSTRING) {
        return OZM_TK_INVALID_TYPE;
    }
    *value = static_cast<char16_t*>(getmem(static_cast<int32_t>((e->w.size() + 1) * sizeof(char16_t))));
    // Sizes count characters, so both the block and the copy are scaled by the character size: two
    // characters and the terminator make 3 * sizeof(char16_t) bytes.
    std::memcpy(*value, e->w.c_str(), (e->w.size() + 1) * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElementTransformGet(OzmElement element, OzmMatrix matrix) {
    FakeElement* e = fake_element(element);
    // A wrong type is reported as bad inputs here, not as OZM_TK_INVALID_TYPE as in the other
    // typed reads.
    if (e->type != OZM_VALUE_TRANSFORM || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(matrix, e->t, sizeof(e->t));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementIsArray(OzmElement element, OzmBoolean* value) {
    return flag(element, &FakeElement::is_array, value);
}
extern "C" int OzmElementIsCompound(OzmElement element, OzmBoolean* value) {
    return flag(element, &FakeElement::compound, value);
}
extern "C" int OzmElementIsMultival(OzmElement element, OzmBoolean* value) {
    return flag(element, &FakeElement::multivalued, value);
}

extern "C" int OzmElementReferencesGet(OzmElement element, OzmReference** out) {
    FakeElement* e = fake_element(element);
    OzmArray array = nullptr;
    OzmArrayAlloc(0, sizeof(OzmReference), 1, &array);
    for (OzmReference reference : e->references) {
        // The array is passed by address, so the call can replace it as it grows. For that reason
        // `*out` is set only after the loop.
        OzmArrayObjectAdd(&array, -1, 1, &reference);
    }
    *out = static_cast<OzmReference*>(array);
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElementReferencesSet(OzmElement element, OzmReference* references) {
    FakeElement* e = fake_element(element);
    // Starting from 0 means that a size call which leaves the count alone makes the assign below
    // empty the list. The type tag and the multivalued flag are not changed by this call.
    int count = 0;
    OzmArraySizeGet(references, &count);
    e->references.assign(references, references + count);
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmReferencearrayFree(OzmReference* references) {
    OzmArray array = references;
    return OzmArrayFree(&array);
}
// Only counted: the record stays in the deque, so the handle can still be read after its free and
// a test can compare the count.
extern "C" int OzmReferenceFree(OzmReference) {
    ++fake_elements().freed_references;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmCollectionFree(OzmCollection* collection) {
    // Counted even when the handle is already null, unlike OzmSelectionFree, which counts only
    // non-null selections.
    ++fake_elements().freed_collections;
    *collection = nullptr;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmSelectionToReference(OzmSelection selection, OzmReference* reference) {
    *reference = fake_reference(selection);
    return OZM_TK_NO_ERROR;
}
// The handle must come from fake_reference, since it is read as a FakeReference without a check.
extern "C" int OzmReferenceToSelection(OzmReference reference, OzmSelection* selection) {
    *selection = reinterpret_cast<FakeReference*>(reference)->selection;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmSelectionFree(OzmSelection* selection) {
    if (*selection != nullptr) {
        ++fake_elements().freed_selections;
    }
    *selection = nullptr;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElempathAlloc(OzmElempath* path) {
    *path = reinterpret_cast<OzmElempath>(new FakePath);
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElempathFree(OzmElempath* path) {
    // Deleting null does nothing, so freeing a path a second time through the same, now null,
    // variable is harmless.
    delete path_of(*path);
    *path = nullptr;
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElempathDataSet(OzmElempath path, const OzmElempathItem* items, int count) {
    path_of(path)->items.assign(items, items + count);
    return OZM_TK_NO_ERROR;
}
extern "C" int OzmElempathCopy(OzmElempath from, OzmElempath to) {
    if (!from || !to) {
        return OZM_TK_BAD_INPUTS;
    }
    path_of(to)->items = path_of(from)->items;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElemtreeElementGet(OzmElement tree, OzmElempath path, OzmElement* element) {
    // The walk starts at the tree itself, so an empty path answers with the tree. When a step
    // fails, the output is left unwritten.
    FakeElement* at = fake_element(tree);
    // An id steps to the child of that id, an index to that child of an array.
    for (const OzmElempathItem& item : path_of(path)->items) {
        if (item.type == OZM_ELEM_PATH_ITEM_TYPE_INDEX) {
            // The sign is tested before the cast, as a negative index would turn into a huge
            // unsigned one. With three children, 2 is the last valid index and 3 is not found.
            if (item.value < 0 || static_cast<size_t>(item.value) >= at->children.size()) {
                return OZM_TK_E_NOT_FOUND;
            }
            at = at->children[static_cast<size_t>(item.value)];
            continue;
        }
        // Takes the first child with the id. Entries of an array that share one id can therefore
        // be told apart only by index steps.
        auto found = std::find_if(at->children.begin(), at->children.end(),
                                  [&](const FakeElement* child) { return child->id == item.value; });
        if (found == at->children.end()) {
            return OZM_TK_E_NOT_FOUND;
        }
        at = *found;
    }
    *element = handle(at);
    return OZM_TK_NO_ERROR;
}

// Below the parent itself without a path; with a path, in place of the element the path leads to.
extern "C" int OzmElemtreeElementAdd(OzmElement parent, OzmElempath path, OzmElement child) {
    FakeElement* p = fake_element(parent);
    FakeElement* c = fake_element(child);
    // With a path nothing is attached: the call succeeds only if the path already leads to this
    // very child.
    if (path) {
        OzmElement there = nullptr;
        return OzmElemtreeElementGet(parent, path, &there) == 0 && fake_element(there) == c
                   ? OZM_TK_NO_ERROR
                   : OZM_TK_BAD_INPUTS;
    }
    // Both links are needed: the parent link lets OzmElementFree unlink the child, and the child
    // list carries walks, copies and frees. From here on, freeing the parent also deletes the
    // child.
    c->parent = p;
    p->children.push_back(c);
    return OZM_TK_NO_ERROR;
}

// The tree itself first (an empty path), then every element below it, parents first.
extern "C" int OzmElemtreeElementVisit(OzmElement tree, OzmElempath, OzmElemtreeVisitFilter filter,
                                       OzmElemtreeVisitAction action, void* data) {
    FakeElement* root = fake_element(tree);
    std::vector<OzmElempathItem> items;
    auto visit = [&](FakeElement* element, const std::vector<OzmElempathItem>& at) {
        // The path object lives only for this one callback. An action that wants to keep the path
        // has to copy it with OzmElempathCopy.
        FakePath path{at};
        const OzmElempath handle_of_path = reinterpret_cast<OzmElempath>(&path);
        // A filtered element only skips its own action. Returning 0 lets the walk go on into its
        // children.
        if (filter && filter(tree, handle(element), handle_of_path, data) != 0) {
            return 0;
        }
        return action(tree, handle(element), handle_of_path, data);
    };
    // A non-zero status from the root's action ends the visit before any child is seen, and the
    // caller gets that status.
    if (const int status = visit(root, items)) {
        return status;
    }
    return walk(root, items, visit);
}

extern "C" int OzmElempathSizeGet(OzmElempath path, int* size) {
    *size = static_cast<int>(path_of(path)->items.size());
    return OZM_TK_NO_ERROR;
}

namespace {

// Copies a list into an array made by OzmArrayAlloc, the form in which callers expect lists from
// the host. The array belongs to the caller; the objects its handles name do not.
template <class T> T* host_array(const std::vector<T>& items) {
    OzmArray array = nullptr;
    OzmArrayAlloc(0, sizeof(T), 1, &array);
    for (T item : items) {
        OzmArrayObjectAdd(&array, -1, 1, &item);
    }
    return static_cast<T*>(array);
}

std::vector<OzmElement> children_of(OzmElement element) {
    std::vector<OzmElement> children;
    for (FakeElement* child : fake_element(element)->children) {
        children.push_back(handle(child));
    }
    return children;
}

} // namespace

extern "C" int OzmElementChildrenGet(OzmElement element, OzmElement** children) {
    *children = host_array(children_of(element));
    return OZM_TK_NO_ERROR;
}

// Array entries and children are the same list, and `is_array` is not checked, so this answers for
// a compound as well.
extern "C" int OzmElementArrayGet(OzmElement element, OzmElement** entries) {
    *entries = host_array(children_of(element));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementArrayCount(OzmElement element, int* count) {
    *count = static_cast<int>(fake_element(element)->children.size());
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmElementValuesGet(OzmElement element, OzmValue** values) {
    std::vector<OzmValue> handles;
    // The loop variable has to be a reference: the handles are addresses of the element's own
    // records, and those of a copy would dangle. They hold until `values` changes or the element
    // is freed.
    for (OzmValueData& value : fake_element(element)->values) {
        handles.push_back(reinterpret_cast<OzmValue>(&value));
    }
    *values = host_array(handles);
    return OZM_TK_NO_ERROR;
}

// A single value as a value record of the element's typed value.
extern "C" int OzmElementValueGet(OzmElement element, OzmValue* value) {
    FakeElement* e = fake_element(element);
    // The record is part of the element, so its handle outlives this call, but the next value read
    // of the same element overwrites it.
    e->current = {};
    e->current.type = e->type;
    switch (e->type) {
    case OZM_VALUE_INT:
        e->current.v.i = e->i;
        break;
    case OZM_VALUE_DOUBLE:
        e->current.v.d = e->d;
        break;
    case OZM_VALUE_WSTRING:
        // Points into the element's own string without a copy, so setting a new wide string can
        // make the pointer in an older record invalid.
        e->current.v.w = e->w.data();
        break;
    case 0:
        return OZM_TK_E_NOT_FOUND;
    // For the remaining types the record carries the type tag but no value from the element.
    default:
        break;
    }
    *value = reinterpret_cast<OzmValue>(&e->current);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmValueDataGet(OzmValue value, OzmValueData* data) {
    *data = *reinterpret_cast<const OzmValueData*>(value);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmInfoWindowDisplay(const char16_t* file) {
    fake_elements().shown_files.emplace_back(file);
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidMdlnameCreate(const char16_t*, OzmMdlType, OzmMdl* model) {
    // Its address serves only as a non-null model handle. Every call returns the same one,
    // whatever the name and type.
    static int solid = 0;
    *model = reinterpret_cast<OzmMdl>(&solid);
    return OZM_TK_NO_ERROR;
}

// Always answers that there is no such model, as does the retrieve below, so code under test takes
// its path for a missing model.
extern "C" int OzmMdlnameInit(const char16_t*, OzmMdlType, OzmMdl*) {
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmMdlnameRetrieve(const char16_t*, OzmMdlType, OzmMdl*) {
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmWindowCurrentGet(int* window) {
    *window = fake_elements().current_window;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmWindowCurrentSet(int window) {
    // Windows are numbered from 1 up to the last one created. At the start only 1 is accepted;
    // after one create, 1 and 2 are.
    if (window < 1 || window > fake_elements().windows) {
        return OZM_TK_BAD_INPUTS;
    }
    fake_elements().current_window = window;
    return OZM_TK_NO_ERROR;
}

// The new window does not become the current one. A caller has to pass the number to
// OzmWindowCurrentSet before OzmWindowRefresh accepts it.
extern "C" int OzmObjectwindowMdlnameCreate(const char16_t*, OzmMdlType, int* window) {
    *window = ++fake_elements().windows;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidDisplay(OzmMdl model) {
    return model != nullptr ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

extern "C" int OzmViewMatrixGet(OzmMdl, OzmView, OzmMatrix matrix) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            matrix[r][c] = r == c ? 1.0 : 0.0;
        }
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmWindowRefresh(int window) {
    return window == fake_elements().current_window ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

extern "C" int OzmTextAttributesCurrentGet(OzmTextAttributes* attributes) {
    *attributes = {15.0, 0.75, 0.0, 0.0};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmGraphicsTextDisplay(OzmPoint3d point, const char16_t* text, const OzmTextAttributes*) {
    char where[64];
    // %g drops trailing zeros, so a text "A" at 1.5, 2.0 is recorded as "1.5,2 A". The third
    // coordinate is left out.
    std::snprintf(where, sizeof where, "%g,%g ", point[0], point[1]);
    fake_elements().drawn.push_back(where +
                                    std::string(text, text + std::char_traits<char16_t>::length(text)));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmDisplist2dCreate(int id, OzmMatrix, OzmDisplistCallback callback, void* first, void* second,
                                   void* third, void* fourth) {
    // Creating only stores the callback with its four arguments, replacing an earlier list of the
    // same id. It runs each time the list is displayed.
    fake_elements().displists[id] = {callback, {first, second, third, fourth}};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmDisplist2dDisplay(int id, OzmMatrix) {
    const auto found = fake_elements().displists.find(id);
    if (found == fake_elements().displists.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    void* const* a = found->second.arguments;
    return found->second.callback(a[0], a[1], a[2], a[3]);
}

extern "C" int OzmDisplist2dDelete(int id) {
    return fake_elements().displists.erase(id) != 0 ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

// The caller gets a deep copy without a parent and owns it, so changing or freeing it leaves the
// registered tree as it was for the next extract.
extern "C" int OzmFeatureElemtreeExtract(const OzmModelitem* feature, const OzmAsmcomppath*, int,
                                         OzmElement* tree) {
    const auto found = fake_elements().feature_trees.find(feature->id);
    if (found == fake_elements().feature_trees.end()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *tree = handle(copy_tree(fake_element(found->second), nullptr));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmFeatureWithoptionsRedefine(const OzmAsmcomppath*, const OzmModelitem* feature,
                                             OzmElement tree, OzmArray options, int, OzmErrorlist*) {
    const OzmElempathItem items[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, 447}, {OZM_ELEM_PATH_ITEM_TYPE_ID, 458}};
    FakePath path{{items[0], items[1]}};
    OzmElement sketcher = nullptr;
    void* value = nullptr;
    // If the tree has no element at 447 / 458, the redefinition is still recorded, with a null
    // value. The pointer is read without looking at the element's type.
    if (OzmElemtreeElementGet(tree, reinterpret_cast<OzmElempath>(&path), &sketcher) == 0) {
        value = fake_element(sketcher)->p;
    }
    int count = 0;
    OzmArraySizeGet(options, &count);
    fake_elements().redefinitions.push_back({feature->id, value, count});
    return OZM_TK_NO_ERROR;
}
