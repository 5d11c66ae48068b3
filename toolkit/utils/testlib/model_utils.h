// Selection, component-path and model-name utilities of the test collection:
// model types by file extension, file names parsed into name and type, the
// surface of a selection, the component paths of an assembly and a selection
// moved onto a deeper component path.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdio>

extern "C" {

// The model type of a file extension (without regard to case), -2 for an unknown one.
int OzmUtilExtToMdlType(const char* extension);
// The extension of a model type, "???" for an unknown one.
const char* OzmUtilMdlTypeToExt(int type);
// Cuts the buffer to its last path part; name and type of "name.ext" (three characters), else -2.
int OzmUtilFileNameParse(char* file_name, char* name, int* type);
// 0 with the surface of a selected surface, else -1.
int OzmUtilSelectedSurfaceGet(OzmSelection selection, OzmSurface* surface);
// 0 with the curve of a selected curve, else -1.
int OzmUtilSelectedCurveGet(OzmSelection selection, OzmCurve* curve);
// The host's file-open dialog over the current folder with the filter; the chosen path as text.
int OzmUtilFileOpen(const char* filter, char* path);
// Appends a selection on `path` of every point of the solid's datum-point features to the caller's
// array of selections.
int OzmUtilDatumPointSelectionsGet(OzmMdl solid, const OzmAsmcomppath* path, OzmArray* selections);
// The reference an internal datum plane was placed on (a hidden datum feature's first constraint of
// type 0), copied into `out`; -4 otherwise.
int OzmUtilOriginalGeomSelection(OzmSelection selection, OzmSelection* out);
// What an assembly traversal carries: the caller's data, its callback and the path so far.
typedef int (*OzmUtilAsmTravCallback)(OzmAsmcomppath* path, void* data);
typedef struct {
    void* data;
    OzmUtilAsmTravCallback callback;
    OzmAsmcomppath path;
} OzmUtilAsmTravRecord;
// A component visit's action: the callback for the component's path, then for every component below
// a subassembly; 0.
int OzmUtilAsmTravAction(OzmModelitem* component, int ignored, void* record);
// Appends, depth first, the path of every component below `path` (its first `depth` ids) to the
// caller's array of component paths.
int OzmUtilAsmcompPathsCollect(OzmMdl assembly, OzmAsmcomppath* path, int depth, OzmArray* paths);
// Calls the record's callback for the path of every component of the assembly, depth first, with
// `data` as the record's data; the component visit's status.
int OzmUtilAsmTraverse(OzmMdl assembly, void* data, OzmUtilAsmTravRecord* record);
// A new array of the paths of every component of the assembly and their count; -4 with the array
// freed when there is none.
int OzmUtilCollectAsmcompPaths(OzmMdl assembly, OzmArray* paths, int* count);
// A new array of selections of the datum points of the model and, for an assembly, of every
// component's model on its path, and their count; -4 with the array freed when there is none.
int OzmUtilCollectDatumPointSelections(OzmMdl model, OzmArray* selections, int* count);
// Frees every selection of the array, then the array, and clears the variable; 0.
int OzmUtilSelectionArrayFree(OzmArray* selections);
// The selection's item on `new_path` down to the selection's own assembly followed by the selection's
// own path; -4 when the new path does not pass through it.
int OzmUtilSelectionChangeAsmcomppath(OzmSelection selection, OzmSelection* out,
                                      const OzmAsmcomppath* new_path);
// Opens "<model's lower-case name><suffix>" (named into `file_name`) with the test log's opener; null
// for a model without name and, after the message "USER %0s" of "gen", for a file that cannot be opened.
FILE* OzmUtilMdlFileOpen(OzmMdl* model, const char* suffix, char* file_name, const char* mode);
}
