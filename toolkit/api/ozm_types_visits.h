// Types of the host toolkit API's visits of simplified representations, process steps, windows,
// family tables, explode states, relation sets, cross sections, analyses, model notes, manufacturing
// tools, external objects and animations, shared by the host session and the modules (the visits of
// quilts and curve components are with their types, ozm_types_geometry.h). Included through ozm_types.h,
// whose base types it uses.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

enum {
    OZM_TYPE_NOTE = 68,
    OZM_TYPE_SIMP_REP = 309,
    OZM_TYPE_EXTOBJ = 385,
    OZM_TYPE_FAMILY_TABLE = 1003,
};

// Simplified representations, process steps, explode states, relation sets, model notes and external
// objects are model items of their types, owned by their model.
typedef OzmModelitem OzmSimprep;
typedef OzmModelitem OzmProcstep;
typedef OzmModelitem OzmExpldstate;
typedef OzmModelitem OzmRelset;
typedef OzmModelitem OzmNote;
typedef OzmModelitem OzmExtobj;
// Simplified-representation data is a record of the module's own (toolkit/utils/simprep_data.h).
typedef struct OzmSimprepdata OzmSimprepdata;
typedef int (*OzmModelitemVisitAction)(OzmModelitem* item, int status, void* data);
typedef int (*OzmModelitemFilterAction)(OzmModelitem* item, void* data);
// A relation set's and a cross section's visit hand out the item and the visit's data only.
typedef int (*OzmRelsetVisitAction)(OzmRelset* relset, void* data);

// Windows are the session's window ids.
typedef int (*OzmWindowVisitAction)(int window, void* data);
typedef int (*OzmWindowFilterAction)(int window, void* data);

// A family table is the model item of type 1003 of its generic model; its instances and its columns.
typedef OzmModelitem OzmFamtable;
typedef struct {
    OzmMdl owner;
    OzmName name;
} OzmFaminstance;
typedef struct {
    OzmMdl owner;
    int type;
    OzmName string;
    int item_type;
} OzmFamtableItem;
typedef int (*OzmFaminstanceVisitAction)(OzmFaminstance* instance, int status, void* data);
typedef int (*OzmFaminstanceFilterAction)(OzmFaminstance* instance, void* data);
typedef int (*OzmFamtableItemVisitAction)(OzmFamtableItem* item, int status, void* data);
typedef int (*OzmFamtableItemFilterAction)(OzmFamtableItem* item, void* data);

// A cross section: its solid and its name.
typedef struct {
    OzmMdl solid;
    OzmName name;
} OzmXsec;
typedef int (*OzmXsecVisitAction)(OzmXsec* xsec, void* data);
typedef int (*OzmXsecFilterAction)(OzmXsec* xsec, void* data);

typedef struct OzmAnalysisData* OzmAnalysis;
typedef int (*OzmAnalysisVisitAction)(OzmAnalysis analysis, int status, void* data);
typedef int (*OzmAnalysisFilterAction)(OzmAnalysis analysis, void* data);
// A change of the session's name lists (keys 0 and 1) or a rename (key 2): the key, the data given
// with the callback and the session's three values.
typedef void (*OzmNameListCallback)(int key, void* user_data, int a, void* p, int b);

// A manufacturing tool: its type (bit values), its name and the manufacturing model that holds it.
typedef struct {
    int type;
    char16_t tool_id[80];
    OzmMdl owner;
} OzmTool;
typedef int (*OzmMfgToolVisitAction)(OzmTool* tool, void* data);
typedef int (*OzmMfgToolFilterAction)(OzmTool* tool, void* data);

// An external object's references: the referenced item, the reference's type and its status.
typedef OzmModelitem OzmExtobjRef;
typedef int (*OzmExtobjRefVisitAction)(OzmExtobjRef* reference, int type, int status, int index, void* data);
typedef int (*OzmExtobjRefFilterAction)(OzmExtobjRef* reference, void* data);

// Contour traversal: 1 the outer boundary of its surface, -1 an inner one.
enum { OZM_CONTOUR_TRAV_INTERNAL = -1, OZM_CONTOUR_TRAV_NONE = 0, OZM_CONTOUR_TRAV_EXTERNAL = 1 };

// An animation: a movie of frames, each frame a view matrix and the objects (a model item of a part
// or assembly with its placement) it shows.
typedef struct OzmAnimmovieData* OzmAnimmovie;
typedef struct OzmAnimframeData* OzmAnimframe;
typedef struct OzmAnimobjectData* OzmAnimobject;
typedef int (*OzmAnimframeVisitAction)(OzmAnimframe frame, void* data);
typedef int (*OzmAnimframeFilterAction)(OzmAnimframe frame, void* data);
typedef int (*OzmAnimobjectVisitAction)(OzmAnimobject object, void* data);
typedef int (*OzmAnimobjectFilterAction)(OzmAnimobject object, void* data);
// Called back while a movie plays: before each frame, and at the end.
typedef int (*OzmAnimationFrameNotify)(OzmAnimframe frame, int index, void* data);
typedef int (*OzmAnimationEndNotify)(void* data);

} // extern "C"
