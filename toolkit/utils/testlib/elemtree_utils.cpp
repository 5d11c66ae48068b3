/*
 * Helpers for building, reading and changing element trees through the host's calls. set_value and
 * OzmUtilElementValueGet translate between a typed value record and the host's setter or getter
 * for that type, and with_path wraps work that needs a temporary path. The feature functions
 * extract a tree, work on it by path and free it again, while selection replacement first collects
 * the elements and then changes those that pass the filter. Most host calls go through report,
 * which logs under the name of the public function. Strings, selections and collections read into
 * a value record are left to the caller, who gives them back with OzmUtilElementValueDataFree.
 */
#include "toolkit/utils/testlib/elemtree_utils.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Printed by OzmUtilElementValueGet and OzmUtilElemtreeElementAdd for a type they have no call
// for.
constexpr char kNotSupported[] = "NOT SUPPORTED FOR OTHER TYPE ..\n";
// Not a status of the host: the setter has no call for the type.
constexpr int kNoSetter = 1;
// Counts the terminating zero, so at most 31 bytes of text are kept.
constexpr int kValueTextBytes = 32;

// Reports a call when a caller is named (some utilities set values unreported).
int report(const char* call, const char* caller, int status) {
    if (caller) {
        tk_test_call_report(call, caller, status, status != 0);
    }
    return status;
}

// The typed setter of the value's type; kNoSetter for a type without one.
int set_value(OzmElement element, const OzmUtilElemValue& value, const char* caller) {
    switch (value.type) {
    case OZM_VALUE_INT:
        return report("OzmElementIntegerSet", caller, OzmElementIntegerSet(element, value.v.i));
    case OZM_VALUE_DOUBLE:
        return report("OzmElementDoubleSet", caller, OzmElementDoubleSet(element, value.v.d));
    case OZM_VALUE_POINTER:
        return report("OzmElementSpecialvalueSet", caller, OzmElementSpecialvalueSet(element, value.v.p));
    case OZM_VALUE_STRING:
        return report("OzmElementStringSet", caller, OzmElementStringSet(element, value.v.s));
    case OZM_VALUE_WSTRING:
        return report("OzmElementWstringSet", caller, OzmElementWstringSet(element, value.v.w));
    case OZM_VALUE_SELECTION: {
        // Elements store references and not selections, so the selection is converted first. If
        // that fails, the element is not touched.
        OzmReference reference = nullptr;
        const int status =
            report("OzmSelectionToReference", caller, OzmSelectionToReference(value.v.r, &reference));
        if (status != 0) {
            return status;
        }
        return report("OzmElementReferenceSet", caller, OzmElementReferenceSet(element, reference));
    }
    case OZM_VALUE_TRANSFORM:
        return report("OzmElementTransformSet", caller, OzmElementTransformSet(element, value.v.t));
    case OZM_VALUE_BOOLEAN:
        return report("OzmElementBooleanSet", caller, OzmElementBooleanSet(element, value.v.b));
    default:
        return kNoSetter;
    }
}

// Runs `use` with a path made of the items; the path is freed afterwards.
template <class Use> int with_path(const OzmElempathItem* items, int count, const char* caller, Use use) {
    OzmElempath path = nullptr;
    int status = report("OzmElempathAlloc", caller, OzmElempathAlloc(&path));
    if (status != 0) {
        return status;
    }
    status = report("OzmElempathDataSet", caller, OzmElempathDataSet(path, items, count));
    if (status == 0) {
        status = use(path);
    }
    // Reached on success and failure alike once the path exists. Its own status is only logged, so
    // it cannot hide the result of `use`.
    report("OzmElempathFree", caller, OzmElempathFree(&path));
    return status;
}

// Keeps the text in the shared buffer, cut before a character that would not fit whole.
const char* keep_text(char* buffer, const std::string& text) {
    size_t length = std::min(text.size(), static_cast<size_t>(kValueTextBytes - 1));
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a
    // character's first byte. If bytes 30 and 31 form one character of a 40-byte text, the length
    // goes from 31 to 30 and both are dropped. Text that fits never enters the loop.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    return buffer;
}

// Whether the element has the property the host's query answers (a failing query: no).
bool has(int (*query)(OzmElement, OzmBoolean*), OzmElement element, const char* call, const char* caller) {
    OzmBoolean flag = 0;
    return report(call, caller, query(element, &flag)) == 0 && flag;
}

// The reference of an element as a selection given to the callback; 0 with the replacement's reference.
int replaced(OzmReference reference, OzmUtilSelectionReplace replace, void* data, OzmReference* out) {
    const char* self = "OzmUtilElemtreeReplaceSelection";
    OzmSelection selection = nullptr;
    if (report("OzmReferenceToSelection", self, OzmReferenceToSelection(reference, &selection)) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmSelection replacement = nullptr;
    if (replace(selection, &replacement, data) != 0) {
        return OZM_TK_CONTINUE;
    }
    return report("OzmSelectionToReference", self, OzmSelectionToReference(replacement, out));
}

void replace_in_element(OzmElement element, OzmUtilSelectionReplace replace, void* data) {
    const char* self = "OzmUtilElemtreeReplaceSelection";
    if (has(OzmElementIsMultival, element, "OzmElementIsMultival", self)) {
        OzmReference* references = nullptr;
        if (report("OzmElementReferencesGet", self, OzmElementReferencesGet(element, &references)) != 0) {
            return;
        }
        int count = 0;
        report("OzmArraySizeGet", self, OzmArraySizeGet(references, &count));
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            // The call stands before `|| changed` on purpose: the other way round, the first
            // replacement would short-circuit the rest and later selections would not be offered
            // to the callback. Each new reference goes straight into its own slot.
            changed = replaced(references[i], replace, data, &references[i]) == 0 || changed;
        }
        // The list is written back once, after all items, and not at all when the callback left
        // each of them alone.
        if (changed) {
            report("OzmElementReferencesSet", self, OzmElementReferencesSet(element, references));
        }
        // Must follow the set call, which still reads the array.
        report("OzmReferencearrayFree", self, OzmReferencearrayFree(references));
        return;
    }
    OzmReference reference = nullptr;
    if (report("OzmElementReferenceGet", self, OzmElementReferenceGet(element, &reference)) != 0) {
        return;
    }
    OzmReference replacement = nullptr;
    if (replaced(reference, replace, data, &replacement) == 0) {
        report("OzmElementReferenceSet", self, OzmElementReferenceSet(element, replacement));
    }
}

} // namespace

extern "C" {

int OzmUtilElemtreeCreate(const OzmUtilElemtreeRow* rows, int count, OzmElement root, OzmElement* tree) {
    const char* self = "OzmUtilElemtreeCreate";
    // The latest element made at each level, with `root` standing in at level 0 and null
    // elsewhere. Rows of levels 0, 1, 2, 1 hang the last row under the first, beside the second.
    // With a root given, the rows may begin at level 1.
    OzmElement last[TK_ELEMTREE_LEVELS] = {root};
    for (int i = 0; i < count; ++i) {
        const OzmUtilElemtreeRow& row = rows[i];
        // A row outside the levels, or one with no parent made yet, has nowhere to go.
        if (row.level < 0 || row.level >= TK_ELEMTREE_LEVELS || (row.level > 0 && !last[row.level - 1])) {
            return OZM_TK_BAD_INPUTS;
        }
        OzmElement element = nullptr;
        const int status = report("OzmElementAlloc", self, OzmElementAlloc(row.id, &element));
        if (status != 0) {
            return status;
        }
        if (row.type != TK_ELEM_NO_VALUE) {
            // Setting a row's value is not reported; collections have no row form.
            set_value(element, OzmUtilElemValue{row.type, row.value.v}, nullptr);
        }
        // A level 0 row has no parent to be added to. It takes the place of `root` in last[0] and
        // is what the caller gets back in `tree`, which is written only when all rows went
        // through.
        if (row.level != 0) {
            report("OzmElemtreeElementAdd", self,
                   OzmElemtreeElementAdd(last[row.level - 1], nullptr, element));
        }
        last[row.level] = element;
    }
    *tree = last[0];
    return OZM_TK_NO_ERROR;
}

int OzmUtilElemtreeElementGet(OzmElement tree, const OzmElempathItem* items, int count, OzmElement* element) {
    const char* self = "OzmUtilElemtreeElementGet";
    return with_path(items, count, self, [&](OzmElempath path) -> int {
        const int status = OzmElemtreeElementGet(tree, path, element);
        // A missing element is an ordinary answer for a lookup, so it is returned to the caller
        // but not logged as a failure.
        tk_test_call_report("OzmElemtreeElementGet", self, status,
                            status != 0 && status != OZM_TK_E_NOT_FOUND);
        return status;
    });
}

// The outcome of the setter can be seen in the log only, as the result is no error in all cases.
int OzmUtilElementValueSet(OzmElement element, const OzmUtilElemValue* value) {
    set_value(element, *value, "OzmUtilElementValueSet");
    return OZM_TK_NO_ERROR;
}

// Several paths return no error without writing to `value`, so callers should clear it first to
// tell what was read. For a matrix, v.t has to point at the caller's own 4 by 4 array beforehand,
// since it is a pointer and not storage.
int OzmUtilElementValueGet(OzmElement element, OzmUtilElemValue* value) {
    const char* self = "OzmUtilElementValueGet";
    int id = 0;
    report("OzmElementIdGet", self, OzmElementIdGet(element, &id));
    // The tree's root has no value to read. Because `id` starts at 0, an id read that fails
    // without writing it ends here too.
    if (id == TK_ELEM_FEATURE_TREE || id <= 0) {
        return OZM_TK_NO_ERROR;
    }
    int type = 0;
    if (report("OzmElementValuetypeGet", self, OzmElementValuetypeGet(element, &type)) != 0) {
        return OZM_TK_NO_ERROR;
    }
    // For these two ids the type is set to collection whatever the host answered, which sends them
    // to the collection getter below.
    if (id == TK_ELEM_STD_CURVE_COLLECTION_APPL || id == TK_ELEM_STD_SURF_COLLECTION_APPL) {
        type = OZM_VALUE_COLLECTION;
    }
    // Stored before the value is read, and OzmUtilElementValueDataFree later depends on it. After
    // a failing getter the type is therefore set while the value may not be.
    value->type = type;
    switch (type) {
    case OZM_VALUE_INT:
        return report("OzmElementIntegerGet", self, OzmElementIntegerGet(element, &value->v.i));
    case OZM_VALUE_DOUBLE:
        return report("OzmElementDoubleGet", self, OzmElementDoubleGet(element, &value->v.d));
    case OZM_VALUE_POINTER:
        return report("OzmElementSpecialvalueGet", self, OzmElementSpecialvalueGet(element, &value->v.p));
    case OZM_VALUE_STRING:
        return report("OzmElementStringGet", self, OzmElementStringGet(element, &value->v.s));
    case OZM_VALUE_WSTRING:
        return report("OzmElementWstringGet", self, OzmElementWstringGet(element, &value->v.w));
    case OZM_VALUE_SELECTION: {
        OzmReference reference = nullptr;
        const int status =
            report("OzmElementReferenceGet", self, OzmElementReferenceGet(element, &reference));
        if (status != 0) {
            return status;
        }
        return report("OzmReferenceToSelection", self, OzmReferenceToSelection(reference, &value->v.r));
    }
    case OZM_VALUE_TRANSFORM:
        return report("OzmElementTransformGet", self, OzmElementTransformGet(element, value->v.t));
    case OZM_VALUE_BOOLEAN:
        return report("OzmElementBooleanGet", self, OzmElementBooleanGet(element, &value->v.b));
    case OZM_VALUE_COLLECTION:
        return report("OzmElementCollectionGet", self, OzmElementCollectionGet(element, &value->v.c));
    default:
        btk_printf("%s", kNotSupported);
        return OZM_TK_NO_ERROR;
    }
}

// What `value` must be depends on `type`: the address of an int for integers and booleans, the
// address of a double, the 4 by 4 array for a transform, and for other types the pointer or handle
// itself.
int OzmUtilElemtreeElementAdd(OzmElement parent, int id, int type, void* value) {
    const char* self = "OzmUtilElemtreeElementAdd";
    OzmElement element = nullptr;
    int status = report("OzmElementAlloc", self, OzmElementAlloc(id, &element));
    if (status != 0) {
        return status;
    }
    OzmUtilElemValue record{type, {}};
    switch (type) {
    case OZM_VALUE_INT:
    case OZM_VALUE_BOOLEAN:
        record.v.i = *static_cast<const int*>(value);
        break;
    case OZM_VALUE_DOUBLE:
        record.v.d = *static_cast<const double*>(value);
        break;
    case OZM_VALUE_TRANSFORM:
        record.v.t = static_cast<double(*)[4]>(value);
        break;
    default:
        // Strings, wide strings and selections are stored through v.p and read back by set_value
        // as v.s, v.w or v.r, which relies on these members sharing storage.
        record.v.p = value;
        break;
    }
    status = type == OZM_VALUE_COLLECTION
                 ? report("OzmElementCollectionSet", self,
                          OzmElementCollectionSet(element, static_cast<OzmCollection>(value)))
                 : set_value(element, record, self);
    // kNoSetter is private to this code, so it is turned into a host status before it can reach
    // the caller.
    if (status == kNoSetter) {
        btk_printf("%s", kNotSupported);
        status = OZM_TK_GENERAL_ERROR;
    }
    // The element joins the tree only with its value in place, so a failed setter leaves the
    // parent as it was.
    if (status == 0) {
        status = report("OzmElemtreeElementAdd", self, OzmElemtreeElementAdd(parent, nullptr, element));
    }
    // An element that did not go into the tree is still this function's.
    if (status != 0) {
        OzmElementFree(&element);
    }
    return status;
}

// Goes by value->type, which must still be the one set by the read. Numbers, pointers and
// transforms hold nothing to free; they print a note and count as success.
int OzmUtilElementValueDataFree(OzmUtilElemValue* value) {
    switch (value->type) {
    case OZM_VALUE_STRING:
        return OzmStringFree(value->v.s);
    case OZM_VALUE_WSTRING:
        return OzmWstringFree(value->v.w);
    case OZM_VALUE_SELECTION:
        return OzmSelectionFree(&value->v.r);
    case OZM_VALUE_COLLECTION:
        return OzmCollectionFree(&value->v.c);
    default:
        btk_printf("Not Applicable");
        return OZM_TK_NO_ERROR;
    }
}

int OzmUtilElemtreePathValueGet(OzmElement tree, const OzmElempathItem* items, int count,
                                OzmUtilElemValue* value) {
    // The null caller keeps the path calls out of the log. The value read itself still reports,
    // under OzmUtilElementValueGet.
    return with_path(items, count, nullptr, [&](OzmElempath path) -> int {
        OzmElement element = nullptr;
        const int status = OzmElemtreeElementGet(tree, path, &element);
        if (status != 0) {
            return status;
        }
        int type = 0;
        // An element without a value type has nothing to read.
        if (OzmElementValuetypeGet(element, &type) != 0) {
            return OZM_TK_NO_ERROR;
        }
        return OzmUtilElementValueGet(element, value);
    });
}

int OzmUtilFeatureElemValueGet(const OzmModelitem* feature, const OzmElempathItem* items, int count,
                               OzmUtilElemValue* value) {
    const char* self = "OzmUtilFeatureElemValueGet";
    OzmElement tree = nullptr;
    int status =
        report("OzmFeatureElemtreeExtract", self, OzmFeatureElemtreeExtract(feature, nullptr, 0, &tree));
    if (status != 0) {
        return status;
    }
    status = OzmUtilElemtreePathValueGet(tree, items, count, value);
    // Frees the extracted tree whether or not the value was found. The status of the read is what
    // gets returned.
    report("OzmElementFree", self, OzmElementFree(&tree));
    return status;
}

int OzmUtilFeatureTypeByElemtree(const OzmModelitem* feature, int* type) {
    const OzmElempathItem path[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, TK_ELEM_FEATURE_TYPE}};
    // Zeroed because the lookup can succeed without writing anything, for an element that has no
    // value. `type` then becomes 0 and not a stray number.
    OzmUtilElemValue value{};
    const int status = OzmUtilFeatureElemValueGet(feature, path, 1, &value);
    if (status == 0) {
        *type = value.v.i;
    }
    return status;
}

int OzmUtilSketchFeatureReset(const OzmModelitem* feature, void** section) {
    const char* self = "OzmUtilSketchFeatureReset";
    // The path leads from the tree's root through the section element to the sketcher element
    // inside it.
    const OzmElempathItem items[] = {{OZM_ELEM_PATH_ITEM_TYPE_ID, TK_ELEM_STD_SECTION},
                                     {OZM_ELEM_PATH_ITEM_TYPE_ID, TK_ELEM_SKETCHER}};
    OzmElement tree = nullptr;
    int status =
        report("OzmFeatureElemtreeExtract", self, OzmFeatureElemtreeExtract(feature, nullptr, 0, &tree));
    if (status != 0) {
        return status;
    }
    status = with_path(items, 2, self, [&](OzmElempath path) -> int {
        OzmElement sketcher = nullptr;
        const int found = report("OzmElemtreeElementGet", self, OzmElemtreeElementGet(tree, path, &sketcher));
        if (found != 0) {
            return found;
        }
        // `section` is the address of the handle, so the handle itself is stored. The element is
        // then added to the tree under the same path it was found by, and the redefinition below
        // works from that tree.
        report("OzmElementSpecialvalueSet", self, OzmElementSpecialvalueSet(sketcher, *section));
        return report("OzmElemtreeElementAdd", self, OzmElemtreeElementAdd(tree, path, sketcher));
    });
    // The feature is redefined only when the tree was changed; otherwise the failing status goes
    // straight to the caller after the tree is freed.
    if (status == 0) {
        OzmArray options = nullptr;
        const int no_option = 0;
        report("OzmArrayAlloc", self, OzmArrayAlloc(0, sizeof(int), 1, &options));
        // The array starts empty and receives the single option 0. The cast is there because the
        // call takes a pointer to non-const.
        report("OzmArrayObjectAdd", self, OzmArrayObjectAdd(&options, -1, 1, const_cast<int*>(&no_option)));
        OzmErrorlist errors{};
        status = report("OzmFeatureWithoptionsRedefine", self,
                        OzmFeatureWithoptionsRedefine(nullptr, feature, tree, options, 0, &errors));
        OzmArrayFree(&options);
    }
    // The extracted tree is this function's copy, as in OzmUtilFeatureElemValueGet.
    report("OzmElementFree", self, OzmElementFree(&tree));
    return status;
}

// Answers no error for an element to keep and OZM_TK_CONTINUE for one to pass over. Arrays and
// compounds are ruled out first, then the element is kept if it has at least one reference.
int OzmUtilElemWithSelectionFilter(OzmElement, OzmElement element, OzmElempath) {
    // The filter's own queries are not reported.
    if (has(OzmElementIsArray, element, nullptr, nullptr) ||
        has(OzmElementIsCompound, element, nullptr, nullptr)) {
        return OZM_TK_CONTINUE;
    }
    if (has(OzmElementIsMultival, element, nullptr, nullptr)) {
        OzmReference* references = nullptr;
        if (OzmElementReferencesGet(element, &references) != 0) {
            return OZM_TK_CONTINUE;
        }
        int count = 0;
        OzmArraySizeGet(references, &count);
        OzmReferencearrayFree(references);
        // `count` was read before the array was freed, so the test no longer needs the array.
        return count > 0 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
    }
    OzmReference reference = nullptr;
    return OzmElementReferenceGet(element, &reference) == 0 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

// The elements are gathered first and changed afterwards, so the tree is not altered while it is
// being visited. What happens to single elements is logged but does not change the result, which
// is the status of freeing the array.
int OzmUtilElemtreeReplaceSelection(OzmElement tree, OzmUtilSelectionReplace replace, void* data) {
    const char* self = "OzmUtilElemtreeReplaceSelection";
    OzmArray elements = nullptr;
    const int status = OzmUtilCollectElemtreeElements(tree, nullptr, &elements);
    if (status != 0) {
        return status;
    }
    int count = 0;
    report("OzmArraySizeGet", self, OzmArraySizeGet(elements, &count));
    // The collected array comes back untyped; its entries are records holding an element and its
    // path, valid until the array is freed.
    const auto* records = static_cast<const testlib::ElemtreeElementRecord*>(elements);
    for (int i = 0; i < count; ++i) {
        if (OzmUtilElemWithSelectionFilter(tree, records[i].element, records[i].path) == 0) {
            replace_in_element(records[i].element, replace, data);
        }
    }
    return OzmUtilElemtreeElementArrayFree(&elements);
}

const char* OzmUtilValueToString(OzmElement element) {
    const char* self = "OzmUtilValueToString";
    // One buffer serves all calls, so a returned text lasts until the next call. Copy it before
    // asking for a second value, and do not call this from several threads at once.
    static char text[kValueTextBytes];
    int type = 0;
    report("OzmElementValuetypeGet", self, OzmElementValuetypeGet(element, &type));
    // Twice the size of the result, so a number is formatted at greater length and then cut by
    // keep_text. 2.5 becomes "2.500000"; a double of 1e40 has 48 characters and keeps the first
    // 31.
    char number[kValueTextBytes * 2] = {};
    switch (type) {
    case OZM_VALUE_INT: {
        int value = 0;
        report("OzmElementIntegerGet", self, OzmElementIntegerGet(element, &value));
        btk_snprintf(number, sizeof(number), "%d", value);
        return keep_text(text, number);
    }
    case OZM_VALUE_DOUBLE: {
        double value = 0;
        report("OzmElementDoubleGet", self, OzmElementDoubleGet(element, &value));
        btk_snprintf(number, sizeof(number), "%f", value);
        return keep_text(text, number);
    }
    case OZM_VALUE_POINTER:
        return keep_text(text, "pointer");
    case OZM_VALUE_STRING: {
        char* value = nullptr;
        if (report("OzmElementStringGet", self, OzmElementStringGet(element, &value)) != 0) {
            return keep_text(text, "");
        }
        // Copies into the shared buffer before the host's string is given back. The wide case
        // below does the same after narrowing.
        keep_text(text, value);
        OzmStringFree(value);
        return text;
    }
    case OZM_VALUE_WSTRING: {
        char16_t* value = nullptr;
        if (report("OzmElementWstringGet", self, OzmElementWstringGet(element, &value)) != 0) {
            return keep_text(text, "");
        }
        keep_text(text, testlib::narrow(value));
        OzmWstringFree(value);
        return text;
    }
    case OZM_VALUE_SELECTION: {
        OzmReference reference = nullptr;
        // The reference is read so that the call shows up in the log, and is given back at once.
        // The text is the same word whether or not the read works.
        if (report("OzmElementReferenceGet", self, OzmElementReferenceGet(element, &reference)) == 0) {
            OzmReferenceFree(reference);
        }
        return keep_text(text, "Selection");
    }
    // `type` starts at 0, so a type read that fails without setting it gives "unknown" as well.
    default:
        return keep_text(text, "unknown");
    }
}

int OzmUtilErrorlistPrint(const OzmUtilErrorlist* list) {
    if (!list) {
        return OZM_TK_BAD_INPUTS;
    }
    // A count past the list's capacity would read beyond it.
    const int count = std::min(list->count, static_cast<int>(OZM_UTIL_ERRORLIST_MAX));
    // Errors are numbered from 1 in the output while the array starts at 0. A count of zero or
    // less prints nothing and still returns 0.
    for (int i = 0; i < count; ++i) {
        const OzmUtilError& e = list->errors[i];
        btk_printf("Error %d: Error ID %d, Type %d, Error %d\n", i + 1, e.id, e.type, e.error);
    }
    return 0;
}
}
