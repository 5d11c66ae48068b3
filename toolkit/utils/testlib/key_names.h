// Key-to-name tables of the test collection: the names its reports print for
// model, model-file, surface and curve types, model subtypes, component
// scopes and the geometric-tolerance enumerations.
#pragma once

extern "C" {

// One row of a table; a row named "TABLE_END" ends it.
typedef struct {
    int key;
    char name[32];
} OzmUtilKeyName;

// The name of the first row with the key, else "**UNKNOWN : <key> **", into `text`; 0.
int OzmUtilTableStr(const OzmUtilKeyName* table, int key, char* text);

int OzmUtilObjtypeStr(int key, char* text);
int OzmUtilMdlfileTypeStr(int key, char* text);
int OzmUtilSrftypeStr(int key, char* text);
int OzmUtilCrvtypeStr(int key, char* text);
int OzmUtilMdlSubtypeStr(int key, char* text);
int OzmUtilCompScopeStr(int key, char* text);
int OzmUtilGtolTypeStr(int key, char* text);
int OzmUtilMaterialCondStr(int key, char* text);
int OzmUtilArrowTypeStr(int key, char* text);
int OzmUtilGtolPlacementStr(int key, char* text);
int OzmUtilGtolRefItemStr(int key, char* text);
int OzmUtilDatumRefOrderStr(int key, char* text);
int OzmUtilZonePlacementStr(int key, char* text);
// Feature types; only the keys up to 1002 and a few beyond are known (see key_names.cpp).
int OzmUtilFeattypeStr(int key, char* text);
}
