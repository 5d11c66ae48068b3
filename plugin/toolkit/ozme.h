// CKRZ_OzmE: thin wrappers over single host calls, grouped by host area. This
// unit holds the host release, message dialogs, external-data class
// registration and the current directory.
#pragma once

#include "platform/mfc/cstring.h"
#include "toolkit/api/ozm_types_data.h"

class CKRZ_OzmE {
public:
    virtual ~CKRZ_OzmE() = default;

    // The host release the plug-in runs in; one record per process.
    struct Release {
        int number = 0; // 26 to 36; 0 when not known
        CString version;

        // The record, determined again when a different text is given.
        static Release* Get(const char16_t* version_text);
        static void Init(Release* record, const char16_t* version_text);
    };

    struct UI {
        static int MessageDialogDisplay(int type, const char16_t* title, const char16_t* message, int* result,
                                        int default_button, int button1, int button2);
    };

    struct Extdata {
        static int ClassRegister(OzmMdl model, const char16_t* name, OzmExtdataClass* extdata_class);
    };

    // The name a dimension has in its user-defined feature (udf and dimension: the host's group and
    // dimension items); "?" when it cannot be read.
    struct Udf {
        static int DimensionNameGet(const OzmModelitem* udf, const OzmModelitem* dimension, char16_t* name);
    };

    // Drawing-table cells and placement, note texts, model stamps and retrieval, hidden layers
    // (ozme_tables.h).
    struct Dwgtable;
    struct Dtlnotetext;
    struct Mdl;
    struct Layer;

    struct Directory {
        static int CurrentGet(CString& text);
        static int CurrentPathGet(char16_t* buffer);
    };
};
