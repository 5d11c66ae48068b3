// CDlg_Cfg_Main_OzmUi: the configuration dialog. It edits the option, hole-type, table-format and
// thread-name files of the current configuration directory, switches among the directories of
// TVQ_USER_CONFIG_PATH, and writes on OK (nothing in read-only mode). The check that the
// configuration files exist and the writers of the built-in default files are here too.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/base/records.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/cfg_option.h"
#include "plugin/toolkit/language.h"
#include "plugin/ui/dialog.h"
#include "plugin/ui/item.h"

#include <cstdint>
#include <string>
#include <vector>

class CKRZ_UITab;
class CKRZ_UIList;
class CKRZ_UIOptionmenu;
class CKRZ_UIDrawingarea;
class CKRZ_UITable;
class CKRZ_UITree;

class CDlg_Cfg_Main_OzmUi : public CKRZ_OzmeDialog {
public:
    CDlg_Cfg_Main_OzmUi();
    ~CDlg_Cfg_Main_OzmUi() override;

    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    // The frame's share of the dispatcher; false for a component of a page.
    bool OnFrameAction(CKRZ_TKUIComponent* source, int kind);
    // The host dialog went away: only the created flag changes, the wrappers stay for the caller.
    void DeleteChildren() override;
    // The base's creation, the frame's wrappers and hooks, then Init; non-zero when the dialog
    // cannot be used.
    int CreateOzmEDialog() override;

    // 0, or -25 when no configuration directory is found or a missing file cannot be written.
    static int EnsureConfigFiles(int32_t* read_only = nullptr);

    // The built-in file of the option structure's default set at that full path; 0 or -24.
    static int WriteDefaultOptions(const char16_t* path);
    static int WriteDefaultTypes(const char16_t* path);
    static int WriteDefaultTables(const char16_t* path);
    static int WriteDefaultThreadNames(const char16_t* path);

    // The text directory, the configuration files read, the pages filled; the status that stops it.
    int Init();
    // The directories of TVQ_USER_CONFIG_PATH, or the one configuration directory, disabled.
    void FillConfigurationList();
    // Saves (or, read-only, cancels) and makes the selected directory the first of the variable;
    // the exit status becomes -7. A directory without an option file that cannot get one is refused.
    void SwitchConfiguration();
    // Writes the files (nothing in read-only mode), re-reads the options and ends the dialog with 0.
    void SaveAll();
    // Ends the dialog with -3; nothing is written.
    void Cancel();
    // The window's close action: a cancel.
    static void OnClose(char* dialog, char* component, OzmAppData data);
    void ReleasePages();
    void OnTabSelected();
    void OpenHelpPage();
    // Drops, from every table format, the hole-type names that no hole type bears any more.
    void PruneTableTypeLists();

    // "The input configuration file ... does not exist." with the directory, in a message dialog.
    static void ShowMissingConfigFile(const char16_t* file, const std::u16string& dir);

    // The option page (cfg_option.cpp). FillOptionList reads the file's lines, builds the rows
    // from the option copy and selects the first; WriteOptions writes the file back from the rows.
    void FillOptionList();
    void MigrateOptions();
    void BuildOptionList();
    void AddOptionEntries();
    // No entry could be built: "holechart_options.cfg - <ladefehler>" in the message area, and the
    // dialog ends with -1.
    void OptionLoadFailed();
    void OnOptionSelected();
    void OnOptionValueChanged();
    void WriteOptions();
    // The built-in default of a key as the page writes it; -4 (out empty) without one.
    static int DefaultOptionValue(const char16_t* key, char16_t* out);
    int AddOptionHeading(const char16_t* key);
    int AddStringOption(const char16_t* key, const char16_t* text);
    int AddRealOption(const char16_t* key, double value);
    int AddDigitsOption(int value);
    int AddYesNoOption(const char16_t* key, int value);
    int AddIntChoiceOption(const char16_t* key, int value, int count, int first);
    int AddIntListOption(const char16_t* key, int value, int count, const int* values);
    int AddTextChoiceOption(const char16_t* key, const char16_t* text, int count,
                            const char16_t* const* texts);
    // The page's share of the dispatcher; false for a component of another page.
    bool OnOptionPageAction(CKRZ_TKUIComponent* source, int kind);

    int32_t m_iExitStatus = 0;
    char16_t m_szTextDir[260] = {};
    int32_t m_iShownTypeCount = 0;
    CArray<STabColumnList> m_TableFormats;
    int32_t m_iTableFormatCount = 0;
    CArray<SDefTypes> m_HoleTypes;
    SOptions m_Options;
    std::string m_StartPage = "options";
    int32_t m_iReadOnly = 0;
    CKRZ_Language m_OptionTexts;
    // A host array of SOptionEntry records, null before the page is built.
    OzmArray m_OptionEntries = nullptr;
    int OptionEntryCount() const;
    SOptionEntry& OptionEntryAt(int index) const;
    // Frees every entry's choices and the array.
    void FreeOptionEntries();
    int32_t m_iCurrentOption = 0;
    std::vector<std::u16string> m_KeptLines;

    CKRZ_UIOptionmenu* m_pUserConfig = nullptr;
    CKRZ_UITab* m_pMainTab = nullptr;
    CKRZ_TKUIComponent* m_pThreadNames = nullptr;
    CKRZ_TKUIComponent* m_pHelp = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;
    CKRZ_UIList* m_pOptionList = nullptr;
    CKRZ_TKUIComponent* m_pOptionEdit = nullptr;
    CKRZ_UIOptionmenu* m_pValueCombo = nullptr;

    // The hole-type page (cfg_holetype.cpp, its picture in cfg_typepicture.cpp).
    void FindHoleTypePage();
    bool OnHoleTypePageAction(CKRZ_TKUIComponent* source, int kind);
    void FillHoleTypeList();
    // Index -1 shows the current type again.
    void ShowHoleType(int index);
    void SelectHoleType();
    void RenameHoleType();
    void MoveHoleType(int from, int to);
    void NewHoleType();
    void CopyHoleType();
    void DeleteHoleType();
    void SetHoleKind();
    void SetUdfName();
    void SetUdfDiameter();
    void ChooseUdfColor();
    void ClearUdfColor();
    void SetDirectionFlag(int flag, CKRZ_TKUIComponent* button);
    void SetNcHeadline();
    void SetNcRepeat();
    void SetNcFooter();
    void SetUserFormat();
    void NewParameter();
    void DeleteParameter();
    void SelectParameter();
    void EditParameter();
    void NewElement();
    void DeleteElement();
    void AddElementRow(int element);
    // The row's image cell from the element's type and whether it is the reference element.
    void SetElementImage(int element);
    // The element of a cell component's leading number, made current; -1 outside the elements.
    int TouchElement(const char* component);
    void ChooseElementColor(const char* cell);
    void ClearElementColor(const char* cell);
    void DrawElementColorCell(const char* cell);
    void DrawTypePicture();
    // 0 when a picture file of the type was drawn.
    int DrawUserPicture(const SDefTypes& type);
    void DrawElementTexts(const SElement& element, int x1, int x2, int y);
    // The cell's component named "<row>_<column>", copied from the template when the host has none.
    int PlaceCellComponent(CKRZ_UITable* table, const char* row, const char* column, const char* templ,
                           OzmUIAction callback);
    void SetRowColours(CKRZ_UITable* table, int selected);
    void MakeHoleTypeItem(const SDefTypes& type, const char* name, CKRZ_UIItem::SItem& item) const;
    // The item of the current type in deftypes_list rebuilt from the type.
    void ReplaceHoleTypeItem();
    static std::string GetElementImageName(const SDefTypes& type, int element);
    static void DrawColorCell(CKRZ_UIDrawingarea& area, int kind, const double* rgb, int required);
    // The UDF colour's menu state: cleared and disabled requirement, delete enabled by the colour.
    void ShowUdfColorState();
    // Host callbacks of the element cells and the colour menu: (dialog, component, this dialog).
    static void OnReferenceElement(char* dialog, char* component, OzmAppData data);
    static void OnElementType(char* dialog, char* component, OzmAppData data);
    static void OnElementCondition(char* dialog, char* component, OzmAppData data);
    static void ChooseElementColor(char* dialog, char* component, OzmAppData data);
    static void ClearElementColor(char* dialog, char* component, OzmAppData data);
    static void RedrawColorCell(char* dialog, char* component, OzmAppData data);
    static void ShowColorMenu(char* dialog, char* component, OzmAppData data);
    static void OnColorAssign(char* dialog, char* component, OzmAppData data);
    static void OnColorDelete(char* dialog, char* component, OzmAppData data);
    static void OnColorRequirement(char* dialog, char* component, OzmAppData data);
    static void DrawTypePicture(char* dialog, char* component, OzmAppData data);

    // The table-format page (cfg_tablefmt.cpp) and its column-value tree (cfg_coltree.cpp).
    void FindTableFormatPage();
    bool OnTableFormatPageAction(CKRZ_TKUIComponent* source, int kind);
    void InitTableFormatPage();
    void ShowTableFormat(int index);
    void SelectTableFormat();
    void RenameTableFormat();
    void MoveTableFormat(int from, int to);
    void NewTableFormat();
    void CopyTableFormat();
    void DeleteTableFormat();
    void SetAllTypes();
    void SetNoTypes();
    void ToggleTypeInTable();
    void SelectColumn();
    void MoveColumn(int from, int to);
    void NewColumn();
    void DeleteColumn();
    void AddColumnRow(int column);
    void MakeTableFormatItem(const STabColumnList& format, const char* name, CKRZ_UIItem::SItem& item) const;
    // The selected item of def_tables_list rebuilt from the current format.
    void ReplaceTableFormatItem();
    static void OnColumnCell(char* dialog, char* component, OzmAppData data);
    void FillColumnValueTree();
    static std::string ElementNodeType(const char16_t* element_type, int main);

    int32_t m_iCurrentType = -1;
    int32_t m_iCurrentElement = -1;
    int32_t m_iPictureFontSize = 8;
    int32_t m_iCurrentFormat = -1;
    int32_t m_iCurrentColumn = -1;
    CKRZ_UIList* m_pDefTypesList = nullptr;
    CKRZ_UITable* m_pElementList = nullptr;
    CKRZ_UIDrawingarea* m_pPicture = nullptr;
    CKRZ_UIDrawingarea* m_pUdfColor = nullptr;
    CKRZ_UIList* m_pParameterList = nullptr;
    CKRZ_UIList* m_pDefTablesList = nullptr;
    CKRZ_UIList* m_pTypesInTable = nullptr;
    CKRZ_UITable* m_pColumnInfo = nullptr;
    CKRZ_UITree* m_pColumnTree = nullptr;

private:
    // The option label of a key from the option texts; empty without one.
    std::u16string OptionText(const std::u16string& key) const;
    // Appends the entry to the host array; the host status (a refused entry's choices are freed).
    int AppendOptionEntry(SOptionEntry& entry);
};
