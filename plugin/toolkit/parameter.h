// CKRZ_Parameter: model parameters through the host: create or set with a
// no-change answer, typed reads, the long-text form spread over up to ten
// parameters, and deletion with the continuation parameters.
#pragma once

#include "toolkit/api/ozm_types_data.h"

class CKRZ_Parameter {
public:
    virtual ~CKRZ_Parameter() = default;

    // Type 51 (text) or 52 (integer); 0, -12 unchanged, -2 other type.
    static int Erzeuge(const OzmModelitem* item, int type, const char16_t* name, const char16_t* text,
                       double dvalue, int ivalue);
    // Up to 799 characters in pieces of 80; -6 from 800, -22 for a name that
    // cannot carry its continuation suffix within 31 characters.
    static int ErzeugeLang(const OzmModelitem* item, const char16_t* name, const char16_t* text);
    // text is 81 characters; dvalue and ivalue may be null.
    static int Lese(const OzmModelitem* item, int expected_type, const char16_t* name, char16_t* text,
                    double* dvalue, int* ivalue);
    // text is 256 characters.
    static int LeseLang(const OzmModelitem* item, const char16_t* name, char16_t* text);
    static int Loesche(const OzmModelitem* item, const char16_t* name);
};
