// Typed numeric expressions of the numeric input fields (2*(3+4), sqrt(2)/2, if(5>3, 10, 20)) and the
// plain-number and fraction checks the same fields fall back to. No window, no state between calls
// apart from the evaluator entry. Main thread only.
#pragma once

#include <cstdint>

extern "C" {

// What an evaluator answers.
enum {
    EXPR_OK = 0,
    EXPR_SYNTAX = 11, // no parse, not exactly one value left, or a text or boolean result
    EXPR_DOMAIN = 92, // wrong kind of operand, outside a function's domain, division by zero, too long
                      // a text, or a result that is not finite
};

// Evaluates the UTF-16 text (ended by NUL or a line feed); stores the number in out (when given) and
// answers EXPR_OK, or answers the failure and leaves out alone. The text is not changed.
typedef int (*expr_evaluator_fn)(const char16_t* text, double* out);

// The process-wide evaluator entry: empty at start, the built-in evaluator from the first use on.
extern expr_evaluator_fn expr_evaluator_hook;

int expr_default_evaluate(const char16_t* text, double* out);
// 1 when the entry evaluated the text to a number (stored in out when given), else 0.
int expr_evaluate_number(const char16_t* text, double* out);
int expr_is_valid(const char16_t* text);

// 1 for a plain integer or decimal number text, else 0 (also for null).
int text_is_integer(const char16_t* text);
int text_is_real(const char16_t* text);
// A whole number, a fraction or a mixed number ("5", "3/4", "1 3/4", "-1 3/4"): 1 with each given
// output filled, or 0 with them left alone. Each number lies within -2147483647..2147483647.
int text_parse_fraction(const char16_t* text, int32_t* whole, int32_t* numerator, int32_t* denominator);
int text_is_fraction(const char16_t* text);
}
