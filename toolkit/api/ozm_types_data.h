// Types of the host toolkit API's parameter, external-data, component-path
// and task-argument families, shared by the host session and the plug-in.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Parameter value types.
enum OzmParamvalueType : int {
    OZM_PARAM_DOUBLE = 50,
    OZM_PARAM_STRING = 51,
    OZM_PARAM_INTEGER = 52,
    OZM_PARAM_BOOLEAN = 53,
    OZM_PARAM_NOTE_ID = 54,
    OZM_PARAM_VOID = 57,
};

typedef struct {
    int type;
    union {
        double d_val;
        OzmLine s_val;
        int i_val;
        short l_val;
    } value;
} OzmParamvalue;

// A parameter of a cable, connector or spool: its name and value. Parameter lists are arrays of them.
typedef struct {
    OzmName name;
    OzmParamvalue value;
} OzmCablingparam;

// A parameter handle: the item that owns it and its name.
typedef struct {
    OzmModelitem owner;
    OzmName id;
} OzmParameter;
typedef int (*OzmParameterAction)(OzmParameter* param, int status, void* data);
typedef int (*OzmParameterFilter)(OzmParameter* param, void* data);

typedef struct {
    OzmMdl p_model;
    OzmName class_name;
} OzmExtdataClass;

typedef struct {
    OzmExtdataClass* p_class;
    OzmName slot_name;
    int slot_id;
} OzmExtdataSlot;

// External-data codes are a family of their own.
enum OzmExtdataStatus : int {
    OZMEXTDATA_TK_NO_ERROR = 0,
    OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS = -1,
    OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS = -2,
    OZMEXTDATA_TK_NAMES_TOO_LONG = -3,
    OZMEXTDATA_TK_SLOT_NOT_FOUND = -4,
    OZMEXTDATA_TK_BAD_KEY_BY_FLAG = -5,
    OZMEXTDATA_TK_INVALID_OBJ_TYPE = -6,
    OZMEXTDATA_TK_EMPTY_SLOT = -7,
    OZMEXTDATA_TK_BAD_DATA_ARGS = -8,
    OZMEXTDATA_TK_INVALID_SLOT_NAME = -10,
    OZMEXTDATA_TK_ERROR = -11,
};
enum { OZM_EXTDATA_KEY_BY_NAME = 4098 };
// Data types of slots.
enum { OZM_EXTDATA_INTEGER = 1, OZM_EXTDATA_DOUBLE = 2, OZM_EXTDATA_WIDE_STRING = 3 };

enum { OZM_MAX_ASSEMBLY_LEVEL = 25 };
typedef struct OzmAsmcomppath {
    OzmMdl owner;
    int comp_id_table[OZM_MAX_ASSEMBLY_LEVEL];
    int table_num;
} OzmAsmcomppath;

typedef struct OzmViewData* OzmView;
typedef struct OzmWindowData* OzmWindow;

// A typed value of a task argument: 1 integer, 2 double, 5 wide string, 6 selection.
typedef struct {
    int type;
    union {
        int i;
        double d;
        char16_t* w;
        OzmSelection r;
    } v;
} OzmValueData;

typedef struct {
    OzmName label;
    OzmValueData value;
} OzmArgument;

} // extern "C"
