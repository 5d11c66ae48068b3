// The command handlers. Create, export and update so far read the
// configuration they work with and stop before the holes are collected;
// the other handlers come with their commands.
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/select_config.h"
#include "plugin/entry/hc_main.h"

namespace {

int read_configuration() {
    int status = CDlg_Select_Config_OzmUi::SelectConfig();
    if (status != 0) {
        return status;
    }
    int types = 0;
    status = FileData::ReadDefTypes(&types);
    if (status != 0) {
        return status;
    }
    CArray<STabColumnList> formats;
    int count = 0;
    status = FileData::ReadDefTablesAll(formats, &count);
    return status != 0 ? status : OZM_TK_NOT_IMPLEMENTED;
}

} // namespace

int HCMain::BohrtabellenErzeugenOzmUi(int) {
    return read_configuration();
}
int HCMain::BohrtabellenAktualisierenOzmUi() {
    return read_configuration();
}
int HCMain::BohrtabellenIntersectionTabelleErzeugen() {
    return read_configuration();
}
int HCMain::BohrtabellenLoeschen() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenTabellenVerschieben() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenTabellenzeilenVerschieben() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenNotizenAutomatischAnordnen() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenNotizenAnordnen() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenNotizZeigen() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenIDAendern() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenExcludeSel() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenExcludeShow(int) {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenExcludeResetSel() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenExcludeResetAll() {
    return OZM_TK_NOT_IMPLEMENTED;
}
int HCMain::BohrtabellenOptionen() {
    return OZM_TK_NOT_IMPLEMENTED;
}
