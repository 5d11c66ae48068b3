// Types and status codes of the host toolkit API, shared by the host session and the plug-in's stubs.
// Every signature of the declaration list (ozm_api.list) is written in these types.
#pragma once

#include <cstdint>

extern "C" {

// Status codes of the host toolkit; a family of its own, never compared with other families' codes.
enum OzmTkStatus : int {
    OZM_TK_NO_ERROR = 0,
    OZM_TK_GENERAL_ERROR = -1,
    OZM_TK_BAD_INPUTS = -2,
    OZM_TK_USER_ABORT = -3,
    OZM_TK_E_NOT_FOUND = -4,
    OZM_TK_E_FOUND = -5,
    OZM_TK_LINE_TOO_LONG = -6,
    OZM_TK_CONTINUE = -7,
    OZM_TK_BAD_CONTEXT = -8,
    OZM_TK_NOT_IMPLEMENTED = -9,
    OZM_TK_OUT_OF_MEMORY = -10,
    OZM_TK_COMM_ERROR = -11,
    OZM_TK_NO_CHANGE = -12,
    OZM_TK_SUPP_PARENTS = -13,
    OZM_TK_PICK_ABOVE = -14,
    OZM_TK_INVALID_DIR = -15,
    OZM_TK_INVALID_FILE = -16,
    OZM_TK_CANT_WRITE = -17,
    OZM_TK_INVALID_TYPE = -18,
    OZM_TK_INVALID_PTR = -19,
    OZM_TK_UNAV_SEC = -20,
    OZM_TK_INVALID_MATRIX = -21,
    OZM_TK_INVALID_NAME = -22,
    OZM_TK_NOT_EXIST = -23,
    OZM_TK_CANT_OPEN = -24,
    OZM_TK_ABORT = -25,
    OZM_TK_NOT_VALID = -26,
    OZM_TK_INVALID_ITEM = -27,
    OZM_TK_MSG_NOT_FOUND = -28,
    OZM_TK_MSG_NO_TRANS = -29,
    OZM_TK_MSG_FMT_ERROR = -30,
    OZM_TK_MSG_USER_QUIT = -31,
    OZM_TK_MSG_TOO_LONG = -32,
    OZM_TK_CANT_ACCESS = -33,
    OZM_TK_OBSOLETE_FUNC = -34,
    OZM_TK_NO_COORD_SYSTEM = -35,
    OZM_TK_E_AMBIGUOUS = -36,
    OZM_TK_E_DEADLOCK = -37,
    OZM_TK_E_BUSY = -38,
    OZM_TK_E_IN_USE = -39,
    OZM_TK_BSPL_UNSUITABLE_DEGREE = -41,
    OZM_TK_BSPL_NON_STD_END_KNOTS = -42,
    OZM_TK_BSPL_MULTI_INNER_KNOTS = -43,
    OZM_TK_BAD_SRF_CRV = -44,
    OZM_TK_EMPTY = -45,
    OZM_TK_BAD_DIM_ATTACH = -46,
    OZM_TK_NOT_DISPLAYED = -47,
    OZM_TK_CANT_MODIFY = -48,
    OZM_TK_CHECKOUT_CONFLICT = -49,
    OZM_TK_CRE_VIEW_BAD_SHEET = -50,
    OZM_TK_CRE_VIEW_BAD_MODEL = -51,
    OZM_TK_CRE_VIEW_BAD_PARENT = -52,
    OZM_TK_CRE_VIEW_BAD_TYPE = -53,
    OZM_TK_CRE_VIEW_BAD_EXPLODE = -54,
    OZM_TK_UNATTACHED_FEATS = -55,
    OZM_TK_REGEN_AGAIN = -56,
    OZM_TK_DWGCREATE_ERRORS = -57,
    OZM_TK_UNSUPPORTED = -58,
};

typedef int OzmBoolean;

// Fixed-size wide buffers of the API, in UTF-16 characters with the terminator.
typedef char16_t OzmName[32];
typedef char16_t OzmFileName[32];
typedef char16_t OzmLine[81];
typedef char16_t OzmComment[256];
typedef char16_t OzmPath[260];

// A host array is handled by a pointer to its first element; a header sits in front of it.
typedef void* OzmArray;

typedef double OzmPoint3d[3];
typedef double OzmVector[3];
typedef double OzmMatrix[4][4];

// Opaque handles that the plug-in only passes back.
typedef struct OzmMdlData* OzmMdl;
typedef struct OzmSelectionData* OzmSelection;
typedef struct OzmCmdData* OzmCmdId;
typedef struct OzmToolkitDllData* OzmToolkitDll;

// Model types.
enum OzmMdlType : int { OZM_MDL_ASSEMBLY = 1, OZM_MDL_PART = 2, OZM_MDL_DRAWING = 4 };

// How the graphics text calls draw: character height, width factor, rotation and slant in degrees.
struct OzmTextAttributes {
    double height;
    double width_factor;
    double rotation;
    double slant;
};

// The draw callback of a display list, given the four arguments its creation held.
typedef int (*OzmDisplistCallback)(void* first, void* second, void* third, void* fourth);

// Item types the plug-in tests.
enum OzmItemType : int {
    OZM_TYPE_FEATURE = 3,
    OZM_TYPE_SURFACE = 5,
    OZM_TYPE_EDGE = 6,
    OZM_TYPE_AXIS = 21,
    OZM_TYPE_CSYS = 25,
    OZM_TYPE_CURVE = 62,
    OZM_TYPE_POINT = 66,
    OZM_TYPE_DETAIL_NOTE = 68,
    OZM_TYPE_SYMBOL_INSTANCE = 76,
    OZM_TYPE_DRAWING_TABLE = 84,
};

typedef struct {
    int type;
    int id;
    OzmMdl owner;
} OzmModelitem;

// A ray: a point and a direction; the host measures depths along the direction.
typedef struct {
    OzmPoint3d start_point;
    OzmVector dir_vector;
} OzmRay;

// Command access states answered by access callbacks.
enum OzmCmdAccess : int { ACCESS_INVISIBLE = 0, ACCESS_UNAVAILABLE = 1, ACCESS_AVAILABLE = 3 };

typedef int (*OzmCmdActionFunc)(void);
typedef int (*OzmCmdAccessFunc)(int access_mode);
// A menu button's action: the application data and the integer bound with it.
typedef int (*OzmMenubuttonAction)(void* data, int value);

// Highest number of message arguments a message call carries; the caller ends its list with a null.
enum { OZM_MESSAGE_ARG_MAX = 10 };

} // extern "C"

// The parameter, external-data, component-path and task-argument families.
#include "toolkit/api/ozm_types_data.h"
// The transformation, preview-graphics, version-stamp, layer and drawing-table families.
#include "toolkit/api/ozm_types_geometry.h"
// The surface, edge, group, geometry-item-data and drawing-view families of hole recognition.
#include "toolkit/api/ozm_types_holes.h"
// The feature and geometry visits, element-tree, dimension, layer, table-placement, note-text and
// interactive-selection families.
#include "toolkit/api/ozm_types_features.h"
// The dialog family: action callbacks, placements and drawing-area records.
#include "toolkit/api/ozm_types_ui.h"
// The visits of the test collection's collectors and the animation family.
#include "toolkit/api/ozm_types_visits.h"
// The cabling family.
#include "toolkit/api/ozm_types_cabling.h"
