// The three text exports of a chart: TAB (the run's tables as tab-separated text under a short
// header), NC (each hole's NC texts grouped into numbered blocks between a header and an end line,
// lines numbered when asked) and DRW (every chart table of the drawing as a boxed text table).
// Files are UTF-8 with "\n" line ends; every text is written as it stands.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/paths/paths.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/charts/table_support.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/hole_list_page.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tables::Log;

constexpr std::size_t kName = 260;
// The longest text, in char16_t units, that the placeholder helpers below work on; their buffers
// hold one unit more for the terminating zero.
constexpr std::size_t kNcText = 2500;

// Owns the open file from construction until Close or the end of the scope, whichever comes first.
// A failed open leaves file_ null, and Write needs an open file, so each export tests Open()
// before its first line.
class Output {
public:
    explicit Output(const std::u16string& name) : file_(std::fopen(btk::u16::narrow(name).c_str(), "w")) {}
    ~Output() { Close(); }
    bool Open() const { return file_ != nullptr; }
    void Write(std::u16string_view text) {
        std::string bytes = btk::u16::narrow(text);
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
    }
    void Line(std::u16string_view text = u"") {
        Write(text);
        Write(u"\n");
    }
    // Clearing file_ lets the destructor run after an explicit Close without closing the file
    // twice. Closing also flushes, which matters when the same file is read back from disk, as
    // number_lines does.
    void Close() {
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }

private:
    std::FILE* file_;
};

// ReplaceAll edits in place, so the text is copied into a buffer of fixed size first. Both the
// text and its result have to fit in kNcText units. A text without the placeholder comes back with
// the same content.
std::u16string replaced(std::u16string text, std::u16string_view placeholder, std::u16string_view value) {
    std::vector<char16_t> buffer(kNcText + 1, 0);
    btk::u16::copy(buffer.data(), buffer.size(), text);
    CKRZ_Tools::CText::ReplaceAll(buffer.data(), buffer.size(), std::u16string(placeholder).c_str(),
                                  std::u16string(value).c_str());
    return std::u16string(btk::u16::view(buffer.data()));
}

bool placeholder_char(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool name_separator(char16_t c) {
    return c == u'_' || c == u'-' || c == u' ';
}

// A placeholder that nothing replaced ("<CSYS>" in a drawing's export) leaves the name with one
// separator beside it less, so that the name is one a shell user can type.
std::u16string without_leftover_placeholders(std::u16string text) {
    // For example, "PART_<CSYS>.tab" becomes "PART.tab", "<CSYS>_PART" becomes "PART" and
    // "A_<VIEW>_B" becomes "A_B".
    for (std::size_t open = text.find(u'<'); open != std::u16string::npos; open = text.find(u'<', open)) {
        std::size_t close = open + 1;
        while (close < text.size() && placeholder_char(text[close])) {
            ++close;
        }
        // Empty brackets, an unclosed "<" or a character that placeholder_char refuses mean that
        // this is ordinary text. The search then goes on one character further, since the next "<"
        // may still open a real placeholder.
        if (close == open + 1 || close >= text.size() || text[close] != u'>') {
            ++open;
            continue;
        }
        std::size_t from = open, to = close + 1;
        // The separator in front is taken first and the one behind only if there is none in front.
        // Taking both would join the neighbours: "A_<VIEW>_B" would end as "AB".
        if (from > 0 && name_separator(text[from - 1])) {
            --from;
        } else if (to < text.size() && name_separator(text[to])) {
            ++to;
        }
        text.erase(from, to - from);
        // After the erase the rest of the text has moved up to from, so the search has to resume
        // there or it would jump over a placeholder that followed directly.
        open = from;
    }
    return text;
}

// The file's name from its option, chosen by the file mode; 0 or the failure of the choice.
int file_name(const char16_t* option, const SChartContext* chart, int mode, int kind, bool model_only,
              std::u16string* name) {
    std::u16string text(btk::u16::view(option));
    text = replaced(text, u"<MDLNAME>", btk::u16::view(chart->szModelName));
    // With model_only the chart has no coordinate system or view name. Its two placeholders are
    // left standing on purpose, so that the clean-up below removes them together with a separator,
    // which replacing them by an empty text would not do.
    if (!model_only) {
        text = replaced(text, u"<CSYS>", btk::u16::view(chart->szCsysName));
        text = replaced(text, u"<VIEW>", btk::u16::view(chart->szViewName));
    }
    text = without_leftover_placeholders(text);
    char16_t buffer[kName];
    btk::u16::copy(buffer, kName, text);
    // The buffer goes in as the proposed name and is read back afterwards, because the choice may
    // change it. On a failure *name stays as the caller had it.
    if (int status = FileData::SelectOutputFileName(buffer, kName, mode, kind)) {
        return status;
    }
    *name = btk::u16::view(buffer);
    return 0;
}

void not_saved(const std::u16string& name) {
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"60not_saved", name.c_str(), nullptr);
    OzmMessageClear();
}

std::u16string date_text() {
    char16_t date[256] = {};
    CUtilities::FormatDate(g_Options.DATE_FORMAT, date);
    return date;
}

std::u16string with_model_parameters(const SChartContext* chart, std::u16string text) {
    OzmModelitem item{};
    // Without a model, or when it can't be turned into a model item, there are no parameters to
    // look up and the text goes back unchanged.
    if (!chart->pModel || OzmMdlToModelitem(chart->pModel, &item) != 0) {
        return text;
    }
    std::vector<char16_t> buffer(kNcText + 1, 0);
    btk::u16::copy(buffer.data(), buffer.size(), text);
    CUtilities::ReplaceParamPlaceholder(&item, buffer.data(), buffer.size());
    return std::u16string(btk::u16::view(buffer.data()));
}

// "<w;s>" in a block- or line-number format: the text around it and the zero-padded number.
struct NumberFormat {
    explicit NumberFormat(std::u16string_view format) : text(format) {
        std::size_t open = format.find(u'<');
        // A missing "<" passes npos on to close, so one test covers both a missing "<" and a
        // missing ">".
        std::size_t close = open == std::u16string_view::npos ? open : format.find(u'>', open);
        if (close == std::u16string_view::npos) {
            return;
        }
        // With "N<4;10>" the inner text is "4;10", which gives width 4, step 10, before "N" and an
        // empty after; Print(20) then returns "N0020".
        std::string inner = btk::u16::narrow(format.substr(open + 1, close - open - 1));
        std::size_t semi = inner.find(';');
        if (semi == std::string::npos) {
            return;
        }
        char* end = nullptr;
        long w = std::strtol(inner.c_str(), &end, 10);
        // Both numbers have to fill their side completely: the first must end right at the
        // semicolon and the second at the end of the text. So "4x;10", ";10" and "4;" all leave
        // the format invalid.
        bool w_ok = end != inner.c_str() && end == inner.c_str() + semi;
        long s = std::strtol(inner.c_str() + semi + 1, &end, 10);
        bool s_ok = end != inner.c_str() + semi + 1 && *end == 0;
        if (!w_ok || !s_ok || w == -1 || s == -1) {
            return;
        }
        valid = true;
        width = static_cast<int>(w);
        step = static_cast<int>(s);
        before = format.substr(0, open);
        after = format.substr(close + 1);
    }
    std::u16string Print(long value) const {
        // A format without a usable "<w;s>" prints as its own text whatever the value is, and its
        // step stays 1. Callers can therefore count and print without testing valid first.
        if (!valid) {
            return text;
        }
        std::u16string digits = btk::u16::number(static_cast<int>(value));
        // The width is a minimum: with width 2, 5 gives "05" and 120 stays "120".
        while (static_cast<int>(digits.size()) < width) {
            digits.insert(digits.begin(), u'0');
        }
        return before + digits + after;
    }

    std::u16string text, before, after;
    bool valid = false;
    int width = 0, step = 1;
};

// Fills the placeholders shared by the NC header and the NC end line. "<BLOCKNUMBER>" is not among
// them, since its value depends on how far the blocks have come; WriteNcFile puts it in for the
// end line.
std::u16string nc_frame(const SChartContext* chart, std::u16string text, const std::u16string& file) {
    // A line break can be given in two ways: as a backslash and an n between the brackets, or as a
    // real newline character between them. Both become a plain newline.
    text = replaced(text, u"<\\n>", u"\n");
    text = replaced(text, u"<\n>", u"\n");
    text = replaced(text, u"<FILENAME>", file);
    text = replaced(text, u"<MDLNAME>", btk::u16::view(chart->szModelName));
    text = replaced(text, u"<CSYS>", btk::u16::view(chart->szCsysName));
    text = replaced(text, u"<DATE>", date_text());
    return text;
}

// The text that closes a block: the third NC text of the block's last hole if it has one,
// otherwise the NC_BLOCKEND option with its line breaks and model parameters filled in. The result
// may be empty, and the block number is left to the caller.
std::u16string block_end_text(const SChartContext* chart, const std::u16string& third) {
    if (!third.empty()) {
        return third;
    }
    std::u16string text = replaced(std::u16string(btk::u16::view(g_Options.NC_BLOCKEND)), u"<\\n>", u"\n");
    text = replaced(text, u"<\n>", u"\n");
    return with_model_parameters(chart, text);
}

// The k-th line gets k × step in the line-number format, in front of it or in its "<LINENUMBER>".
void number_lines(const std::u16string& name, const NumberFormat& format) {
    std::string path = btk::u16::narrow(name);
    // The lines can't be read from a file while it is being rewritten, so they come from a copy
    // beside it, named like the file with "_" added, and the numbered lines go to the original
    // name.
    std::string copy = path + "_";
    if (!plat::copy_file(path, copy, true)) {
        return;
    }
    std::FILE* in = std::fopen(copy.c_str(), "r");
    if (!in) {
        return;
    }
    // Opening for writing empties the original, so this comes after the copy is made and opened.
    // If it can't be opened, the lines stay unnumbered and the copy is removed.
    Output out(name);
    if (!out.Open()) {
        std::fclose(in);
        std::remove(copy.c_str());
        return;
    }
    std::u16string line;
    long k = 0;
    while (tvq::read_text_line(in, line)) {
        // k is raised before it is used, so the first line gets one full step: with "N<4;10>" the
        // lines are N0010, N0020, N0030.
        std::u16string number = format.Print(++k * format.step);
        // In this mode a line without the placeholder is written unchanged, but it still uses up a
        // number.
        if (g_Options.NC_ADD_LINENUMBER == 1) {
            out.Line(replaced(line, u"<LINENUMBER>", number));
        } else {
            out.Line(number + u" " + line);
        }
    }
    std::fclose(in);
    out.Close();
    std::remove(copy.c_str());
}

} // namespace

// Writes one block of lines per filled table: header line, column headings, rows and end line. A
// failed choice of name returns its status, while a file that can't be opened is reported to the
// user and counts as done, with 0.
int CTabelle::WriteTabFile(SChartContext* chart) {
    if (g_Options.CREATE_TAB_FILE == 0) {
        return 0;
    }
    std::u16string name;
    if (int status = file_name(g_Options.TAB_FILENAME, chart, g_Options.CREATE_TAB_FILE, 2, false, &name)) {
        return status;
    }
    Log(u"CREATE HOLE FILE: \"" + name + u"\"");
    Output out(name);
    if (!out.Open()) {
        not_saved(name);
        return 0;
    }
    const std::u16string rule(53, u'-');
    out.Line(rule);
    out.Line(u"Tavolix");
    out.Line(u"PART: " + std::u16string(btk::u16::view(chart->szModelName)));
    out.Line(u"CSYS: " + std::u16string(btk::u16::view(chart->szCsysName)));
    if (chart->bInDrawing) {
        out.Line(u"VIEW: " + std::u16string(btk::u16::view(chart->szViewName)));
    }
    out.Line(rule);
    out.Line();
    for (const SChartContext::STable& t : chart->Tables) {
        CHoleListPage* page = t.pPage;
        if (!page || page->GetRowCount() < 1 || page->GetColumnCount() < 1) {
            continue;
        }
        // The hole number starts again with each table, before the first FileLine call that gets
        // the chart.
        chart->iHoleNumber = 1;
        if (g_Options.WRITE_HEADER) {
            out.Line(tables::FileLine(chart, t.pTable, g_Options.HEADER_FORMAT));
        }
        std::u16string headings;
        // Headings come from the table's format, not from the page. Without a format an empty line
        // stands in their place, so the rows still begin on the same line of the block.
        if (t.pTable && t.pTable->pFormat) {
            const STabColumnList& format = *t.pTable->pFormat;
            for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
                headings += (c ? u"\t" : u"") + std::u16string(btk::u16::view(format.Columns[c].szName));
            }
        }
        out.Line(headings);
        for (int r = 0; r < page->GetRowCount(); ++r) {
            std::u16string line;
            // Column 0 of the page is left out. Page column 1 therefore falls under the format's
            // column 0, page column 2 under column 1, and so on, which keeps values and headings
            // in step.
            for (int c = 1; c < page->GetColumnCount(); ++c) {
                line += (c > 1 ? u"\t" : u"") + page->GetCellText(r, c);
            }
            out.Line(line);
        }
        if (g_Options.WRITE_ENDLINE) {
            out.Line(tables::FileLine(chart, t.pTable, g_Options.ENDLINE_FORMAT));
        }
        out.Line();
    }
    out.Close();
    CKRZ_Text::MessageDisplay(name.c_str(), g_szMsgFile);
    return 0;
}

// Holes in a row that share the same first NC text form one block. The first text opens it, each
// hole adds its second text, and block_end_text closes it when another first text comes or the
// tables end. The file is finished and closed before its lines are numbered.
int CTabelle::WriteNcFile(SChartContext* chart) {
    NumberFormat line_format(btk::u16::view(g_Options.NC_LINENUMBER));
    NumberFormat block_format(btk::u16::view(g_Options.NC_BLOCKNUMBER));
    std::u16string name;
    if (int status = file_name(g_Options.NC_FILENAME, chart, g_Options.CREATE_NC_FILE, 1, false, &name)) {
        return status;
    }
    Log(u"CREATE NC FILE: \"" + name + u"\"");
    Output out(name);
    if (!out.Open()) {
        not_saved(name);
        return 0;
    }
    // Without NC_ADD_LINE_BREAK the texts follow one another directly, so each has to bring its
    // own line breaks. With it, even an empty text adds a line.
    auto put = [&](std::u16string_view text) {
        out.Write(text);
        if (g_Options.NC_ADD_LINE_BREAK == 1) {
            out.Write(u"\n");
        }
    };
    put(with_model_parameters(chart,
                              nc_frame(chart, std::u16string(btk::u16::view(g_Options.NC_HEADER)), name)));

    // c counts the blocks and v is the number printed for the current one, c × step. Both move
    // together at a block end, so numbering runs on from one table to the next.
    const int step = block_format.step;
    long c = 1, v = 0;
    std::u16string previous_type, previous_first, previous_third, block;
    for (const SChartContext::STable& t : chart->Tables) {
        CHoleListPage* page = t.pPage;
        if (!page || page->GetRowCount() < 1) {
            continue;
        }
        v = c * step;
        for (int r = 0; r < page->GetRowCount(); ++r) {
            std::u16string row_name = page->GetRowName(r);
            int index = page->HoleIndex(r);
            // Rows named with a leading "x" and rows that lead to no hole in m_Holes add nothing
            // and leave the block state alone, so the rows around them can still share a block.
            if (row_name.starts_with(u"x") || index < 0 || index >= m_Holes.GetSize()) {
                continue;
            }
            SHoleData* hole = m_Holes[index];
            // Fills the hole's three texts, with the current value of block as the block number.
            // It reads block when called, so block has to be set first, and the texts have to be
            // expanded again whenever block changes.
            auto expand = [&](std::u16string texts[3]) {
                for (int i = 0; i < 3; ++i) {
                    std::vector<char16_t> buffer(kNcText + 1, 0);
                    btk::u16::copy(buffer.data(), buffer.size(), hole->NcTexts[i].View());
                    ReplacePlaceholders(hole, buffer.data(), buffer.size());
                    texts[i] =
                        replaced(std::u16string(btk::u16::view(buffer.data())), u"<BLOCKNUMBER>", block);
                }
            };
            std::u16string texts[3];
            block = block_format.Print(v);
            expand(texts);
            if (texts[0].empty() && texts[1].empty() && texts[2].empty()) {
                continue;
            }
            // The comparison needs texts expanded with the same number as the previous hole's.
            // With step 10, a second hole of the block is also printed with 10 and matches; had
            // the number moved on already, a first text holding "<BLOCKNUMBER>" would differ for
            // each hole.
            if (texts[0] != previous_first) {
                // previous_type is still empty at the first hole, so the first block opens without
                // an end text in front of it.
                if (!previous_type.empty()) {
                    std::u16string end = block_end_text(chart, previous_third);
                    if (!end.empty()) {
                        // The end text takes the number of the block it closes, and after that the
                        // number moves on. With step 10, block 1 ends with 10, then c is 2, v is
                        // 20 and the new hole's texts are expanded with 20. An empty end text
                        // writes nothing and keeps the number.
                        put(replaced(end, u"<BLOCKNUMBER>", block));
                        ++c;
                        v += step;
                        block = block_format.Print(v);
                        expand(texts);
                    }
                }
                put(texts[0]);
            }
            if (!texts[1].empty()) {
                put(texts[1]);
            }
            previous_type = btk::u16::view(hole->szTypeName);
            previous_first = texts[0];
            previous_third = texts[2];
        }
    }
    if (!previous_first.empty()) {
        put(replaced(block_end_text(chart, previous_third), u"<BLOCKNUMBER>", block));
        // The end line gets the number that follows the last block: with two blocks and step 10,
        // (2 + 1) × 10 = 30.
        block = block_format.Print((c + 1) * step);
    }
    std::u16string end = nc_frame(chart, std::u16string(btk::u16::view(g_Options.NC_ENDLINE)), name);
    put(with_model_parameters(chart, replaced(end, u"<BLOCKNUMBER>", block)));
    out.Close();
    CKRZ_Text::MessageDisplay(name.c_str(), g_szMsgFile);
    // This has to follow out.Close(), because number_lines reads the finished file from disk and
    // opens it for writing again.
    if (line_format.valid) {
        number_lines(name, line_format);
    }
    return 0;
}

// Rebuilds each chart table from the cells that stand in the drawing, not from hole data. The
// formats supply the column widths. From the collect call on, each way out frees the table list.
int CTabelle::WriteDrwFile(OzmMdl drawing, const CArray<STabColumnList>* formats) {
    if (g_Options.CREATE_DRW_FILE == 0) {
        return 0;
    }
    SChartContext names;
    OzmName drawing_name = u"";
    OzmMdlNameGet(drawing, drawing_name);
    btk::u16::copy(names.szModelName, 81, btk::u16::view(drawing_name));
    std::u16string name;
    // Only the model name is filled in names, hence model_only: "<CSYS>" and "<VIEW>" have no
    // value for a whole drawing.
    if (int status = file_name(g_Options.DRW_FILENAME, &names, g_Options.CREATE_DRW_FILE, 3, true, &name)) {
        return status;
    }
    Log(u"CREATE HOLE FILE: \"" + name + u"\"");
    Output out(name);
    if (!out.Open()) {
        not_saved(name);
        Log(u"  FAILED");
        return -1;
    }
    if (!formats || formats->GetSize() == 0) {
        Log(u"  NO TABLEFORMATS FOUND");
        return -1;
    }
    OzmArray list = nullptr;
    int count = 0;
    int status = OzmDrawingTablesCollect(drawing, &list);
    if (status == 0) {
        OzmArraySizeGet(list, &count);
    }
    if (status != 0 || count == 0) {
        Log(u"  No tables found");
        if (list) {
            OzmArrayFree(&list);
        }
        // A drawing without tables is no failure, whether the call reports "not found" or succeeds
        // with an empty list; other statuses go to the caller.
        return status == OZM_TK_E_NOT_FOUND ? 0 : status;
    }
    CExtdata* link = CExtdata::Instance();
    if (int failed = CExtdata::Init(link, drawing)) {
        OzmArrayFree(&list);
        return failed;
    }
    bool warned = false;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const OzmDwgtable& table = static_cast<OzmDwgtable*>(list)[i];
        int view_id = -1;
        std::u16string tab_slot;
        // A table belongs to a chart if a slot of the drawing carries its id. The slot also gives
        // the view id, which is needed to name the tab50 slot below. Tables without such a slot
        // are passed over.
        for (const std::u16string& slot : link->m_SlotNames) {
            int v = -1, t = -1;
            if (CExtdata::TableSlotNumbers(slot, &v, &t) && t == table.id) {
                tab_slot = slot;
                view_id = v;
                break;
            }
        }
        if (tab_slot.empty()) {
            continue;
        }
        // The first format serves when the tab50 slot can't be read, doesn't begin with "<" or
        // names a title that no format has.
        const STabColumnList* format = &(*formats)[0];
        char16_t tab50[256] = {};
        std::u16string tab50_name = u"tab50_" + btk::u16::number(view_id) + u"_" + btk::u16::number(table.id);
        if (CExtdata::SlotRead(&link->m_Class, tab50_name.c_str(), tab50, 256) == 0 && tab50[0] == u'<') {
            std::u16string_view v = btk::u16::view(tab50);
            // The title stands between the leading "<" and the first ">": for "<A>" the ">" is at
            // 2, so one character is taken from position 1.
            std::u16string_view first = v.substr(1, v.find(u'>') - 1);
            for (INT_PTR f = 0; f < formats->GetSize(); ++f) {
                if (btk::u16::view((*formats)[f].szTitle) == first) {
                    format = &(*formats)[f];
                }
            }
        }
        int rows = 0, columns = 0;
        OzmDwgtableRowsCount(&table, &rows);
        OzmDwgtableColumnsCount(&table, &columns);
        int nr_column = 0, header_row = 0;
        // The header row is found by its "NR" cell. Without one the columns can't be matched to
        // the format, and the table is left out.
        if (FindColumn(&table, u"NR", &nr_column, &header_row, columns) != 0) {
            continue;
        }
        // Indexed by table column, which counts from 1, so entry 0 is unused. -1 marks a column
        // whose heading the format doesn't know.
        std::vector<int> widths(columns + 1, -1);
        std::u16string rule = u"+";
        for (int c = 1; c <= columns; ++c) {
            char16_t heading[256] = {}, fixed[256] = {};
            ReadCell(&table, c, header_row, heading, 1);
            CUtilities::ColumnNameToIndexRead(heading, fixed);
            for (INT_PTR k = 0; k < format->Columns.GetSize(); ++k) {
                std::u16string_view n = btk::u16::view(format->Columns[k].szName);
                // The heading is compared as it stands and in the form that ColumnNameToIndexRead
                // gives, so either spelling finds its width.
                if (n == btk::u16::view(heading) || n == btk::u16::view(fixed)) {
                    widths[c] =
                        std::atoi(btk::u16::narrow(btk::u16::view(format->Columns[k].szWidth)).c_str());
                    break;
                }
            }
            // The dashes have to match a cell's length below: one space, the field of w + 1 and
            // one space make w + 3. An unknown column has a field of 13 and so 15 dashes.
            rule += std::u16string(widths[c] >= 0 ? widths[c] + 3 : 15, u'-') + u"+";
        }
        out.Line(rule);
        for (int r = 1; r <= rows; ++r) {
            bool end_row = g_Options.WRITE_ENDLINE && r == rows;
            // The header row gets a rule above it unless it is the first row, where the opening
            // rule already stands. The end row is set off in the same way.
            if ((r == header_row && r != 1) || end_row) {
                out.Line(rule);
            }
            std::u16string line = u"|";
            if ((g_Options.WRITE_HEADER && r == 1) || end_row) {
                char16_t text[256] = {};
                ReadCell(&table, 1, r, text, 1);
                std::u16string cell(btk::u16::view(text));
                // The row takes the whole box, from its first cell. Two columns of width 10 and 5
                // give a rule of 1 + 13 + 1 + 8 + 1 = 24 characters; the two bars and the leading
                // space leave 21 for the text.
                std::size_t width = rule.size() - 3;
                line +=
                    u" " + cell + std::u16string(cell.size() < width ? width - cell.size() : 0, u' ') + u"|";
            } else {
                for (int c = 1; c <= columns; ++c) {
                    char16_t text[256] = {};
                    ReadCell(&table, c, r, text, 1);
                    std::u16string cell(btk::u16::view(text));
                    int w = widths[c];
                    std::size_t field = w >= 0 ? static_cast<std::size_t>(w + 1) : 13;
                    // Too long a value is written in full, so nothing is lost, but its line sticks
                    // out of the box. With width 10, 11 characters still fit and 12 bring the
                    // warning. Columns of unknown width don't warn.
                    if (w >= 0 && cell.size() > field) {
                        line += u" " + cell + u" |";
                        Log(u"  WARNING: " + cell + u" has more than " + btk::u16::number(w + 1) +
                            u" characters");
                        warned = true;
                    } else {
                        // The padding goes in front, so the values stand at the right edge of
                        // their columns.
                        line += u" " + std::u16string(field > cell.size() ? field - cell.size() : 0, u' ') +
                                cell + u" |";
                    }
                }
            }
            out.Line(line);
            if (r == header_row) {
                out.Line(rule);
            }
        }
        out.Line(rule);
        out.Line();
        Log(u"  Write Table ID: " + btk::u16::number(table.id));
        ++written;
    }
    out.Close();
    CKRZ_Text::MessageDisplay(name.c_str(), g_szMsgFile);
    Log(u"  Number of tables = " + btk::u16::number(written));
    OzmArrayFree(&list);
    if (warned) {
        CKRZ_Text::MessageDisplay(u"see_holechart_log", g_szMsgFile);
    }
    return 0;
}
