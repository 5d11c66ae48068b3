#include "toolkit/utils/simprep_data.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"

#include <cstring>

namespace {

constexpr int kNameUnits = 32;

void copy_name(char16_t* out, const char16_t* name) {
    int n = 0;
    while (n < kNameUnits - 1 && name[n] != 0) {
        out[n] = name[n];
        ++n;
    }
    out[n] = 0;
}

// -5 with the index of the first matching item, -4 when none matches.
int find_item(const OzmSimprepdata* record, const OzmSimprepitem* item, int* index) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (item == nullptr) {
        return OZM_TK_E_NOT_FOUND;
    }
    int count = 0;
    if (OzmArraySizeGet(record->items, &count) != OZM_TK_NO_ERROR) {
        return OZM_TK_E_NOT_FOUND;
    }
    const auto* items = static_cast<const OzmSimprepitem*>(record->items);
    for (int i = 0; i < count; ++i) {
        const bool match =
            item->path_length == -1
                ? items[i].feature_id == item->feature_id
                : items[i].path_length == item->path_length && item->path_length >= 0 &&
                      std::memcmp(items[i].path, item->path, static_cast<size_t>(item->path_length) * 4) == 0;
        if (match) {
            *index = i;
            return OZM_TK_E_FOUND;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace

extern "C" {

int OzmSimprepActionFill(int kind, const void* data, OzmSimprepaction* out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = {};
    out->kind = kind;
    if (data != nullptr) {
        std::memcpy(out->data, data, sizeof out->data);
    }
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataitemFill(const int32_t* path, int path_length, int feature_id,
                           const OzmSimprepaction* action, OzmSimprepitem* out) {
    const bool names_feature = path_length == -1 && feature_id != -1;
    // A path of a negative length other than -1 has nothing to copy.
    const bool valid = action != nullptr && (names_feature || (path_length >= 0 && path_length < 26));
    if (!valid) {
        return OZM_TK_BAD_INPUTS;
    }
    if (out == nullptr) {
        return OZM_TK_NO_ERROR;
    }
    *out = {};
    if (path != nullptr) {
        out->path_length = path_length;
        std::memcpy(out->path, path, sizeof out->path);
    } else {
        out->path_length = names_feature ? -1 : 0;
    }
    out->feature_id = feature_id;
    out->action = *action;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataAlloc(const char16_t* name, int setting_a, int setting_b, OzmSimprepdata** out) {
    if (name == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* record = static_cast<OzmSimprepdata*>(getmem_null(sizeof(OzmSimprepdata)));
    if (record == nullptr) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    std::memset(record, 0, sizeof *record);
    const int status = OzmArrayAlloc(0, sizeof(OzmSimprepitem), 1, &record->items);
    if (status != OZM_TK_NO_ERROR) {
        freemem(record);
        return status;
    }
    copy_name(record->name, name);
    record->setting_a = setting_a;
    record->setting_b = setting_b;
    *out = record;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataNameGet(const OzmSimprepdata* record, char16_t* out) {
    if (record == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(out, record->name);
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataNameSet(OzmSimprepdata* record, const char16_t* name) {
    if (record == nullptr || name == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    copy_name(record->name, name);
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataSettingAGet(const OzmSimprepdata* record, int* out) {
    if (out != nullptr) {
        *out = -1;
    }
    if (record == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = record->setting_a;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataSettingASet(OzmSimprepdata* record, int value) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->setting_a = value;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataSettingBGet(const OzmSimprepdata* record, int* out) {
    if (out != nullptr) {
        *out = 0;
    }
    if (record == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *out = record->setting_b;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataSettingBSet(OzmSimprepdata* record, int value) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    record->setting_b = value;
    return OZM_TK_NO_ERROR;
}

int OzmSimprepdataitemAdd(OzmSimprepdata* record, const OzmSimprepitem* item) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int index = -1;
    const int found = find_item(record, item, &index);
    if (found == OZM_TK_E_FOUND) {
        static_cast<OzmSimprepitem*>(record->items)[index].action = item->action;
        return OZM_TK_NO_ERROR;
    }
    if (item == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmSimprepitem copy = *item;
    return OzmArrayObjectAdd(&record->items, -1, 1, &copy);
}

int OzmSimprepdataitemDelete(OzmSimprepdata* record, const OzmSimprepitem* item) {
    int index = -1;
    const int found = find_item(record, item, &index);
    if (found != OZM_TK_E_FOUND) {
        return found;
    }
    return OzmArrayObjectRemove(&record->items, index, 1);
}

int OzmSimprepdataitemWalk(OzmSimprepdata* record, OzmSimprepdataitemFilter filter,
                           OzmSimprepdataitemAction action, void* data) {
    if (record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int count = 0;
    const int size_status = OzmArraySizeGet(record->items, &count);
    if (size_status != OZM_TK_NO_ERROR) {
        return size_status;
    }
    int status = OZM_TK_NO_ERROR;
    for (int i = 0; i < count && status == OZM_TK_NO_ERROR; ++i) {
        OzmSimprepitem* item = static_cast<OzmSimprepitem*>(record->items) + i;
        const int filtered = filter != nullptr ? filter(item, data) : OZM_TK_NO_ERROR;
        if (filtered == OZM_TK_CONTINUE) {
            status = OZM_TK_NO_ERROR;
        } else if (action != nullptr) {
            status = action(item, filtered, data);
        }
    }
    return status;
}

int OzmSimprepdataFree(OzmSimprepdata** record) {
    if (record == nullptr || *record == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArrayFree(&(*record)->items);
    freemem(*record);
    *record = nullptr;
    return OZM_TK_NO_ERROR;
}

} // extern "C"
