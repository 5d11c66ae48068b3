#include "plugin_runtime/tolerance_compare.h"

#include "coretools/ctwcfun/redir_printf.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_glob.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLineBytes = 300;

enum TokenType { kEmpty = 0, kInteger = 1, kReal = 2, kText = 3, kAny = 4 };
enum LineClass { kEnd = 0, kData = 1, kControl = 10 };

bool is_separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '(' || c == ')';
}
bool is_line_end(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_sign(char c) {
    return c == '-' || c == '+';
}
bool is_exponent_letter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

int tol_classify_token(const std::string& field) {
    if (field.empty()) {
        return kEmpty;
    }
    if (field == "*") {
        return kAny;
    }
    int digits = 0;
    int dots = 0;
    int signs = 0;
    int letters = 0;
    size_t letter_at = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (is_digit(c)) {
            ++digits;
        } else if (c == '.') {
            ++dots;
        } else if (is_sign(c)) {
            ++signs;
            if (i != 0 && !is_exponent_letter(field[i - 1])) {
                return kText;
            }
        } else {
            ++letters;
            letter_at = i;
        }
    }
    if (digits == 0 || letters > 1 || dots > 2 || signs > 2) {
        return kText;
    }
    if (letters == 0) {
        return dots == 0 ? kInteger : kReal;
    }
    const bool exponent =
        is_exponent_letter(field[letter_at]) && letter_at + 1 < field.size() && is_sign(field[letter_at + 1]);
    return exponent && signs > 0 ? kReal : kText;
}

// The next field of `line` from `start`; an exponent is written as "e" with its sign.
struct Field {
    std::string text;
    int type = kEmpty;
    size_t skipped = 0; // separators before the field
    size_t next = 0;    // where the following field starts
};

Field tol_next_field(const char* line, size_t start) {
    Field field;
    size_t pos = start;
    while (is_separator(line[pos])) {
        ++pos;
    }
    field.skipped = pos - start;
    while (!is_line_end(line[pos]) && !is_separator(line[pos])) {
        const char c = line[pos];
        if (is_sign(c) && !field.text.empty() && (is_digit(line[pos - 1]) || line[pos - 1] == '.') &&
            (is_digit(line[pos + 1]) || line[pos + 1] == '.')) {
            break;
        }
        if (is_exponent_letter(c)) {
            const bool signed_exponent = is_sign(line[pos + 1]) && is_digit(line[pos + 2]);
            const int so_far = tol_classify_token(field.text);
            if ((is_digit(line[pos + 1]) || signed_exponent) && (so_far == kInteger || so_far == kReal)) {
                field.text += 'e';
                size_t from = pos + 1;
                if (signed_exponent) {
                    field.text += line[from];
                    ++from;
                } else {
                    field.text += '+';
                }
                size_t to = from;
                while (is_digit(line[to])) {
                    ++to;
                }
                if (line[to] == '.') {
                    --to; // "1e3.5": the exponent's last digit starts the next field
                }
                field.text.append(line + from, to - from);
                pos = to;
                break;
            }
        }
        field.text += c;
        ++pos;
    }
    field.next = pos;
    field.type = tol_classify_token(field.text);
    return field;
}

double read_real(const std::string& text) {
    const char* first = text.c_str();
    if (*first == '+') {
        ++first;
    }
    double value = 0.0;
    std::from_chars(first, text.c_str() + text.size(), value);
    return value;
}

// False when the text is no integer of 64 bits.
bool read_integer(const std::string& text, int64_t* value) {
    const char* first = text.c_str();
    if (*first == '+') {
        ++first;
    }
    *value = 0;
    return std::from_chars(first, text.c_str() + text.size(), *value).ec == std::errc();
}

struct Tolerances {
    double abs_eps;
    double rel_eps;
};

// The open report of one comparison.
struct Report {
    const char* file1;
    const char* file2;
    pfa* file = nullptr;
    bool failed = false;

    ~Report() { close(); }
    void close() { pfa_dispose(&file); }

    bool open() {
        if (file == nullptr && !failed) {
            file = pfa_fopen_name("dbgfile.dat", "a", PFA_VERS_AS_NAMED);
            failed = file == nullptr;
            if (file != nullptr) {
                pfa_fputs(file, "\n\n\n      ***** Tolerance Compare File *****\n");
                pfa_fprintf(file, "\n  File_1: %s     File_2: %s\n", file1, file2);
            }
        }
        return file != nullptr;
    }

    int difference(const char* text1, const char* text2, int line) {
        if (!open()) {
            return 9;
        }
        pfa_fprintf(file, "\nLine: %d    Differ: %s   %s", line, text1, text2);
        return 0;
    }

    int lines(const char* line1, const char* line2, int line) {
        if (!open()) {
            return 9;
        }
        pfa_fprintf(file, "\nLine: %d Differ: \n", line);
        pfa_fprintf(file, "  %s", line1);
        pfa_fputs(file, "             VS \n");
        pfa_fprintf(file, "  %s\n", line2);
        return 0;
    }
};

int tol_report_summary(const char* file1, const char* file2, int count1, int count2, int differing) {
    if (count1 == count2 && differing == 0) {
        return 0;
    }
    if (count1 != count2) {
        redir_printf("     !!! Line Counts Are Different !!!\n");
        redir_printf("     File_1 : %d    File_2 = %d\n", count1, count2);
    }
    if (differing != 0) {
        redir_printf("     Total num of diff lines: %d\n", differing);
    }
    pfa* file = pfa_fopen_name("dbgfile.dat", "a", PFA_VERS_AS_NAMED);
    if (file == nullptr) {
        return 9;
    }
    if (differing == 0) {
        pfa_fputs(file, "\n\n\n      ***** Tolerance Compare File *****\n");
        pfa_fprintf(file, "\n     File_1: %s     File_2: %s\n", file1, file2);
    }
    pfa_fputs(file, "\n\n\n      **********************************\n");
    if (count1 != count2) {
        pfa_fputs(file, "     !!! Line Counts Are Different !!!\n");
        pfa_fprintf(file, "     File_1 : %d    File_2 = %d\n", count1, count2);
    }
    if (differing != 0) {
        pfa_fprintf(file, "     Total num of diff lines: %d\n", differing);
    }
    pfa_dispose(&file);
    return 0;
}

// The next significant line of the file in `line`: kData, kControl or kEnd.
int tol_read_line(pfa* file, char* line) {
    for (;;) {
        int32_t count = 0;
        if (pfa_fgets(file, kLineBytes, &count, line) != 0) {
            return kEnd;
        }
        line[count] = '\0';
        const char* first = line;
        while (*first == ' ' || *first == '\t') {
            ++first;
        }
        if (first[0] == '<' && first[1] == '<') {
            return kControl;
        }
        if (*first == '!' || is_line_end(*first) || *first == '<' || first[1] == '<') {
            continue;
        }
        return kData;
    }
}

void tol_apply_control_line(const char* line, Tolerances* tolerances) {
    const char* body = std::strstr(line, "<<") + 2;
    int abs_at = -1;
    int rel_at = -1;
    std::vector<double> reals;
    size_t pos = 0;
    for (int index = 0;; ++index) {
        const Field field = tol_next_field(body, pos);
        if (field.type == kEmpty) {
            break;
        }
        pos = field.next;
        if (field.text == "ABS_EPS" || field.text == "abs_eps") {
            abs_at = index;
        } else if (field.text == "REL_EPS" || field.text == "rel_eps" || field.text == "mp_eps") {
            rel_at = index;
        } else if (field.type == kReal) {
            reals.push_back(read_real(field.text));
        }
        // Other texts ("!!", "=", anything not understood) leave the update to the keywords and reals.
    }
    if (abs_at >= 0 && rel_at >= 0 && reals.size() == 2) {
        tolerances->abs_eps = abs_at < rel_at ? reals[0] : reals[1];
        tolerances->rel_eps = abs_at < rel_at ? reals[1] : reals[0];
    } else if (abs_at >= 0 && rel_at < 0 && reals.size() == 1) {
        tolerances->abs_eps = reals[0];
    } else if (rel_at >= 0 && abs_at < 0 && reals.size() == 1) {
        tolerances->rel_eps = reals[0];
    }
}

// Reads the next line, applying the control lines before it.
int read_applying(pfa* file, char* line, Tolerances* tolerances) {
    int kind = tol_read_line(file, line);
    while (kind == kControl) {
        tol_apply_control_line(line, tolerances);
        kind = tol_read_line(file, line);
    }
    return kind;
}

// 1 when the reals differ; `b` is read as an integer unless `type_b` is real.
int tol_compare_reals(const std::string& a, const std::string& b, int type_b, const Tolerances& tol) {
    if (a == b) {
        return 0;
    }
    const double x = read_real(a);
    double y = 0.0;
    if (type_b == kReal) {
        y = read_real(b);
    } else {
        int64_t whole = 0;
        y = read_integer(b, &whole) ? static_cast<double>(whole) : read_real(b);
    }
    const double m = std::max(std::fabs(x), std::fabs(y));
    const double d = std::fabs(x - y);
    return d >= tol.abs_eps || (m > tol.abs_eps && d > tol.rel_eps * m) ? 1 : 0;
}

int tol_compare_text(const std::string& a, const std::string& b) {
    const bool wild_a = a.find_first_of("*?") != std::string::npos;
    const bool wild_b = b.find_first_of("*?") != std::string::npos;
    if (wild_a != wild_b) {
        return wild_a ? !ozm_glob_match(a.c_str(), b.c_str(), 0) : !ozm_glob_match(b.c_str(), a.c_str(), 0);
    }
    return a == b ? 0 : 1;
}

bool is_number(int type) {
    return type == kInteger || type == kReal;
}

int compare_integers(const std::string& a, const std::string& b, bool mixed, const Tolerances& tol) {
    int64_t x = 0;
    int64_t y = 0;
    if (!read_integer(a, &x) || !read_integer(b, &y)) {
        return a == b ? 0 : 1; // beyond 64 bits only the same digits are equal
    }
    if (x == 0 && y == 0) {
        return 0;
    }
    if (mixed && tol.abs_eps > 1.0) {
        const double d = std::fabs(static_cast<double>(x) - static_cast<double>(y));
        const double m = std::max(std::fabs(static_cast<double>(x)), std::fabs(static_cast<double>(y)));
        return d > tol.abs_eps || d > tol.rel_eps * m ? 1 : 0;
    }
    return x != y ? 1 : 0;
}

int compare_fields(const Field& f1, const Field& f2, bool mixed, const Tolerances& tol) {
    if (f1.type == kAny || f2.type == kAny) {
        return 0;
    }
    if (f1.type != f2.type) {
        // A text is no number: read as one it would be 0 and match a zero.
        if (!mixed || !is_number(f1.type) || !is_number(f2.type)) {
            return 1;
        }
    }
    switch (f1.type) {
    case kInteger:
        if (f2.type == kReal) {
            return tol_compare_reals(f2.text, f1.text, kInteger, tol);
        }
        return compare_integers(f1.text, f2.text, mixed, tol);
    case kReal:
        return tol_compare_reals(f1.text, f2.text, f2.type, tol);
    case kText:
        return tol_compare_text(f1.text, f2.text);
    default:
        return 1;
    }
}

// A line of separators and line feeds with exactly one "&": a continuation mark alone.
bool is_continuation_mark(const char* line) {
    int marks = 0;
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == '&') {
            ++marks;
        } else if (*p != ' ' && *p != '\t' && *p != '\n' && *p != ',') {
            return false;
        }
    }
    return marks == 1;
}

struct Options {
    bool check_blanks;
    bool mixed_types;
};

int tol_compare_lines(const char* line1, const char* line2, int line_number, const Options& options,
                      const Tolerances& tol, Report* report) {
    if (is_continuation_mark(line1) || is_continuation_mark(line2)) {
        return 0;
    }
    size_t pos1 = 0;
    size_t pos2 = 0;
    for (;;) {
        const Field f1 = tol_next_field(line1, pos1);
        const Field f2 = tol_next_field(line2, pos2);
        if (f1.type == kEmpty || f2.type == kEmpty) {
            if (f1.type == f2.type) {
                return 0;
            }
            if (report != nullptr) {
                const size_t rest1 = pos1 + f1.skipped;
                const size_t rest2 = pos2 + f2.skipped;
                report->difference(f1.type == kEmpty ? " " : line1 + rest1,
                                   f2.type == kEmpty ? " " : line2 + rest2, line_number);
            }
            return 1;
        }
        if (options.check_blanks && report != nullptr && f1.skipped != f2.skipped) {
            char blanks1[32];
            char blanks2[32];
            std::snprintf(blanks1, sizeof blanks1, " %d blanks ", static_cast<int>(f1.skipped));
            std::snprintf(blanks2, sizeof blanks2, " %d blanks ", static_cast<int>(f2.skipped));
            report->difference(blanks1, blanks2, line_number);
            return 1;
        }
        if (compare_fields(f1, f2, options.mixed_types, tol) != 0) {
            if (report != nullptr) {
                report->difference(f1.text.c_str(), f2.text.c_str(), line_number);
            }
            return 1;
        }
        pos1 = f1.next;
        pos2 = f2.next;
    }
}

void print_names(const char* file1, const char* file2) {
    redir_printf("\n");
    redir_printf("   File_1 is: %s\n", file1);
    redir_printf("   File_2 is: %s\n", file2);
}

// Both files open for reading, closed when the walk ends.
struct FilePair {
    pfa* first = nullptr;
    pfa* second = nullptr;

    FilePair(const char* file1, const char* file2)
        : first(pfa_fopen_name(file1, "r", PFA_VERS_AS_NAMED)),
          second(pfa_fopen_name(file2, "r", PFA_VERS_AS_NAMED)) {}
    ~FilePair() {
        pfa_dispose(&first);
        pfa_dispose(&second);
    }
    bool open() const { return first != nullptr && second != nullptr; }
};

// Walks the line pairs of two files; `compare` gets both lines and the pair number and answers the
// number of differences it found. The summary runs when anything differed.
template <typename Compare>
int walk_pairs(const char* file1, const char* file2, Tolerances* tol, Report* report, Compare compare) {
    FilePair files(file1, file2);
    if (!files.open()) {
        return 9;
    }
    print_names(file1, file2);
    char line1[kLineBytes + 1];
    char line2[kLineBytes + 1];
    int kind1 = read_applying(files.first, line1, tol);
    int kind2 = read_applying(files.second, line2, tol);
    int pairs = 0;
    int differing = 0;
    while (kind1 != kEnd && kind2 != kEnd) {
        ++pairs;
        differing += compare(line1, line2, pairs);
        kind1 = read_applying(files.first, line1, tol);
        kind2 = read_applying(files.second, line2, tol);
    }
    int count1 = pairs;
    int count2 = pairs;
    for (; kind1 != kEnd; kind1 = tol_read_line(files.first, line1)) {
        ++count1;
    }
    for (; kind2 != kEnd; kind2 = tol_read_line(files.second, line2)) {
        ++count2;
    }
    report->close();
    if (differing == 0 && count1 == count2) {
        return 0;
    }
    tol_report_summary(file1, file2, count1, count2, differing);
    return 1;
}

// True when some data line of the file matches `line`; control lines there change only this search's
// tolerances. A file that cannot be opened finds every line.
bool tol_line_in_file(const char* name, const char* line, const Options& options, Tolerances tol) {
    pfa* file = pfa_fopen_name(name, "r", PFA_VERS_AS_NAMED);
    if (file == nullptr) {
        return true;
    }
    char other[kLineBytes + 1];
    bool found = false;
    while (!found && read_applying(file, other, &tol) == kData) {
        found = tol_compare_lines(line, other, 0, options, tol, nullptr) == 0;
    }
    pfa_dispose(&file);
    return found;
}

// Searches every data line of `name` in `other`; 9 when `name` cannot be opened.
int unfound_lines(const char* name, const char* other, const char* marker, const Options& options,
                  Tolerances* tol, Report* report, int* data_lines, int* unfound) {
    pfa* file = pfa_fopen_name(name, "r", PFA_VERS_AS_NAMED);
    if (file == nullptr) {
        return 9;
    }
    char line[kLineBytes + 1];
    while (read_applying(file, line, tol) == kData) {
        ++*data_lines;
        if (!tol_line_in_file(other, line, options, *tol)) {
            ++*unfound;
            report->difference(marker, line, *data_lines);
        }
    }
    pfa_dispose(&file);
    return 0;
}

// Up to `most` real fields of the line.
std::vector<double> real_fields(const char* line, size_t most) {
    std::vector<double> reals;
    size_t pos = 0;
    while (reals.size() < most) {
        const Field field = tol_next_field(line, pos);
        if (field.type == kEmpty) {
            break;
        }
        if (field.type == kReal) {
            reals.push_back(read_real(field.text));
        }
        pos = field.next;
    }
    return reals;
}

double g_scale = 1.0; // set by pair 2 of a fixed-layout file, used by pair 7

int tol_compare_number_line(const char* line1, const char* line2, int pair, double t, Report* report) {
    const std::vector<double> a = real_fields(line1, 6);
    const std::vector<double> b = real_fields(line2, 6);
    bool differ = a.size() != b.size() || (a.empty() && std::strcmp(line1, line2) != 0);
    if (pair == 2) {
        g_scale = !a.empty() && std::fabs(a[0]) > 1e-9 ? std::cbrt(std::fabs(a[0])) : t;
    } else if (pair == 7) {
        t *= g_scale;
    } else if (pair >= 22 && pair <= 24) {
        t = std::max(t, 2e-5);
    } else if (pair == 26) {
        t = std::max(180.0 * t / std::numbers::pi, 0.002);
    }
    for (size_t i = 0; !differ && i < a.size(); ++i) {
        const double most = std::max(std::fabs(a[i]), std::fabs(b[i]));
        const double least = std::min(std::fabs(a[i]), std::fabs(b[i]));
        const double d = std::fabs(a[i] - b[i]);
        differ = t >= least ? d > t : d > t * most;
    }
    if (differ) {
        report->lines(line1, line2, pair);
    }
    return differ ? 1 : 0;
}

using Matrix = double[3][3];

void fill_row(Matrix m, int row, const char* line) {
    const std::vector<double> reals = real_fields(line, 3);
    for (int c = 0; c < 3; ++c) {
        m[row][c] = c < static_cast<int>(reals.size()) ? reals[static_cast<size_t>(c)] : 0.0;
    }
}

int tol_compare_matrix_block(const Matrix a, const Matrix b, double t, int first_line, Report* report) {
    int differing = 0;
    for (int r = 0; r < 3; ++r) {
        bool differ = false;
        for (int c = 0; c < 3; ++c) {
            const double sa = std::sqrt(std::fabs(a[r][r] * a[c][c]));
            const double sb = std::sqrt(std::fabs(b[r][r] * b[c][c]));
            const double most = std::max(sa, sb);
            const double least = std::min(sa, sb);
            const double d = std::fabs(a[r][c] - b[r][c]);
            differ = differ || (least <= 1e-9 ? d > t : d > t * most);
        }
        if (differ) {
            char row_a[128];
            char row_b[128];
            std::snprintf(row_a, sizeof row_a, "\t\t  %e  %e  %e\n", a[r][0], a[r][1], a[r][2]);
            std::snprintf(row_b, sizeof row_b, "\t\t  %e  %e  %e\n", b[r][0], b[r][1], b[r][2]);
            report->lines(row_a, row_b, first_line + r);
            ++differing;
        }
    }
    return differing;
}

} // namespace

extern "C" {

int tol_compare_files(const char* file1, const char* file2, int check_blanks, int mixed_types, double abs_eps,
                      double rel_eps) {
    Tolerances tol{abs_eps, rel_eps};
    const Options options{check_blanks != 0, mixed_types != 0};
    Report report{file1, file2};
    return walk_pairs(file1, file2, &tol, &report, [&](const char* line1, const char* line2, int pair) {
        return tol_compare_lines(line1, line2, pair, options, tol, &report);
    });
}

int tol_compare_line_sets(const char* file1, const char* file2, int check_blanks, int mixed_types,
                          double abs_eps, double rel_eps) {
    print_names(file1, file2);
    Tolerances tol{abs_eps, rel_eps};
    const Options options{check_blanks != 0, mixed_types != 0};
    Report report{file1, file2};
    int count1 = 0;
    int count2 = 0;
    int unfound = 0;
    if (unfound_lines(file1, file2, "<", options, &tol, &report, &count1, &unfound) != 0 ||
        unfound_lines(file2, file1, ">", options, &tol, &report, &count2, &unfound) != 0) {
        return 9;
    }
    report.close();
    if (unfound == 0 && count1 == count2) {
        return 0;
    }
    tol_report_summary(file1, file2, count1, count2, unfound / 2);
    return 1;
}

int tol_compare_fixed_layout(const char* file1, const char* file2) {
    Tolerances tol{1e-5, 1e-6};
    Report report{file1, file2};
    Matrix a{};
    Matrix b{};
    return walk_pairs(file1, file2, &tol, &report, [&](const char* line1, const char* line2, int pair) {
        const int first = pair >= 16 ? 16 : 10;
        if ((pair >= 10 && pair <= 12) || (pair >= 16 && pair <= 18)) {
            fill_row(a, pair - first, line1);
            fill_row(b, pair - first, line2);
            return pair == first + 2 ? tol_compare_matrix_block(a, b, tol.abs_eps, first, &report) : 0;
        }
        return tol_compare_number_line(line1, line2, pair, tol.abs_eps, &report);
    });
}
}
