// Simplified-representation data that an application fills and reads in its
// own process: actions, items (a component path or a feature, with an
// action) and the data record with its name, two settings and its items.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdint>

extern "C" {

enum : int { OZM_SIMPREP_PATH_MAX = 25, OZM_SIMPREP_ACTION_BYTES = 120 };

typedef struct {
    int32_t kind;
    unsigned char data[OZM_SIMPREP_ACTION_BYTES];
} OzmSimprepaction;

typedef struct {
    // -1: no path, the item names a feature.
    int32_t path_length;
    int32_t path[OZM_SIMPREP_PATH_MAX];
    int32_t feature_id;
    OzmSimprepaction action;
} OzmSimprepitem;

typedef struct OzmSimprepdata {
    OzmName name;
    int32_t setting_a;
    int32_t setting_b;
    // A toolkit array of OzmSimprepitem.
    OzmArray items;
} OzmSimprepdata;

typedef int (*OzmSimprepdataitemFilter)(OzmSimprepitem* item, void* data);
typedef int (*OzmSimprepdataitemAction)(OzmSimprepitem* item, int filter_status, void* data);

int OzmSimprepActionFill(int kind, const void* data, OzmSimprepaction* out);
int OzmSimprepdataitemFill(const int32_t* path, int path_length, int feature_id,
                           const OzmSimprepaction* action, OzmSimprepitem* out);
int OzmSimprepdataAlloc(const char16_t* name, int setting_a, int setting_b, OzmSimprepdata** out);
int OzmSimprepdataNameGet(const OzmSimprepdata* record, char16_t* out);
int OzmSimprepdataNameSet(OzmSimprepdata* record, const char16_t* name);
int OzmSimprepdataSettingAGet(const OzmSimprepdata* record, int* out);
int OzmSimprepdataSettingASet(OzmSimprepdata* record, int value);
int OzmSimprepdataSettingBGet(const OzmSimprepdata* record, int* out);
int OzmSimprepdataSettingBSet(OzmSimprepdata* record, int value);
// A new item is appended; for a known one only the action is replaced.
int OzmSimprepdataitemAdd(OzmSimprepdata* record, const OzmSimprepitem* item);
int OzmSimprepdataitemDelete(OzmSimprepdata* record, const OzmSimprepitem* item);
// The filter's -7 skips an item; the first non-zero result of the visit action ends the walk.
int OzmSimprepdataitemWalk(OzmSimprepdata* record, OzmSimprepdataitemFilter filter,
                           OzmSimprepdataitemAction action, void* data);
int OzmSimprepdataFree(OzmSimprepdata** record);
}
