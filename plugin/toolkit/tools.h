// CKRZ_Tools: text placeholders and hole numbers as codes, environment
// variables and "$NAME" paths, trailing path separators, and the online help.
#pragma once

#include "platform/mfc/cstring.h"
#include "toolkit/api/ozm_types.h"

#include <cstddef>

class CKRZ_Tools {
public:
    virtual ~CKRZ_Tools() = default;

    struct CText {
        static int GetPlaceholderData(const char16_t* text, const char16_t* key, char16_t* placeholder,
                                      char16_t* value, std::size_t value_size);
        static int ReplaceAll(char16_t* text, std::size_t size, const char16_t* placeholder,
                              const char16_t* replacement);
        static int NumberToCode(long long number, int min_digits, int base, char16_t first, char16_t* out);
        static void ReplaceIdChar(char16_t* text, long long number);
        static void ReplaceIdNum(char16_t* text, long long number);
        static int StripLeadingZero(const char16_t* number_text, char16_t* buffer);
    };

    static int GetEnvironmentVariable(const char16_t* name, char16_t* out, std::size_t size);
    // One pass, left to right: "$" and a name of [A-Za-z0-9_] become the variable's value.
    static int ExpandEnvironmentPath(const char16_t* path, char16_t* out);
    static void StripTrailingSlashString(CString& text);
    static int CopyPathNoSlash(char16_t* buffer, const char16_t* path);

    // Geometry math and preview graphics (compute.h).
    struct CCompute;
    struct CGraphics;
    // Visitors, element trees, dimensions of user-defined features, coordinate-system transforms,
    // generic-model features and layers (visit.h).
    struct SParamValue;
    struct SVisitData;
    struct CVisit;
    struct CElemtree;
    struct CElement;
    struct CUdf;
    struct CTransform;
    struct CFeature;
    struct CLayer;
    // Drawing-table rows highlighted (dwgtable.h).
    struct CDwgTable;
    static int GetUnitFactor(OzmMdl model_a, OzmMdl model_b, double* factor);

    static int GetOnlineHelpFileName(const char16_t* file_name, CString& path);
    static int OpenOnlineHelp(const char16_t* file_name, const char16_t* topic, bool activate);
};

namespace tvq {

// Expands "$NAME" parts of a path once, left to right; a name ends at the
// first character outside [A-Za-z0-9_] and values are not scanned again. An
// unset variable is reported through the callback and ends the expansion,
// the rest staying as it was. Returns the number of parts replaced.
int expand_variables(std::u16string_view path, std::u16string& out,
                     void (*report_missing)(const std::u16string&));

} // namespace tvq
