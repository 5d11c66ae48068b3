// CDlg_Config_Output_OzmUi: the output dialog of one chart run: its host dialog with the components
// the run works with, the dispatch of their events, the run's recognition, tables and hole list, and
// its three ends (OK writes everything, Cancel undoes the run's coordinate system, closing only ends
// it). The choice of the chart's coordinate system and, in a drawing, its view: taken by name or as
// the model's first one when the options say so, otherwise picked (or made from picks) by the user;
// a picked view brings the coordinate system its charts were made with. Axes and points on holes.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/base/records.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/table_page.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/ui/dialog.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "toolkit/api/ozm_types.h"

#include <memory>
#include <string>
#include <vector>

struct SHoleData;

// What a caller of the task interface asks of a run and gets back: the table format to use and the
// chart's directions (+X, -X, +Y, -Y, +Z, -Z, "?"); the chart's column names and rows are appended.
struct STavolixRequest {
    std::u16string format;
    int directions[7] = {};
    std::vector<std::u16string> columns;
    std::vector<std::vector<std::u16string>> rows;
};

class CDlg_Config_Output_OzmUi : public CKRZ_OzmeDialog {
public:
    // Without a request the run is one of the commands.
    explicit CDlg_Config_Output_OzmUi(STavolixRequest* request = nullptr) : m_pRequest(request) {}
    ~CDlg_Config_Output_OzmUi() override;

    // The host dialog with the close action, the hooked buttons and the main table's columns; the
    // status of the base's step.
    int CreateOzmEDialog() override;
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    // Recognition, tables and hole list of the chart; shows the dialog (SHOW_DIALOG) or applies at
    // once. 0; -3 user abort; -4 nothing to show or an unknown format; a host or recognition status.
    int InitNew();
    // The OK path: tables, exports, colours, marks, axes and points; the status of the dialog's exit.
    int Apply();
    // The run's title and the OK button's label: export in a part or assembly, create in a drawing,
    // there with "i/n" and "Next" before the last of a run over several systems.
    void SetRunTitle();
    // Hides the dialog, frees the lists, removes a coordinate system this run made and ends the
    // dialog with -3 (and a run over several systems); the status of the exit.
    int Cancel();
    // Frees the table pages, the tables and the hole records.
    void Cleanup();
    // Frees the hole types and the formats (after the last system of a run).
    void FreeConfiguration();
    // The request's columns and rows from the first table page; -1 unless the chart is one table of
    // the chosen format. 0 without a request.
    int CollectChartValues();

    // The hole list: the main table, its rows, the message list of the selected hole.
    void InitHoleTable();
    void FillMainList();
    void UpdateHoleRow(int index);
    void TableSelectionChanged(CKRZ_UITable* table);
    void SelectRowsInPages(int count, char** rows);
    void UpdateActionButtons(int index);
    void FillHoleDetails(const SHoleData* hole);
    void HoleTypeItem(const SHoleData* hole);
    void AddHoleWarnings(const SHoleData* hole);
    void AddMessageLine(const char16_t* key);
    // The status image of the hole's row, under "tvq_images/".
    std::string StatusIcon(const SHoleData* hole) const;
    // Highlights.
    void HighlightSelectedElements();
    void HighliteOzmEHole(const SHoleData* hole, int colour);
    void HighliteElement(const SElement& element, int colour);
    // -4 for a new hole.
    int HighlightTableRow(const SHoleData* hole, int colour);
    // Row actions on the selected rows of the current table.
    void OnChangeOutput();
    void OnRowCheck(int index);
    void OnIgnore();
    void OnChangeDirection();
    // After OK: the charted holes' surfaces in their hole type's colours.
    void ColorHoles();
    // Red, green and blue each 0 to 1; the transparency follows COLOR_HOLES.
    static void SetSurfaceColor(const OzmModelitem* surface, double red, double green, double blue);
    // After OK: the marks of ignored holes, so that later runs keep ignoring them.
    void MarkIgnoredHoles();

    // The chart's tables: those of the view read back, those the new holes need, their pages and
    // the holes assigned to them.
    int GetExistingTables();
    int GetTablesForNewHoles();
    // 1 when an entry covers the candidate; else 0 with the covered directions taken off it.
    int CheckTableCovered(SOutputTable* candidate);
    // One page "sublayout_%i"/"sublist_%i" per table entry, and the tab labels.
    int CreateTablePages();
    void FillTables();
    int AddHoleRow(int hole, int table, CKRZ_UITable* page);
    void RefreshHoleRows();

    // 0; -3 when the user aborts; -1 when a new coordinate system cannot be made; -2 when the
    // coordinate system lies in no part or assembly; or a host status.
    int UserSelectCsys();
    // Runs on every candidate of the pick: 0 accept, -18 an edge that is not straight, -4 a view
    // without a chart coordinate system. stored gets the view's chart coordinate system.
    int CsysSelectFilter(OzmSelection candidate, OzmSelection* stored);
    // The view of a coordinate system picked in the model tree; 0, -3 abort, -12 nothing done.
    int UserSelectViewForCsys(OzmMdl drawing, OzmSelection* csys);
    // A new coordinate system at the picked point along two edges the user picks next; 0, -3, -1 or
    // a status.
    int CreateCsysByPicks(OzmSelection point);
    // The coordinate system placed from the library's UDFs at the origin along the two edges; 0 or -3.
    int CreateCsysFromSelections(OzmSelection origin, OzmSelection x_edge, OzmSelection y_edge);
    // "<VIEWID>", "<VIEWNAME>" and "<1STCHARVIEW>" replaced in the text of 32 characters.
    int ReplaceViewPlaceholders(char16_t* text);

    // Datum axes and points on holes: 0 made; -5 there already; -1 not made; -2 no such hole.
    int CreateAxisOnHoleSurface(SHoleData* hole, int report_existing, int create);
    int CreatePointOnHoleOrigin(SHoleData* hole, int report_existing, int create);
    int AddTableValuesToFeature(const OzmModelitem* feature, SHoleData* hole);
    void CreateAxisOrPoint(int axes, int points);
    int SetAxesAndPoints();

    // The hole of a row name ("%i"), or -1 for a row that is no hole ("x%i", "STAVOLEN").
    int HoleIndexOfRow(const char* row) const;
    // The holes of the current table's selected rows, in row order.
    std::vector<int> SelectedHoles();
    // The chart run as the table operations read it, filled from the members below.
    SChartContext& Chart();

    int m_iViewId = 0;
    int m_iMode = 0; // the current model's type: 1 assembly, 2 part, 4 drawing
    OzmMdl m_pCurrent = nullptr;
    OzmMdl m_pModel = nullptr; // the part or assembly that owns the chart coordinate system
    int m_bCsysCreated = 0;
    char16_t m_szCsysName[32] = {};
    char16_t m_szViewName[32] = {};
    char16_t m_szModelName[32] = {};
    OzmSelection m_Csys = nullptr;
    OzmView m_pView = nullptr;
    int m_iWindow = -1;
    int m_iCsysIndex = 0; // position and total of a run over several systems; 0 and 0 for one
    int m_iCsysCount = 0;
    double m_dDrawingScale = 1.0;
    double m_dOldTextHeight = 0.0;
    double m_dTableTextHeight = 0.0;

    STavolixRequest* m_pRequest = nullptr;
    int m_iDefaultFormat = 0; // the chosen format's index in m_Formats
    int m_iHoleNumber = 0;
    char16_t m_cMaxTableChar = 64;
    CArray<SDefTypes> m_HoleTypes;
    CArray<STabColumnList> m_Formats;
    CArray<SHoleData*> m_Holes; // owned by the dialog
    CArray<std::u16string> m_TypeNames;
    CArray<double> m_Diameters;
    CArray<SOutputTable> m_Tables;
    std::vector<CKRZ_UITable*> m_Pages; // one per table, in the same order
    int m_FoundDirections[7] = {};
    int m_ChartDirections[7] = {}; // +X, -X, +Y, -Y, +Z, -Z, "?"
    bool m_bDirectionsKnown = false;
    CKRZ_UITable* m_pCurrentTable = nullptr;
    const SHoleData* m_pCurrentHole = nullptr;
    CTabelle m_Tabelle;
    SChartContext m_Chart;

    CKRZ_TKUIComponent* m_pMainTab = nullptr;
    CKRZ_UICheckbutton* m_pShowIgnored = nullptr;
    CKRZ_UICheckbutton* m_pShowErrors = nullptr;
    CKRZ_TKUIComponent* m_pMainTabLayout = nullptr;
    CKRZ_UITable* m_pMainTable = nullptr;
    CKRZ_TKUIComponent* m_pFooterLayout = nullptr;
    CKRZ_TKUIComponent* m_pMessageList = nullptr;
    CKRZ_TKUIComponent* m_pHelp = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;

    // The check buttons' states, kept from one run to the next while the host runs.
    static int s_iShowIgnored;
    static int s_iShowErrors;
    // The commands' highlight of the excluded geometry (HIGHLIGHT_EXCLUDED_GEOMETRY); the command
    // side sets it, since the dialogs do not reach the commands.
    static int (*s_pExcludeShow)(int colour);

private:
    int TakeSelection(const OzmModelitem& item);
    int CopyInto(OzmSelection from);
    // Hole recognition for the chart system into the hole list; the first failing step's status.
    int Recognize();
    // A new coordinate system along the picked edge and a second picked edge; 0, -3, -1 or a status.
    int CreateCsysFromEdges(OzmSelection first);
    // A new coordinate system's names and link slot, its view in a drawing.
    void NameCreatedCsys(OzmSelection view_pick);

    // The steps of FillTables.
    void ClearPages();
    // The table entry a new hole goes on; -1 when none fits.
    int ChooseTable(const SHoleData* hole) const;
    void AssignNewHoles();
    void SortPages();
    void NumberNewHoles();
    void FillExistingRows();
    // One row of a drawing table shown on its page.
    struct ExistingRow {
        int row = 0;
        int hole = -1; // the hole it shows, -1 for none
        std::string name;
        int columns = 0;
        int nr = -1;
        int index_column = -1;
    };
    void FillExistingTable(SOutputTable& entry, CKRZ_UITable* page);
    void ShowChartedRow(SOutputTable& entry, CKRZ_UITable* page, const ExistingRow& at);
    void ShowDroppedRow(const SOutputTable& entry, CKRZ_UITable* page, const ExistingRow& at,
                        const char16_t* key);

    std::vector<std::unique_ptr<COutputTablePage>> m_PageViews;
};

// The dialog of the running chart; its callbacks reach it through this pointer.
extern CDlg_Config_Output_OzmUi* g_pDlg_Ui;
