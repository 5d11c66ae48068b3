#include "plugin/toolkit/ozme.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include "plugin/base/host_binding.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <cstring>

namespace {

using NumericVersionGet = int (*)(int, int*);

// Looked up once; a host without it is no error.
NumericVersionGet numeric_version_function() {
    static bool looked_up = false;
    static NumericVersionGet function = nullptr;
    if (!looked_up) {
        function = reinterpret_cast<NumericVersionGet>(
            tk_host_function_lookup("OzmEngineerReleaseNumericversionGet_v"));
        looked_up = true;
    }
    return function;
}

struct ReleaseText {
    const char16_t* text;
    int number;
};

constexpr ReleaseText older_releases[] = {
    {u"26", 26},          {u"Brennar 2.0", 26}, {u"27", 27},          {u"Brennar 3.0", 27}, {u"28", 28},
    {u"Brennar 4.0", 28}, {u"29", 29},          {u"Brennar 5.0", 29}, {u"5.0", 29},
};
constexpr ReleaseText newer_releases[] = {
    {u"30", 30},  {u"1.0", 30}, {u"31", 31},  {u"2.0", 31}, {u"32", 32}, {u"2.5", 32}, {u"33", 33},
    {u"3.0", 33}, {u"34", 34},  {u"4.0", 34}, {u"35", 35},  {u"36", 36}, {u"6.0", 36},
};

bool known_release(int number) {
    return number >= 26 && number <= 36;
}

} // namespace

CKRZ_OzmE::Release* CKRZ_OzmE::Release::Get(const char16_t* version_text) {
    static Release* record = nullptr;
    if (!record) {
        record = new Release();
        Init(record, version_text);
    } else if (version_text && btk::u16::view(version_text) != record->version.View()) {
        Init(record, version_text);
    }
    return record;
}

void CKRZ_OzmE::Release::Init(Release* record, const char16_t* version_text) {
    record->number = 0;
    record->version = version_text ? version_text : u"";
    if (NumericVersionGet function = numeric_version_function()) {
        int number = 0;
        if (function(tk_application_id(), &number) == 0) {
            record->number = number;
        }
    }
    if (record->number == 0) {
        if (const char* host = tk_host_version_text()) {
            int number = std::atoi(host);
            if (known_release(number)) {
                record->number = number;
            }
        }
    }
    if (record->number == 0) {
        std::u16string_view text = record->version.View();
        for (const ReleaseText& row : older_releases) {
            if (btk::u16::unicode_equal_nocase(text, row.text)) {
                record->number = row.number;
                break;
            }
        }
        if (record->number == 0 && text.find(u"Brennar") == std::u16string_view::npos) {
            for (const ReleaseText& row : newer_releases) {
                if (btk::u16::unicode_equal_nocase(text, row.text)) {
                    record->number = row.number;
                    break;
                }
            }
        }
    }
    if (!known_release(record->number)) {
        record->number = 0;
    }
}

int CKRZ_OzmE::UI::MessageDialogDisplay(int type, const char16_t* title, const char16_t* message, int* result,
                                        int default_button, int button1, int button2) {
    const char16_t* log_name = u"CKRZ_OzmE::UI::MessageDialogDisplay()";
    CKRZ_Text::TrailEnter(log_name);
    OzmArray buttons = nullptr;
    int status = OzmArrayAlloc(0, sizeof(int), 1, &buttons);
    if (status == 0) {
        OzmArrayObjectAdd(&buttons, -1, 1, &button1);
        if (button2 != -1) {
            OzmArrayObjectAdd(&buttons, -1, 1, &button2);
        }
        int pressed = 0;
        status = OzmUIMessageDialogDisplay(type, title, message, buttons, default_button, &pressed);
        CKRZ_Text::TrailResult(u"OzmUIMessageDialogDisplay", log_name, status, status != 0);
        if (status == 0 && result) {
            *result = pressed;
        }
        int freed = OzmArrayFree(&buttons);
        CKRZ_Text::TrailResult(u"OzmUIMessageDialogDisplay", log_name, freed, freed != 0);
    }
    if (status != 0) {
        CKRZ_Text::TrailLeave(log_name);
    }
    return status;
}

int CKRZ_OzmE::Extdata::ClassRegister(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class) {
    std::u16string log_name =
        u"CKRZ_OzmE::Extdata::ClassRegister(" + std::u16string(btk::u16::view(name)) + u")";
    CKRZ_Text::TrailEnter(log_name.c_str());
    if (btk::u16::length(name) >= 32) {
        // Refused without an exit comment.
        CKRZ_Text::TrailComment(u"NAME IS TOO LONG");
        return OZM_TK_INVALID_NAME;
    }
    OzmName copy;
    btk::u16::copy(copy, 32, btk::u16::view(name));
    int status = OzmExtdataClassRegister(model, copy, extdata_class);
    if (status == OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS) {
        extdata_class->p_model = model;
        btk::u16::copy(extdata_class->class_name, 32, btk::u16::view(copy));
        status = 0;
    }
    CKRZ_Text::TrailLeave(log_name.c_str());
    return status == 0 ? 0 : -1;
}

int CKRZ_OzmE::Udf::DimensionNameGet(const OzmModelitem* udf, const OzmModelitem* dimension, char16_t* name) {
    const CKRZ_TrailScope trail(u"CKRZ_OzmE::Udf::DimensionNameGet()");
    btk::u16::copy(name, 81, u"?");
    OzmLine line = {};
    int status = OzmUdfDimensionNameGet(udf, dimension, line);
    if (status == 0) {
        btk::u16::copy(name, 81, btk::u16::view(line));
    }
    return status;
}

int CKRZ_OzmE::Directory::CurrentGet(CString& text) {
    OzmPath path = u"";
    int status = OzmDirectoryCurrentGet(path);
    if (status != 0) {
        char cwd[261];
        if (!btk_getcwd(cwd, sizeof cwd)) {
            return status;
        }
        btk::u16::copy(path, 260, btk::u16::widen(cwd));
    }
    text = path;
    CKRZ_Tools::StripTrailingSlashString(text);
    if (g_iTrailLevel != 0) {
        std::u16string comment = u"CURRENT DIRECTORY: " + std::u16string(text.View());
        CKRZ_Text::TrailComment(comment.c_str());
    }
    return 0;
}

int CKRZ_OzmE::Directory::CurrentPathGet(char16_t* buffer) {
    CString text;
    int status = CurrentGet(text);
    if (status == 0) {
        btk::u16::copy(buffer, 260, text.View());
    }
    return status;
}
