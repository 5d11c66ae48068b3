// Tolerance comparison of text result files: line by line, field by field, numbers within absolute
// and relative tolerances, texts exactly or by wildcard. Differences go to "dbgfile.dat" in the
// current folder, a short summary to standard output.
#pragma once

extern "C" {
// 0 when the files match, 1 when they differ, 9 when one cannot be opened. `check_blanks` makes a
// different count of separators before two fields a difference; `mixed_types` lets an integer field
// match a real one.
int tol_compare_files(const char* file1, const char* file2, int check_blanks, int mixed_types, double abs_eps,
                      double rel_eps);
// Every data line of each file must match some data line of the other file, in any order.
int tol_compare_line_sets(const char* file1, const char* file2, int check_blanks, int mixed_types,
                          double abs_eps, double rel_eps);
// Files of a fixed line layout: up to six reals a line, two 3 x 3 matrices at lines 10-12 and 16-18,
// tolerance 1e-5 unless a control line changes it.
int tol_compare_fixed_layout(const char* file1, const char* file2);
}
