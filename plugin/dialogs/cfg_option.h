// SOptionEntry: one row of the configuration dialog's option page (key, kind, value as text and as
// number, description, choices). The page's operations are members of CDlg_Cfg_Main_OzmUi.
#pragma once

#include <cstdint>

// What a row holds and how the value menu offers it.
enum : int32_t {
    KRZ_OPTION_HEADING = 0,
    KRZ_OPTION_TEXT = 1,
    KRZ_OPTION_TEXT_CHOICE = 2,
    KRZ_OPTION_YES_NO = 3,
    KRZ_OPTION_INT_CHOICE = 5,
    KRZ_OPTION_INT_RANGE = 6,
    KRZ_OPTION_REAL = 7
};

struct SOptionTextChoice {
    char16_t value[256] = {};
    char16_t label[256] = {};
};

struct SOptionIntChoice {
    int32_t value = 0;
    char16_t label[256] = {};
};

struct SOptionEntry {
    char16_t key[256] = {};
    int32_t kind = -1;
    char16_t label[256] = {};
    char16_t valueText[256] = {};
    double realValue = 0;
    int32_t intValue = 0;
    int32_t flag = 0;
    int32_t choiceCount = 0;
    // Owned by the entry and freed with the entry array; a YES/NO row: NO first, YES second.
    SOptionTextChoice* textChoices = nullptr;
    SOptionIntChoice* intChoices = nullptr;
    int32_t intMin = 0, intMax = 0;
};
