// Types of the host toolkit API's feature and geometry visits, element trees, dimensions, layer
// changes, drawing-table placement, detail-note texts and interactive selection, shared by the host session
// and the plug-in. Included through ozm_types.h, whose base types it uses.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Features, geometry items and dimensions are model items; visits call the action for each item
// that the filter (when given) accepts with 0, and stop at the first action result other than 0.
typedef int (*OzmFeatureVisitAction)(OzmModelitem* feature, int status, void* data);
typedef int (*OzmFeatureFilterAction)(OzmModelitem* feature, void* data);
typedef int (*OzmGeomitemVisitAction)(OzmModelitem* item, int status, void* data);
typedef int (*OzmGeomitemFilterAction)(OzmModelitem* item, void* data);

typedef OzmModelitem OzmDimension;
typedef int (*OzmDimensionVisitAction)(OzmDimension* dimension, int status, void* data);
typedef int (*OzmDimensionFilterAction)(OzmDimension* dimension, void* data);

// Feature status and types the plug-in tests.
enum { OZM_FEAT_ACTIVE = 0, OZM_FEAT_COMPONENT = 1000, OZM_FEAT_DATUM_POINT = 931, OZM_FEAT_CSYS = 979 };

// Element trees: compound elements hold child elements, leaf elements a value.
typedef struct OzmElementData* OzmElement;
typedef struct OzmElempathData* OzmElempath;
typedef struct OzmValueHandleData* OzmValue;
// Value types of element values (OzmValueData, ozm_types_data.h): 1 integer, 2 double, 3 pointer,
// 4 string, 5 wide string, 6 selection, 7 transform, 8 boolean, 9 collection.
enum {
    OZM_VALUE_INT = 1,
    OZM_VALUE_DOUBLE = 2,
    OZM_VALUE_POINTER = 3,
    OZM_VALUE_STRING = 4,
    OZM_VALUE_WSTRING = 5,
    OZM_VALUE_SELECTION = 6,
    OZM_VALUE_TRANSFORM = 7,
    OZM_VALUE_BOOLEAN = 8,
    OZM_VALUE_COLLECTION = 9
};
// What a selection element refers to, and a collection of curves or surfaces.
typedef struct OzmReferenceData* OzmReference;
typedef struct OzmCollectionData* OzmCollection;
// One step of an element path: type 1 an element id, 2 an index among equal elements.
enum { OZM_ELEM_PATH_ITEM_TYPE_ID = 1, OZM_ELEM_PATH_ITEM_TYPE_INDEX = 2 };
typedef struct {
    int type;
    int value;
} OzmElempathItem;
typedef int (*OzmElemtreeVisitAction)(OzmElement tree, OzmElement element, OzmElempath path, void* data);
typedef int (*OzmElemtreeVisitFilter)(OzmElement tree, OzmElement element, OzmElempath path, void* data);

// The option of feature creation and redefinition that the plug-in passes.
enum { OZM_FEAT_CR_NO_OPTS = 4 };
// Where a creation or redefinition failed: the element ids the host refused.
typedef struct {
    int error_count;
    int element_ids[32];
} OzmErrorlist;

typedef OzmModelitem OzmCsys;
typedef int (*OzmCsysVisitAction)(OzmCsys* csys, int status, void* data);
typedef int (*OzmCsysFilterAction)(OzmCsys* csys, void* data);
typedef OzmModelitem OzmPoint;
// An axis as its solid's axis visit hands it out.
typedef OzmModelitem OzmAxis;

// Layer item type of layer contents, and the display status a new layer gets.
enum { OZM_LAYER_ITEM_TYPE = 68, OZM_LAYER_DISPLAY_BLANK_NEW = -1 };

// One segment of a drawing table: its outline on the sheet (lower left, upper right corner), the
// text height and the snap distance.
typedef struct {
    int sheet;
    int segment;
    double outline[2][3];
    double text_height;
    double snap_length;
} OzmDwgtableInfo;

// The description of a new drawing table: its columns, rows and origin.
typedef struct OzmDwgtabledataData* OzmDwgtabledata;

// Detail-note data: the lines of a note, each a list of texts.
typedef struct OzmDtlnotedataData* OzmDtlnotedata;
typedef struct OzmDtlnotelineData* OzmDtlnoteline;
typedef struct OzmDtlnotetextData* OzmDtlnotetext;
// A note's attachment or one of its leaders: type 1 is a point of a drawing view.
typedef struct OzmDtlattachData* OzmDtlattach;

// The legacy detail interface: a record of kind 103 is a symbol instance, shown in display mode 502.
enum { OZM_DTL_SYMINST = 103, OZM_DTL_DISPLAY_NORMAL = 502, OZM_DTL_VARTEXT_MAX = 4 };
typedef struct {
    char16_t name[32];  // the definition's variable text
    char16_t value[81]; // what the instance shows in its place
} OzmDtlVartext;
// A new instance passes id -1 and the four flags 1; attachment, colour and layer 0 take the host's.
typedef struct {
    int id;
    int definition; // from ozmdtl_retrieve_sym_def
    int view;       // id of the drawing view the instance belongs to
    double angle;   // degrees on the sheet
    double position[3];
    int attachment;
    int colour;
    int layer;
    int flags[4];
    int vartext_count;
    OzmDtlVartext vartexts[OZM_DTL_VARTEXT_MAX];
} OzmDtlSyminstRecord;

// Placing a user-defined feature: the UDF's file name, references and variable dimensions, and
// the creation option the plug-in passes.
typedef struct OzmUdfdataData* OzmUdfdata;
enum { OZM_UDFCR_NO_REDEFINE = 3 };

// Interactive selection: the filter functions of OzmSelect, each called with the data given beside
// them; a result other than 0 refuses the candidate.
typedef int (*OzmSelectionPreFilter)(OzmSelection candidate, void* data);
typedef int (*OzmSelectionPostFilter)(OzmSelection candidate, void* data);
typedef struct {
    OzmSelectionPreFilter pre_filter;
    OzmSelectionPostFilter post_filter;
    void* data;
} OzmSelFunctions;

} // extern "C"
