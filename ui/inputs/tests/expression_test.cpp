// The typed expression evaluator, the plain-number checks and the fraction reader, as the numeric
// fields call them.
#include "ui/inputs/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each char becomes one 16-bit unit, which is right for ASCII, all that the built texts here
// contain.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Runs first: the entry is empty until the first evaluation fills it.
TEST(EvaluatorEntry, FillsItselfOnFirstUseAndFoldsBothFailuresIntoZero) {
    // This relies on the tests running in the order they are written: an evaluation through the
    // entry in an earlier test would already have filled the pointer.
    EXPECT_EQ(expr_evaluator_hook, nullptr);
    double out = -1;
    EXPECT_EQ(expr_evaluate_number(u"2*(3+4)", &out), 1);
    EXPECT_EQ(out, 14);
    EXPECT_EQ(expr_evaluator_hook, &expr_default_evaluate);

    out = -1;
    // Through the entry, syntax and domain failures both come back as 0. Telling them apart takes
    // the status of expr_default_evaluate, which the tables below use.
    EXPECT_EQ(expr_evaluate_number(u"2 +", &out), 0) << "syntax";
    EXPECT_EQ(expr_evaluate_number(u"1/0", &out), 0) << "domain";
    EXPECT_EQ(out, -1) << "a failure leaves the output alone";
    EXPECT_EQ(expr_is_valid(u"sqrt(2)/2"), 1);
    EXPECT_EQ(expr_is_valid(u"sqrt(-2)"), 0);
    EXPECT_EQ(expr_is_valid(nullptr), 0);

    const char16_t text[] = u" 1 + 2 ";
    const std::u16string before = text;
    // The output pointer is optional; the status is still worked out.
    EXPECT_EQ(expr_default_evaluate(text, nullptr), EXPR_OK);
    EXPECT_EQ(before, text) << "the text is not changed";
}

TEST(EvaluatorEntry, EveryEvaluationGoesThroughWhatTheEntryHolds) {
    const expr_evaluator_fn saved = expr_evaluator_hook;
    expr_evaluator_hook = [](const char16_t*, double* out) {
        if (out != nullptr) {
            *out = 7;
        }
        return 0;
    };
    double out = 0;
    EXPECT_EQ(expr_evaluate_number(u"not an expression", &out), 1);
    EXPECT_EQ(out, 7);
    // The entry is global to the process, so without this every later evaluation through it would
    // give 7. EXPECT does not leave the test on failure, so this line is reached even then.
    expr_evaluator_hook = saved;
}

struct Case {
    std::u16string text;
    int status;
    double value; // for EXPR_OK
};

// Runs each row through the default evaluator directly, so the tables can ask for EXPR_SYNTAX or
// EXPR_DOMAIN by name.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // A marker that no row expects as a value, so a failure that still writes its output is
        // noticed.
        double out = -12345;
        const int status = expr_default_evaluate(c.text.c_str(), &out);
        EXPECT_EQ(status, c.status);
        if (c.status == EXPR_OK) {
            // The tolerance is absolute up to a size of 1 and relative above it: 1e-12 for an
            // expected 0.25, but 1e18 for an expected 1e30.
            EXPECT_NEAR(out, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        } else {
            EXPECT_EQ(out, -12345) << "a failure leaves the output alone";
        }
    }
}

// Powers group from the left, so 2^3^2 is 8^2 = 64 and not 2^9 = 512. They bind tighter than a
// leading minus: -2^2 is -4 and -2^2^2 is -(4^2) = -16. The mark ! negates a number just as -
// does, and ~ is the logical not.
TEST(Evaluator, OperatorLevelsAndGrouping) {
    // The | and & operators share one level, read from the left: (true | false) & false is false
    // and picks 2, where a stronger & would have picked 1. A line break ends the text, so "5\n-"
    // is just 5, while "5-\n7" stops after an operator with no operand. A backslash between terms
    // is skipped like a blank.
    Check({
        {u"2*(3+4)", EXPR_OK, 14},
        {u"1+2*3", EXPR_OK, 7},
        {u"(1+2)*3", EXPR_OK, 9},
        {u"7-2-1", EXPR_OK, 4},
        {u"8/2/2", EXPR_OK, 2},
        {u"-2^2", EXPR_OK, -4},
        {u"2^-2", EXPR_OK, 0.25},
        {u"2^3^2", EXPR_OK, 64},
        {u"-2^2^2", EXPR_OK, -16},
        {u"--3", EXPR_OK, 3},
        {u"!5", EXPR_OK, -5},
        {u"+3", EXPR_OK, 3},
        {u"2 * -3", EXPR_OK, -6},
        {u"-2*3+1", EXPR_OK, -5},
        {u"sin(30)^2", EXPR_OK, 0.25},
        {u"-sin(30)", EXPR_OK, -0.5},
        {u"2*pi", EXPR_OK, 2 * M_PI},
        {u"1 \t+\t 2", EXPR_OK, 3},
        {u"1\\+2", EXPR_OK, 3},
        {u"5\n-", EXPR_OK, 5},
        {u"5-\n7", EXPR_SYNTAX, 0},
        {u"if(true | false & false, 1, 2)", EXPR_OK, 2},
        {u"if(~(1 > 2) & 2 > 1, 1, 2)", EXPR_OK, 1},
    });
}

// Angles are in degrees both ways, log has base 10 and names ignore case. tan at odd multiples of
// 90 must be refused on purpose, because the C function, given a rounded pi/2, returns a huge
// finite number instead of failing.
TEST(Evaluator, FunctionsInDegreesAndTheirDomains) {
    // Arguments 1e-10 apart count as equal and the first one wins, so max(1, 1+1e-10) is 1 while
    // min(1+1e-10, 1) keeps the larger value. The check can see this, as its tolerance there is a
    // hundred times finer. For sinh, cosh and exp the limit lies between 85 and 86; a large
    // negative argument to exp goes to 0 instead. pi is a constant and takes no parentheses.
    Check({
        {u"sin(30)", EXPR_OK, 0.5},
        {u"SIN(30)", EXPR_OK, 0.5},
        {u"cos(60)", EXPR_OK, 0.5},
        {u"atan2(1,1)", EXPR_OK, 45},
        {u"atan2(0, 0)", EXPR_OK, 0},
        {u"atan2(1, -1)", EXPR_OK, 135},
        {u"atan(1)", EXPR_OK, 45},
        {u"asin(1)", EXPR_OK, 90},
        {u"acos(-1)", EXPR_OK, 180},
        {u"tan(45)", EXPR_OK, 1},
        {u"tan(90)", EXPR_DOMAIN, 0},
        {u"tan(270)", EXPR_DOMAIN, 0},
        {u"tan(-90)", EXPR_DOMAIN, 0},
        {u"sqrt(-1)", EXPR_DOMAIN, 0},
        {u"ln(0)", EXPR_DOMAIN, 0},
        {u"log(-1)", EXPR_DOMAIN, 0},
        {u"log(1000)", EXPR_OK, 3},
        {u"asin(1.5)", EXPR_DOMAIN, 0},
        {u"acos(-1.5)", EXPR_DOMAIN, 0},
        {u"sinh(86)", EXPR_DOMAIN, 0},
        {u"cosh(-86)", EXPR_DOMAIN, 0},
        {u"sinh(85)", EXPR_OK, std::sinh(85.0)},
        {u"exp(85)", EXPR_OK, std::exp(85.0)},
        {u"exp(86)", EXPR_DOMAIN, 0},
        {u"exp(1000)", EXPR_DOMAIN, 0},
        {u"exp(-86)", EXPR_OK, 0},
        {u"abs(-2.5)", EXPR_OK, 2.5},
        {u"max(1, 1+1e-10)", EXPR_OK, 1},
        {u"min(1+1e-10, 1)", EXPR_OK, 1 + 1e-10},
        {u"min(2, 1)", EXPR_OK, 1},
        {u"max(2, 3)", EXPR_OK, 3},
        {u"pi", EXPR_OK, M_PI},
        {u"pi(1)", EXPR_SYNTAX, 0},
        {u"sin 30", EXPR_SYNTAX, 0},
        {u"max(1)", EXPR_SYNTAX, 0},
        {u"max(1,2,3)", EXPR_SYNTAX, 0},
        {u"x", EXPR_SYNTAX, 0},
        {u"d1", EXPR_SYNTAX, 0},
        {u"sine(30)", EXPR_SYNTAX, 0},
        {u"abcdefghijabcdefghijabcdefghijab", EXPR_SYNTAX, 0}, // 32 characters
    });
}

// Division refuses a divisor of exactly zero but takes 1e-30, although comparisons treat such
// small differences as none. A negative base works with whole exponents and is refused with 1/3.
TEST(Evaluator, PowersDivisionsAndResultsOutOfRange) {
    // Powers have a limit of their own: 10^100 is refused though a double could hold it, while
    // 10^-100 is accepted as 0. 0^-1 also gives 0, but 0^0 is refused. The long product reaches
    // 1e320, past the largest double of about 1.8e308.
    Check({
        {u"1/0", EXPR_DOMAIN, 0},
        {u"1/(2-2)", EXPR_DOMAIN, 0},
        {u"1/1e-30", EXPR_OK, 1e30},
        {u"0^0", EXPR_DOMAIN, 0},
        {u"0^-1", EXPR_OK, 0},
        {u"(-2)^3", EXPR_OK, -8},
        {u"(-2)^2", EXPR_OK, 4},
        {u"(-8)^(1/3)", EXPR_DOMAIN, 0},
        {u"10^100", EXPR_DOMAIN, 0},
        {u"10^-100", EXPR_OK, 0},
        {u"0.1^100", EXPR_OK, 0},
        {u"0.1^-100", EXPR_DOMAIN, 0},
        {u"2^0.5", EXPR_OK, std::sqrt(2.0)},
        // Products and sums past the double range are no number.
        {u"1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32", EXPR_DOMAIN, 0},
        {u"-1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32*1e32", EXPR_DOMAIN, 0},
        {u"1e32^9 + 1e32^9", EXPR_DOMAIN, 0},
    });
}

// An exponent may run from -31 to 32, and a literal beyond that is a syntax error, not a domain
// error. The value counts and not the number of digits, so 1e0032 passes. A number needs a digit
// on at least one side of the point.
TEST(Evaluator, NumberLiterals) {
    // The last two rows sit on either side of the length limit: 498 zeros and a 5 make 499
    // characters and pass, one more zero is refused.
    Check({
        {u"1e32", EXPR_OK, 1e32},
        {u"1E+32", EXPR_OK, 1e32},
        {u"1e-31", EXPR_OK, 1e-31},
        {u"1e0032", EXPR_OK, 1e32},
        {u"1e33", EXPR_SYNTAX, 0},
        {u"1e-32", EXPR_SYNTAX, 0},
        {u"2e", EXPR_SYNTAX, 0},
        {u"2e+", EXPR_SYNTAX, 0},
        {u".", EXPR_SYNTAX, 0},
        {u".e3", EXPR_SYNTAX, 0},
        {u".5", EXPR_OK, 0.5},
        {u"5.", EXPR_OK, 5},
        {u"1.5e1", EXPR_OK, 15},
        {u"1.2.3", EXPR_SYNTAX, 0},
        {Widen(std::string(498, '0') + "5"), EXPR_OK, 5},     // 499 characters
        {Widen(std::string(499, '0') + "5"), EXPR_SYNTAX, 0}, // 500
    });
}

TEST(Evaluator, TextsAndBooleans) {
    // A text may have 80 characters. The lengths test both sides of that: 40 + 40 joins to exactly
    // 80 and passes, and 41 + 40 makes 81 and is a domain error. A literal of 81 characters is a
    // syntax error instead.
    const std::string x80(80, 'x');
    const std::string x41(41, 'x');
    const std::string x40(40, 'x');
    // A whole expression must give a number, so texts and booleans are tested inside if(). Both
    // branches are evaluated: if(1<2, 3, sqrt(-1)) fails although the first is chosen. itos rounds
    // halves away from zero (2.5 to 3, -2.5 to -3), gives no digits for 0 and keeps the sign, so
    // -0.3 becomes a bare "-". Mixing kinds, as in "a" + 1, is a domain error, and texts can be
    // tested for equality but not ordered.
    Check({
        {u"if(\"ab\" + \"c\" == \"abc\", 1, 2)", EXPR_OK, 1},
        {u"if(\"ab\" == \"AB\", 1, 2)", EXPR_OK, 2},
        {u"if(itos(2.5) == \"3\", 1, 2)", EXPR_OK, 1},
        {u"if(itos(-2.5) == \"-3\", 1, 2)", EXPR_OK, 1},
        {u"if(itos(-0.3) == \"-\", 1, 2)", EXPR_OK, 1},
        {u"if(itos(0) == \"\", 1, 2)", EXPR_OK, 1},
        {u"if(itos(1e-10) == \"\", 1, 2)", EXPR_OK, 1},
        {u"if(1 == 1+1e-10, 5, 6)", EXPR_OK, 5},
        {u"if(1 < 1+1e-10, 5, 6)", EXPR_OK, 6},
        {u"if(1 <= 1+1e-10, 5, 6)", EXPR_OK, 5},
        {u"if(1<2, 3, 4)", EXPR_OK, 3},
        {u"if(1<2, 3, sqrt(-1))", EXPR_DOMAIN, 0},
        {u"if(1, 3, 4)", EXPR_DOMAIN, 0},
        {u"if(1<2, \"a\", 4)", EXPR_SYNTAX, 0},
        {u"1 < 2", EXPR_SYNTAX, 0},
        {u"itos(3)", EXPR_SYNTAX, 0},
        {u"true", EXPR_SYNTAX, 0},
        {u"\"a\" * 2", EXPR_DOMAIN, 0},
        {u"\"a\" + 1", EXPR_DOMAIN, 0},
        {u"true + 1", EXPR_DOMAIN, 0},
        {u"-true", EXPR_DOMAIN, 0},
        {u"if(~1, 1, 2)", EXPR_DOMAIN, 0},
        {u"if(true & 1, 1, 2)", EXPR_DOMAIN, 0},
        {u"if(\"a\" == 1, 1, 2)", EXPR_DOMAIN, 0},
        {u"if(\"a\" < \"b\", 1, 2)", EXPR_DOMAIN, 0},
        {u"if(true == false, 1, 2)", EXPR_OK, 2},
        {Widen("if(\"" + x80 + "\" == \"" + x80 + "\", 1, 2)"), EXPR_OK, 1},
        {Widen("if(\"" + x80 + "x\" == \"\", 1, 2)"), EXPR_SYNTAX, 0},
        {Widen("if(\"" + x40 + "\" + \"" + x40 + "\" == \"" + x80 + "\", 1, 2)"), EXPR_OK, 1},
        {Widen("if(\"" + x41 + "\" + \"" + x40 + "\" == \"\", 1, 2)"), EXPR_DOMAIN, 0},
        // A number too large for 80 digits has no text.
        {u"if(itos(1e32^3) == \"\", 1, 2)", EXPR_DOMAIN, 0},
        {u"\"ab", EXPR_SYNTAX, 0},
        {u"\"a\nb\" == \"a\"", EXPR_SYNTAX, 0},
    });
}

// Both orders of the signs are accepted, so =< means <= and => means >=, and <>, != and ~= all
// mean not equal.
TEST(Evaluator, OperatorSpellings) {
    Check({
        {u"if(1 =< 1, 1, 2)", EXPR_OK, 1},
        {u"if(2 => 3, 1, 2)", EXPR_OK, 2},
        {u"if(2 >= 2, 1, 2)", EXPR_OK, 1},
        {u"if(2 > 2, 1, 2)", EXPR_OK, 2},
        {u"if(1 <> 2, 1, 2)", EXPR_OK, 1},
        {u"if(1 != 1, 1, 2)", EXPR_OK, 2},
        {u"if(1 ~= 2, 1, 2)", EXPR_OK, 1},
        {u"1 = 2", EXPR_SYNTAX, 0},
    });
}

// A plus sign is accepted in front of the whole text, so "+3" is fine but "++3" and "(+3)" are
// not, whereas a doubled minus passes. A carriage return is refused, unlike the line break that
// ends a text.
TEST(Evaluator, MalformedTexts) {
    Check({
        {u"", EXPR_SYNTAX, 0},
        {u"  \t ", EXPR_SYNTAX, 0},
        {u"3 4", EXPR_SYNTAX, 0},
        {u"1,2", EXPR_SYNTAX, 0},
        {u"2 + + 3", EXPR_SYNTAX, 0},
        {u"2 * * 3", EXPR_SYNTAX, 0},
        {u"++3", EXPR_SYNTAX, 0},
        {u"*3", EXPR_SYNTAX, 0},
        {u"^3", EXPR_SYNTAX, 0},
        {u"(+3)", EXPR_SYNTAX, 0},
        {u"(,1)", EXPR_SYNTAX, 0},
        {u"()", EXPR_SYNTAX, 0},
        {u"(2", EXPR_SYNTAX, 0},
        {u"2)", EXPR_SYNTAX, 0},
        {u"2 +", EXPR_SYNTAX, 0},
        {u"5\r", EXPR_SYNTAX, 0},
        {u"5 # 3", EXPR_SYNTAX, 0},
        {u"$", EXPR_SYNTAX, 0},
    });
}

// Each numeric row against Python's own math (degrees converted), computed in the same run.
TEST(Evaluator, NumericRowsAgreeWithPythonMath) {
    // The Python column spells out the grouping instead of repeating the text: Python's ** groups
    // from the right, so 2**3**2 would be 512 where the evaluator gives 64.
    struct Row {
        const char16_t* text;
        const char* python;
    } const rows[] = {
        {u"2*(3+4)", "2*(3+4)"},
        {u"-2^2", "-(2**2)"},
        {u"2^-2", "2**-2"},
        {u"2^3^2", "(2**3)**2"},
        {u"sin(30)", "math.sin(math.radians(30))"},
        {u"cos(33.3)", "math.cos(math.radians(33.3))"},
        {u"tan(45)", "math.tan(math.radians(45))"},
        {u"tan(-89.5)", "math.tan(math.radians(-89.5))"},
        {u"atan2(1,1)", "math.degrees(math.atan2(1,1))"},
        {u"atan2(-2,-3)", "math.degrees(math.atan2(-2,-3))"},
        {u"atan(1)", "math.degrees(math.atan(1))"},
        {u"asin(1)", "math.degrees(math.asin(1))"},
        {u"acos(0.25)", "math.degrees(math.acos(0.25))"},
        {u"sinh(2)/cosh(2)-tanh(2)", "math.sinh(2)/math.cosh(2)-math.tanh(2)"},
        {u"sinh(85)", "math.sinh(85)"},
        {u"exp(85)", "math.exp(85)"},
        {u"ln(10)*log(2)", "math.log(10)*math.log10(2)"},
        {u"sqrt(2)/2", "math.sqrt(2)/2"},
        {u"(-2)^3", "-(2.0**3)"},
        {u"1.5^2.5", "1.5**2.5"},
        {u"pi", "math.pi"},
        {u"1/3", "1/3"},
    };
    std::ofstream script("cross_check.py");
    script << "import math\n";
    for (const Row& row : rows) {
        // repr prints enough digits to get the same double back, so the comparison loses nothing
        // to printing.
        script << "print(repr(float(" << row.python << ")))\n";
    }
    // Closed before Python starts, so the whole script has been written to the file it reads.
    script.close();
    FILE* pipe = popen("python3 cross_check.py", "r");
    ASSERT_NE(pipe, nullptr);
    char line[128];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.python);
        // Python prints one line per row in the same order. A missing line stops the test here,
        // since there is nothing to compare the remaining rows with.
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        const double expected = std::stod(line);
        double out = 0;
        ASSERT_EQ(expr_default_evaluate(row.text, &out), EXPR_OK);
        EXPECT_NEAR(out, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
    }
    // Python exits with a non-zero status after an error in the script, which this reports.
    EXPECT_EQ(pclose(pipe), 0);
}

struct Verdict {
    const char16_t* text;
    int accepted;
};

// Takes the check as a function pointer, so the integer and the decimal tables share the loop and
// the refusal of a null text.
void CheckVerdicts(int (*check)(const char16_t*), const std::vector<Verdict>& rows) {
    for (const Verdict& row : rows) {
        SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
        EXPECT_EQ(check(row.text), row.accepted);
    }
    EXPECT_EQ(check(nullptr), 0);
}

// Blanks, tabs and line breaks are allowed around the number but not inside it, so "- 1" is
// refused. At most one sign is taken.
TEST(PlainNumbers, IntegerTexts) {
    CheckVerdicts(text_is_integer, {
                                       {u" -12 ", 1},
                                       {u"+7", 1},
                                       {u"0", 1},
                                       {u"\t42\n", 1},
                                       {u"+", 0},
                                       {u"1.0", 0},
                                       {u"1 2", 0},
                                       {u"- 1", 0},
                                       {u"", 0},
                                       {u"  ", 0},
                                       {u"1e3", 0},
                                       {u"--1", 0},
                                   });
}

// The exponent limit is 38 here, wider than in an expression literal. 1e39 is refused but 1e0039
// is accepted, so the check does not go by the exponent's value alone. At least one digit must
// stand before or after the point.
TEST(PlainNumbers, DecimalTexts) {
    CheckVerdicts(text_is_real,
                  {
                      {u"5.", 1},       {u".5", 1},   {u"+.5e3", 1}, {u" 1.5 ", 1}, {u"1e0039", 1},
                      {u"-2.5E-38", 1}, {u"5.e3", 1}, {u"7", 1},     {u".", 0},     {u".e3", 0},
                      {u"e5", 0},       {u"1e", 0},   {u"1.2.3", 0}, {u"1e39", 0},  {u"1e-39", 0},
                      {u"5.x", 0},      {u"- 1", 0},  {u"1e+", 0},   {u"", 0},
                  });
}

// A blank can take the place of the slash in a mixed number, so "1 3 4" is 1 3/4, but "1 2" alone
// is refused. A whole number gets 0/1 as its fraction.
TEST(Fractions, WholeFractionAndMixedNumbers) {
    // The minus goes to the whole part, with the fraction left positive: "-1 3/4" is -1, 3, 4.
    // Without a whole part it goes to the numerator, as 0 has no sign to carry it. -2147483648 is
    // refused though 32 bits can hold it, because the digits without the sign do not fit.
    // 4294967297 is 2^32 + 1 and would wrap to 1, turning 1/4294967297 into 1/1.
    struct Row {
        const char16_t* text;
        int accepted;
        int32_t whole, numerator, denominator;
    } const rows[] = {
        {u"3/4", 1, 0, 3, 4},
        {u"1 3/4", 1, 1, 3, 4},
        {u"1 3 4", 1, 1, 3, 4},
        {u"-1 3/4", 1, -1, 3, 4},
        {u"- 3/4", 1, 0, -3, 4},
        {u"5", 1, 5, 0, 1},
        {u" +5\t", 1, 5, 0, 1},
        {u"3 / 4", 1, 0, 3, 4},
        {u"0 0/5", 1, 0, 0, 5},
        {u"2147483647", 1, 2147483647, 0, 1},
        {u"-2147483647 1/2147483647", 1, -2147483647, 1, 2147483647},
        {u"3/0", 0, 0, 0, 0},
        {u"/3", 0, 0, 0, 0},
        {u"1 2", 0, 0, 0, 0},
        {u"1 2/", 0, 0, 0, 0},
        {u"1 3/4/5", 0, 0, 0, 0},
        {u"1 x/3", 0, 0, 0, 0},
        {u"-", 0, 0, 0, 0},
        {u"-/3", 0, 0, 0, 0},
        {u"", 0, 0, 0, 0},
        {u"1 -3/4", 0, 0, 0, 0},
        {u"1.5", 0, 0, 0, 0},
        // Parts past 32 bits make no fraction instead of a wrapped one.
        {u"99999999999 1/2", 0, 0, 0, 0},
        {u"-2147483648", 0, 0, 0, 0},
        {u"1 2147483648/3", 0, 0, 0, 0},
        {u"1/4294967297", 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
        // No row expects -9, so an output written for a refused text shows up below.
        int32_t parts[3] = {-9, -9, -9};
        EXPECT_EQ(text_parse_fraction(row.text, &parts[0], &parts[1], &parts[2]), row.accepted);
        // The check and the reader must agree on every row, or a field could accept a text it then
        // can't read.
        EXPECT_EQ(text_is_fraction(row.text), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(parts[0], row.whole);
            EXPECT_EQ(parts[1], row.numerator);
            EXPECT_EQ(parts[2], row.denominator);
        } else {
            EXPECT_EQ(parts[0], -9) << "a refused text leaves the outputs alone";
            EXPECT_EQ(parts[1], -9);
            EXPECT_EQ(parts[2], -9);
        }
    }
    int32_t numerator = 0;
    // Each output pointer may be null on its own; the numerator is still delivered between two
    // null ones.
    EXPECT_EQ(text_parse_fraction(u"2 1/3", nullptr, &numerator, nullptr), 1) << "outputs are optional";
    EXPECT_EQ(numerator, 1);
    EXPECT_EQ(text_parse_fraction(nullptr, nullptr, nullptr, nullptr), 0);
}

} // namespace
