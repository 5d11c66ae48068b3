// Element-tree utilities of the test collection: trees built from a table of
// rows, typed element values set, added, read and freed, values read at a
// path of a tree or of a feature's tree, the selections a tree refers to
// replaced, a sketched feature given a new section, and a value as text.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// An element value by its type (OZM_VALUE_*): a transform's slot points to the caller's matrix.
typedef struct {
    int type;
    union {
        int i;
        double d;
        void* p;
        char* s;
        char16_t* w;
        OzmSelection r;
        double (*t)[4];
        OzmBoolean b;
        OzmCollection c;
    } v;
} OzmUtilElemValue;

// One row of a tree table: level 0 (the root) to 9, the element id, the value type (-1 for none) and
// the value.
enum { TK_ELEMTREE_LEVELS = 10, TK_ELEM_NO_VALUE = -1 };
typedef struct {
    int level;
    int id;
    int type;
    OzmUtilElemValue value;
} OzmUtilElemtreeRow;

// Elements with a meaning of their own: the tree's root, the feature type, the standard section and
// its sketcher, and the curve and surface collections (always read as collections).
enum {
    TK_ELEM_FEATURE_TREE = 386,
    TK_ELEM_FEATURE_TYPE = 387,
    TK_ELEM_STD_SECTION = 447,
    TK_ELEM_SKETCHER = 458,
    TK_ELEM_STD_CURVE_COLLECTION_APPL = 2124,
    TK_ELEM_STD_SURF_COLLECTION_APPL = 2213
};

// An error list as the element-tree utilities print it: per error the element id, the error's type
// and its code. The host's own list here (OzmErrorlist) names the element ids only.
enum { OZM_UTIL_ERRORLIST_MAX = 32 };
typedef struct {
    int id;
    int type;
    int error;
} OzmUtilError;
typedef struct {
    int count;
    OzmUtilError errors[OZM_UTIL_ERRORLIST_MAX];
} OzmUtilErrorlist;

// The callback of a selection replacement: 0 with a new selection replaces the old one.
typedef int (*OzmUtilSelectionReplace)(OzmSelection selection, OzmSelection* replacement, void* data);

// Builds the rows in order under the element last made one level up; `root` stands for level 0 until
// a level-0 row comes. The first element that cannot be made ends the build with its status.
int OzmUtilElemtreeCreate(const OzmUtilElemtreeRow* rows, int count, OzmElement root, OzmElement* tree);
int OzmUtilElemtreeElementGet(OzmElement tree, const OzmElempathItem* items, int count, OzmElement* element);
// Types 1 to 8; others change nothing. 0.
int OzmUtilElementValueSet(OzmElement element, const OzmUtilElemValue* value);
// The root and elements without id leave the record as it is.
int OzmUtilElementValueGet(OzmElement element, OzmUtilElemValue* value);
// Makes the element with the pointed-to value (types 1 to 9) and adds it below the parent; -1 for
// another type.
int OzmUtilElemtreeElementAdd(OzmElement parent, int id, int type, void* value);
// Frees what a read value holds (strings, selection, collection); 0.
int OzmUtilElementValueDataFree(OzmUtilElemValue* value);
int OzmUtilElemtreePathValueGet(OzmElement tree, const OzmElempathItem* items, int count,
                                OzmUtilElemValue* value);
int OzmUtilFeatureElemValueGet(const OzmModelitem* feature, const OzmElempathItem* items, int count,
                               OzmUtilElemValue* value);
int OzmUtilFeatureTypeByElemtree(const OzmModelitem* feature, int* type);
// Puts the section into the feature's sketcher element and redefines the feature.
int OzmUtilSketchFeatureReset(const OzmModelitem* feature, void** section);
// 0 for an element that refers to a selection (a multivalued one to at least one), -7 otherwise.
int OzmUtilElemWithSelectionFilter(OzmElement tree, OzmElement element, OzmElempath path);
int OzmUtilElemtreeReplaceSelection(OzmElement tree, OzmUtilSelectionReplace replace, void* data);
// "Error <i>: Error ID <id>, Type <type>, Error <code>" on standard output for each error from 1 (at
// most the list's capacity); 0, -2 for no list.
int OzmUtilErrorlistPrint(const OzmUtilErrorlist* list);
// The value as text in one buffer that every call overwrites (cut to 31 bytes).
const char* OzmUtilValueToString(OzmElement element);
}
