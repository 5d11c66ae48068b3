#include "plugin/entry/tavolix.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/selection.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"

#include <cstring>

namespace {

constexpr double kInterfaceVersion = 10.0;
constexpr int kNewerInterface = -58; // as for configuration files of a newer release
constexpr int kValueInteger = 1;
constexpr int kValueDouble = 2;
constexpr int kValueWstring = 5;
constexpr int kValueSelection = 6;
constexpr std::size_t kLabelChars = 31;
constexpr std::size_t kDirectionChars = 255;

// The argument's value when it is of the type; -2 for another type, the lookup's status without it.
int typed_argument(OzmArgument* inputs, const char16_t* label, int type, OzmValueData* value) {
    const int status = tk_argument_by_label_get(inputs, label, value);
    if (status != 0) {
        return status;
    }
    return value->type == type ? 0 : OZM_TK_BAD_INPUTS;
}

// Labels hold 31 characters; a longer column title is cut there.
int append_argument(OzmArray* outputs, const std::u16string& label, const OzmValueData& value) {
    OzmArgument argument{};
    btk::u16::copy(argument.label, kLabelChars + 1, btk::u16::cut(label, kLabelChars));
    argument.value = value;
    return OzmArrayObjectAdd(outputs, -1, 1, &argument);
}

void delete_dialog() {
    if (g_pDlg_Ui) {
        g_pDlg_Ui->Cleanup();
        delete g_pDlg_Ui;
        g_pDlg_Ui = nullptr;
    }
}

int prepare_dialog(ExecuteTavolix::Context& context) {
    g_pDlg_Ui = new CDlg_Config_Output_OzmUi(&context);
    CDlg_Config_Output_OzmUi::s_pExcludeShow = &HCMain::BohrtabellenExcludeShow;
    CDlg_Config_Output_OzmUi& dialog = *g_pDlg_Ui;
    dialog.SetResourceName(u"tvq_config_output");
    int status = dialog.CreateOzmEDialog();
    if (status == 0) {
        status = OzmWindowCurrentGet(&dialog.m_iWindow);
    }
    if (status == 0) {
        status = CKRZ_Selection::MdlGet(context.csys, &dialog.m_pCurrent);
    }
    if (status == 0) {
        status = OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode);
    }
    if (status != 0) {
        return status;
    }
    if (dialog.m_iMode != OZM_MDL_PART && dialog.m_iMode != OZM_MDL_ASSEMBLY) {
        return OZM_TK_BAD_INPUTS;
    }
    g_Options.iTolPlaceholder = 0;
    int types = 0;
    status = FileData::ReadDefTypes(&types);
    dialog.m_HoleTypes.Copy(FileData::DefTypes());
    int formats = 0;
    if (status == 0) {
        status = FileData::ReadDefTablesAll(dialog.m_Formats, &formats);
    }
    if (status != 0) {
        return status;
    }
    if (dialog.m_HoleTypes.GetSize() < 1 || dialog.m_Formats.GetSize() < 1) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmSelectionCopy(context.csys, &dialog.m_Csys);
    dialog.m_bCsysCreated = 0;
    dialog.m_iCsysIndex = 0;
    dialog.m_iCsysCount = 0;
    return 0;
}

} // namespace

ExecuteTavolix::Context::~Context() {
    if (csys) {
        OzmSelectionFree(&csys);
    }
}

int ExecuteTavolix::ReadArguments(Context& context, OzmArgument* inputs, const OzmValueData& version) {
    if (version.type != kValueDouble) {
        return OZM_TK_BAD_INPUTS;
    }
    if (version.v.d > kInterfaceVersion) {
        return kNewerInterface;
    }
    OzmValueData value{};
    int status = typed_argument(inputs, u"sel_csys", kValueSelection, &value);
    if (status != 0) {
        return status;
    }
    status = OzmSelectionVerify(value.v.r);
    if (status != 0) {
        return status;
    }
    OzmModelitem item{};
    if (OzmSelectionModelitemGet(value.v.r, &item) != 0 || item.type != OZM_TYPE_CSYS) {
        return OZM_TK_BAD_INPUTS;
    }
    status = OzmSelectionCopy(value.v.r, &context.csys);
    if (status != 0) {
        return status;
    }
    status = typed_argument(inputs, u"table_name", kValueWstring, &value);
    if (status != 0) {
        return status;
    }
    context.format = btk::u16::view(value.v.w);
    status = typed_argument(inputs, u"directions", kValueWstring, &value);
    if (status != 0) {
        return status;
    }
    const std::u16string directions =
        btk::u16::unicode_upper(btk::u16::cut(btk::u16::view(value.v.w), kDirectionChars));
    return CUtilities::ParseDirections(directions.c_str(), context.directions);
}

int ExecuteTavolix::Run(Context& context) {
    delete_dialog();
    // The dialog points at the context, which ends with this call: every way out deletes it.
    int status = prepare_dialog(context);
    if (status == 0) {
        status = g_pDlg_Ui->InitNew();
        if (status == 0 && g_Options.SHOW_DIALOG == 1) {
            status = g_pDlg_Ui->Show();
        }
    }
    delete_dialog();
    return status;
}

int ExecuteTavolix::Execute(OzmArgument* inputs, OzmArray* outputs) {
    OzmValueData version{};
    int status = tk_argument_by_label_get(inputs, u"version", &version);
    if (status != 0) {
        return status;
    }
    Context context;
    status = ReadArguments(context, inputs, version);
    if (status != 0) {
        return status;
    }
    // A failed run hands back the counts without cells.
    Run(context);
    OzmValueData value{};
    value.type = kValueDouble;
    value.v.d = kInterfaceVersion;
    append_argument(outputs, u"version", value);
    value = {};
    value.type = kValueInteger;
    value.v.i = static_cast<int>(context.columns.size());
    append_argument(outputs, u"column_count", value);
    for (const std::vector<std::u16string>& row : context.rows) {
        for (std::size_t column = 0; column < context.columns.size(); ++column) {
            value = {};
            status = OzmValuedataWstringSet(&value, column < row.size() ? row[column].c_str() : u"");
            if (status != 0) {
                return status;
            }
            append_argument(outputs, context.columns[column], value);
        }
    }
    return 0;
}
