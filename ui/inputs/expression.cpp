// The evaluator reads the text once into a postfix list (operator stack, no tree) and runs the list
// over a stack of typed values. Every record lives for one call.
#include "ui/inputs/expression.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Both expr_evaluate_number and expr_is_valid evaluate through this pointer, and the first call
// installs expr_default_evaluate if it is still null. A replacement has to return EXPR_OK for
// success and accept a null out, because expr_is_valid passes one.
expr_evaluator_fn expr_evaluator_hook = nullptr;

namespace {

// Absolute tolerance, not relative: it decides equality, ordering, min and max, and what counts as
// zero in powers, atan2 and itos. So 1e-10 == 0 is true.
constexpr double kEqualWithin = 1e-9;
// Holds for quoted literals, joined text and the digits made by itos alike, so no text value grows
// past it.
constexpr size_t kMaxTextUnits = 80;
constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxLiteralLength = 499;
// These bound the exponent as written, not the size of the number: 1000e32 passes while 1e33 is a
// syntax error.
constexpr int kMinExponent = -31;
constexpr int kMaxExponent = 32;
// Beyond e^85 a result is out of range.
constexpr double kMaxLnMagnitude = 85;

enum class Kind { number, text, boolean };

// Only the field that matches kind carries meaning; the others keep their defaults. Code has to
// check kind before it reads a field.
struct Value {
    Kind kind = Kind::number;
    double number = 0;
    bool flag = false;
    std::u16string text;
};

Value Number(double number) {
    Value v;
    v.number = number;
    return v;
}

Value Boolean(bool flag) {
    Value v;
    v.kind = Kind::boolean;
    v.flag = flag;
    return v;
}

Value Text(std::u16string text) {
    Value v;
    v.kind = Kind::text;
    v.text = std::move(text);
    return v;
}

// Named operations first, in the order of the name table; then by level.
enum class Op {
    itos,
    sin,
    cos,
    tan,
    asin,
    acos,
    atan2,
    atan,
    sinh,
    cosh,
    tanh,
    sqrt,
    log,
    ln,
    exp,
    abs,
    true_value,
    false_value,
    pi,
    min,
    max,
    if_then,
    negate,
    logical_not,
    power,
    multiply,
    divide,
    add,
    subtract,
    less,
    less_equal,
    greater,
    greater_equal,
    equal,
    not_equal,
    logical_and,
    logical_or,
    open, // "(" left in the list by a missing ")"
};

// With function set, the name must be followed by "(", blanks allowed between; the constants stand
// alone.
struct Name {
    const char* spelling;
    Op op;
    bool function;
};

// Spellings are lower case because ReadName folds the input before it compares. The whole name is
// matched, so atan2 and atan cannot be confused whatever their order here.
constexpr Name kNames[] = {
    {"itos", Op::itos, true},        {"sin", Op::sin, true},
    {"cos", Op::cos, true},          {"tan", Op::tan, true},
    {"asin", Op::asin, true},        {"acos", Op::acos, true},
    {"atan2", Op::atan2, true},      {"atan", Op::atan, true},
    {"sinh", Op::sinh, true},        {"cosh", Op::cosh, true},
    {"tanh", Op::tanh, true},        {"sqrt", Op::sqrt, true},
    {"log", Op::log, true},          {"ln", Op::ln, true},
    {"exp", Op::exp, true},          {"abs", Op::abs, true},
    {"true", Op::true_value, false}, {"false", Op::false_value, false},
    {"pi", Op::pi, false},           {"min", Op::min, true},
    {"max", Op::max, true},          {"if", Op::if_then, true},
};

// A lower level binds tighter. Names get 0, so the next binary operator moves a waiting function
// or constant to the list. "&" and "|" share level 7 and group left: a | b & c means (a | b) & c.
int Level(Op op) {
    if (op <= Op::if_then) {
        return 0;
    }
    switch (op) {
    case Op::negate:
    case Op::logical_not:
        return 1;
    case Op::power:
        return 2;
    case Op::multiply:
    case Op::divide:
        return 3;
    case Op::add:
    case Op::subtract:
        return 4;
    case Op::less:
    case Op::less_equal:
    case Op::greater:
    case Op::greater_equal:
        return 5;
    case Op::equal:
    case Op::not_equal:
        return 6;
    default:
        return 7;
    }
}

// Prefix operators (level 1) group right, so that in --2 both signs wait for the operand.
// Everything binary groups left, powers included: 2^3^2 is (2^3)^2 = 64.
bool GroupsLeft(int level) {
    return level >= 2;
}

// When operand is true only value counts, otherwise only op does.
struct Token {
    bool operand = false;
    Op op = Op::open;
    Value value;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\\';
}

// A newline ends the expression just as the terminator does, so whatever follows the first line is
// ignored.
bool EndsExpression(char16_t c) {
    return c == 0 || c == u'\n';
}

// Turns the text into postfix order: operands go straight to the list, while operators and names
// wait on stack_ until something that binds less tightly, a comma, a ")" or the end releases them.
// 1+2*3 becomes 1 2 3 * +. The position and the stack are not reset, so one Reader serves one Run.
// It keeps the caller's pointer, which must stay valid meanwhile.
class Reader {
public:
    explicit Reader(const char16_t* text) : s_(text) {}

    // On failure the list may hold a partial result, which the caller has to drop. Success doesn't
    // prove the expression well formed: missing operands, leftover values and unclosed parentheses
    // show up only in Evaluate.
    int Run(std::vector<Token>* list) {
        list_ = list;
        // Tells a sign from a binary operator: true at the start and after an operator, "(" or a
        // comma, where "-" means negation. After an operand or ")" the same character subtracts.
        bool expect_operand = true;
        bool very_start = true;
        for (;;) {
            SkipBlanks();
            const char16_t c = s_[i_];
            if (EndsExpression(c)) {
                break;
            }
            if (expect_operand) {
                // A single plus is allowed as the very first sign only: +2 is read, while ++2, (+2
                // and 3*+2 are syntax errors.
                if (very_start && c == u'+') {
                    ++i_;
                    very_start = false;
                    continue;
                }
                if (c == u'*' || c == u',' || c == u'/' || c == u'^' || (!very_start && c == u'+')) {
                    return EXPR_SYNTAX;
                }
                very_start = false;
                if (c == u'-') {
                    ++i_;
                    // expect_operand stays true here, since the operand of the minus is still to
                    // come; this is what lets 2*-3 and --2 through.
                    PushOperator(Op::negate);
                    continue;
                }
            }
            very_start = false;
            int status = EXPR_OK;
            if (IsDigit(c) || c == u'.') {
                status = ReadNumber();
                expect_operand = false;
            } else if (c == u'"') {
                status = ReadString();
                expect_operand = false;
            } else if (IsLetter(c) || c == u'_') {
                status = ReadName();
                expect_operand = false;
            } else if (c == u'(') {
                ++i_;
                stack_.push_back(Op::open);
                expect_operand = true;
            } else if (c == u')') {
                ++i_;
                if (!PopToOpen()) {
                    return EXPR_SYNTAX;
                }
                // Removes the "(" itself. A function name beneath it stays on the stack and is
                // emitted by the next binary operator, comma, ")" or the end, after its arguments
                // are already in the list.
                stack_.pop_back();
                expect_operand = false;
            } else if (c == u',') {
                ++i_;
                // Finishes the current argument but keeps the "(", so the next one starts fresh:
                // min(1+2,4) gives 1 2 + 4 min. Outside parentheses the comma only separates
                // values, and 1,2 then fails in Evaluate with two results left.
                PopToOpen();
                expect_operand = true;
            } else {
                Op op;
                if (!ReadOperator(&op)) {
                    return EXPR_SYNTAX;
                }
                PushOperator(op);
                expect_operand = true;
            }
            if (status != EXPR_OK) {
                return status;
            }
        }
        // Whatever still waits goes out in reverse order. An unclosed "(" goes out too, and
        // Evaluate answers it with a syntax error.
        while (!stack_.empty()) {
            Emit(stack_.back());
            stack_.pop_back();
        }
        return EXPR_OK;
    }

private:
    void SkipBlanks() {
        while (IsBlank(s_[i_])) {
            ++i_;
        }
    }

    void Emit(Op op) {
        Token t;
        t.op = op;
        list_->push_back(std::move(t));
    }

    void EmitValue(Value value) {
        Token t;
        t.operand = true;
        t.value = std::move(value);
        list_->push_back(std::move(t));
    }

    // Pops to the list down to the nearest "(", which stays; false when there is none.
    bool PopToOpen() {
        while (!stack_.empty() && stack_.back() != Op::open) {
            Emit(stack_.back());
            stack_.pop_back();
        }
        return !stack_.empty();
    }

    // Emits the waiting operators that bind at least as tightly as the new one, then stacks it.
    // For 8-3+2 the "+" meets "-" at the same level and releases it first, giving 8 3 - 2 +, or 7.
    // An open parenthesis stops the search, so operators outside it are left alone.
    void PushOperator(Op op) {
        const int level = Level(op);
        while (!stack_.empty() && stack_.back() != Op::open) {
            const Op top = stack_.back();
            const int top_level = Level(top);
            // -2^2 is -(2^2).
            if (top == Op::negate && op == Op::power) {
                break;
            }
            if (top_level > level || (top_level == level && !GroupsLeft(level))) {
                break;
            }
            Emit(top);
            stack_.pop_back();
        }
        stack_.push_back(op);
    }

    // Accepts 5, 5., .5 and 1.5e-3 but not a lone point. A sign is never part of the literal; Run
    // has already handled it. An "e" right after the digits has to start an exponent, so 2e fails.
    int ReadNumber() {
        const size_t start = i_;
        size_t mantissa_digits = 0;
        while (IsDigit(s_[i_])) {
            ++i_;
            ++mantissa_digits;
        }
        if (s_[i_] == u'.') {
            ++i_;
            while (IsDigit(s_[i_])) {
                ++i_;
                ++mantissa_digits;
            }
        }
        if (s_[i_] == u'e' || s_[i_] == u'E') {
            ++i_;
            const bool negative = s_[i_] == u'-';
            if (s_[i_] == u'+' || s_[i_] == u'-') {
                ++i_;
            }
            int exponent = 0;
            const size_t digits = i_;
            while (IsDigit(s_[i_])) {
                // Capped: any exponent past the bound fails alike.
                exponent = std::min(exponent * 10 + (s_[i_] - u'0'), 1000);
                ++i_;
            }
            if (i_ == digits) {
                return EXPR_SYNTAX;
            }
            if (negative) {
                exponent = -exponent;
            }
            if (exponent < kMinExponent || exponent > kMaxExponent) {
                return EXPR_SYNTAX;
            }
        }
        const size_t length = i_ - start;
        if (mantissa_digits == 0 || length > kMaxLiteralLength) {
            return EXPR_SYNTAX;
        }
        // Narrowing loses nothing, because the scan above let through only digits, a point, an "e"
        // and a sign.
        std::string ascii(length, '\0');
        for (size_t k = 0; k < length; ++k) {
            ascii[k] = char(s_[start + k]);
        }
        double number = 0;
        // from_chars ignores the locale, so the decimal separator is a point everywhere. It also
        // reports values outside the double range, so a literal of 400 nines passes the length
        // check but fails here.
        const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + length, number);
        if (error != std::errc() || end != ascii.data() + length) {
            return EXPR_SYNTAX;
        }
        EmitValue(Number(number));
        return EXPR_OK;
    }

    // There is no escape, so a literal cannot contain a quote. Blanks and backslashes inside are
    // kept. The limit is tested before appending: 80 units followed by the closing quote pass, an
    // 81st fails.
    int ReadString() {
        ++i_;
        std::u16string text;
        while (s_[i_] != u'"') {
            if (EndsExpression(s_[i_]) || text.size() == kMaxTextUnits) {
                return EXPR_SYNTAX;
            }
            text += s_[i_++];
        }
        ++i_;
        EmitValue(Text(std::move(text)));
        return EXPR_OK;
    }

    int ReadName() {
        std::string name;
        while (IsLetter(s_[i_]) || IsDigit(s_[i_]) || s_[i_] == u'_') {
            if (name.size() == kMaxNameLength) {
                return EXPR_SYNTAX;
            }
            const char16_t c = s_[i_++];
            name += char(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
        }
        for (const Name& entry : kNames) {
            if (name != entry.spelling) {
                continue;
            }
            if (entry.function) {
                SkipBlanks();
                if (s_[i_] != u'(') {
                    return EXPR_SYNTAX;
                }
            }
            // Constants wait on the stack like functions instead of going straight to the list.
            // Their level 0 and arity 0 make that work: in 2*pi+1 the "+" releases pi and then
            // "*", giving 2 pi * 1 +.
            stack_.push_back(entry.op);
            return EXPR_OK;
        }
        return EXPR_SYNTAX;
    }

    // Two-character spellings first; false for a character that starts no operator.
    bool ReadOperator(Op* op) {
        const char16_t c = s_[i_];
        // Reading one unit ahead stays inside the text, since Run calls this only when the current
        // unit is not the terminator.
        const char16_t next = s_[i_ + 1];
        size_t width = 1;
        switch (c) {
        case u'+':
            *op = Op::add;
            break;
        case u'-':
            *op = Op::subtract;
            break;
        case u'*':
            *op = Op::multiply;
            break;
        case u'/':
            *op = Op::divide;
            break;
        case u'^':
            *op = Op::power;
            break;
        case u'&':
            *op = Op::logical_and;
            break;
        case u'|':
            *op = Op::logical_or;
            break;
        case u'<':
            *op = next == u'=' ? Op::less_equal : next == u'>' ? Op::not_equal : Op::less;
            width = next == u'=' || next == u'>' ? 2 : 1;
            break;
        case u'>':
            *op = next == u'=' ? Op::greater_equal : Op::greater;
            width = next == u'=' ? 2 : 1;
            break;
        // A single "=" is no operator. "=<" and "=>" are accepted as other spellings of "<=" and
        // ">=".
        case u'=':
            if (next == u'=') {
                *op = Op::equal;
            } else if (next == u'<') {
                *op = Op::less_equal;
            } else if (next == u'>') {
                *op = Op::greater_equal;
            } else {
                return false;
            }
            width = 2;
            break;
        case u'!':
            *op = next == u'=' ? Op::not_equal : Op::negate;
            width = next == u'=' ? 2 : 1;
            break;
        case u'~':
            *op = next == u'=' ? Op::not_equal : Op::logical_not;
            width = next == u'=' ? 2 : 1;
            break;
        default:
            return false;
        }
        i_ += width;
        return true;
    }

    const char16_t* s_;
    size_t i_ = 0;
    std::vector<Token>* list_ = nullptr;
    std::vector<Op> stack_;
};

int Arity(Op op) {
    switch (op) {
    case Op::true_value:
    case Op::false_value:
    case Op::pi:
        return 0;
    case Op::atan2:
    case Op::min:
    case Op::max:
        return 2;
    case Op::if_then:
        return 3;
    default:
        return op <= Op::logical_not ? 1 : 2;
    }
}

bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) < kEqualWithin;
}

// Checks the size of the result through logarithms before computing it. 10^36 has 36 * 2.3026 =
// 82.9 and is computed; 10^37 has 85.2 and is a domain error; 10^-40 has 92.1 but is tiny, so it
// becomes 0.
int Power(double base, double exponent, double* out) {
    if (std::fabs(base) < kEqualWithin) {
        if (std::fabs(exponent) < kEqualWithin) {
            return EXPR_DOMAIN;
        }
        *out = 0;
        return EXPR_OK;
    }
    const double magnitude = std::fabs(base);
    if (std::fabs(std::log(magnitude)) * std::fabs(exponent) > kMaxLnMagnitude) {
        if ((magnitude < 1 && exponent > 0) || (magnitude > 1 && exponent < 0)) {
            *out = 0;
            return EXPR_OK;
        }
        return EXPR_DOMAIN;
    }
    if (base > 0) {
        *out = std::pow(base, exponent);
        return EXPR_OK;
    }
    // A negative base needs a whole exponent, give or take 1e-4. The power is taken of the
    // positive base and the sign put back for odd exponents: (-2)^3 is -(2^3) = -8. The test is
    // against 0, not 1, because fmod gives -1 for negative odd numbers.
    const double whole = std::round(exponent);
    if (std::fabs(exponent - whole) >= 1e-4) {
        return EXPR_DOMAIN;
    }
    const double result = std::pow(-base, exponent);
    *out = std::fmod(whole, 2) != 0 ? -result : result;
    return EXPR_OK;
}

// Rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3". Zero gives an empty text, not
// "0".
int Itos(double x, std::u16string* out) {
    out->clear();
    if (std::fabs(x) <= kEqualWithin) {
        return EXPR_OK;
    }
    if (x < 0) {
        *out += u'-';
    }
    const double rounded = std::floor(std::fabs(x) + 0.5);
    if (rounded == 0) {
        return EXPR_OK;
    }
    // The largest double has 309 digits before the point, so the buffer holds any finite value;
    // the limit on text length is applied afterwards and counts the minus sign.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, 0);
    if (error != std::errc() || size_t(end - digits) + out->size() > kMaxTextUnits) {
        return EXPR_DOMAIN;
    }
    for (const char* p = digits; p != end; ++p) {
        *out += char16_t(*p);
    }
    return EXPR_OK;
}

// One-number functions; angles in degrees.
int Function(Op op, double x, double degree, double* out) {
    switch (op) {
    case Op::sin:
        *out = std::sin(x * degree);
        return EXPR_OK;
    case Op::cos:
        *out = std::cos(x * degree);
        return EXPR_OK;
    case Op::tan: {
        // The tangent has poles at 90 plus multiples of 180. Adding 90 moves them to multiples of
        // 180, and a remainder may land just above 0 or just below 180, hence the two tests. For x
        // = 90 the remainder of 180 is 0, a domain error.
        const double past = std::fmod(std::fabs(x + 90), 180);
        if (past < kEqualWithin || 180 - past < kEqualWithin) {
            return EXPR_DOMAIN;
        }
        *out = std::tan(x * degree);
        return EXPR_OK;
    }
    case Op::asin:
    case Op::acos:
        if (x < -1 || x > 1) {
            return EXPR_DOMAIN;
        }
        *out = (op == Op::asin ? std::asin(x) : std::acos(x)) / degree;
        return EXPR_OK;
    case Op::atan:
        *out = std::atan(x) / degree;
        return EXPR_OK;
    case Op::sinh:
    case Op::cosh:
    case Op::tanh:
        if (std::fabs(x) > kMaxLnMagnitude) {
            return EXPR_DOMAIN;
        }
        *out = op == Op::sinh ? std::sinh(x) : op == Op::cosh ? std::cosh(x) : std::tanh(x);
        return EXPR_OK;
    case Op::sqrt:
        if (x < 0) {
            return EXPR_DOMAIN;
        }
        *out = std::sqrt(x);
        return EXPR_OK;
    case Op::log:
    case Op::ln:
        if (x <= 0) {
            return EXPR_DOMAIN;
        }
        *out = op == Op::log ? std::log10(x) : std::log(x);
        return EXPR_OK;
    case Op::exp:
        // e^x by the power rule: beyond e^85 fails, below e^-85 is 0.
        if (x > kMaxLnMagnitude) {
            return EXPR_DOMAIN;
        }
        *out = x < -kMaxLnMagnitude ? 0 : std::exp(x);
        return EXPR_OK;
    case Op::abs:
        *out = std::fabs(x);
        return EXPR_OK;
    case Op::negate:
        *out = -x;
        return EXPR_OK;
    default:
        return EXPR_DOMAIN;
    }
}

// Equality needs two values of the same kind, and ordering needs two numbers; anything else is a
// domain error.
int Compare(Op op, const Value& a, const Value& b, bool* out) {
    if (op == Op::equal || op == Op::not_equal) {
        if (a.kind != b.kind) {
            return EXPR_DOMAIN;
        }
        const bool same = a.kind == Kind::number ? NearlyEqual(a.number, b.number)
                          : a.kind == Kind::text ? a.text == b.text
                                                 : a.flag == b.flag;
        *out = op == Op::equal ? same : !same;
        return EXPR_OK;
    }
    if (a.kind != Kind::number || b.kind != Kind::number) {
        return EXPR_DOMAIN;
    }
    // The tolerance enters every ordering, so for two finite numbers exactly one of "<", "==" and
    // ">" holds. 0.1+0.2 == 0.3 is true, and 0.1+0.2 > 0.3 is therefore false.
    const bool equal = NearlyEqual(a.number, b.number);
    switch (op) {
    case Op::less:
        *out = a.number < b.number && !equal;
        break;
    case Op::greater:
        *out = a.number > b.number && !equal;
        break;
    case Op::less_equal:
        *out = a.number < b.number || equal;
        break;
    default:
        *out = a.number > b.number || equal;
        break;
    }
    return EXPR_OK;
}

// Applies the operation to its operands (deepest first); the result replaces them in *result.
int Apply(Op op, std::vector<Value>& args, Value* result) {
    const double degree = std::atan(1.0) / 45;
    auto numbers = [&] {
        for (const Value& v : args) {
            if (v.kind != Kind::number) {
                return false;
            }
        }
        return true;
    };
    auto number_result = [&](double number) {
        // Results past the double range (1e32 * 1e32 * ...) would slip through the callers' clamps.
        if (!std::isfinite(number)) {
            return EXPR_DOMAIN;
        }
        *result = Number(number);
        return EXPR_OK;
    };
    switch (op) {
    case Op::true_value:
    case Op::false_value:
        *result = Boolean(op == Op::true_value);
        return EXPR_OK;
    case Op::pi:
        *result = Number(4 * std::atan(1.0));
        return EXPR_OK;
    case Op::if_then:
        if (args[0].kind != Kind::boolean) {
            return EXPR_DOMAIN;
        }
        *result = std::move(args[0].flag ? args[1] : args[2]);
        return EXPR_OK;
    case Op::logical_not:
        if (args[0].kind != Kind::boolean) {
            return EXPR_DOMAIN;
        }
        *result = Boolean(!args[0].flag);
        return EXPR_OK;
    case Op::logical_and:
    case Op::logical_or:
        if (args[0].kind != Kind::boolean || args[1].kind != Kind::boolean) {
            return EXPR_DOMAIN;
        }
        *result =
            Boolean(op == Op::logical_and ? args[0].flag && args[1].flag : args[0].flag || args[1].flag);
        return EXPR_OK;
    case Op::less:
    case Op::less_equal:
    case Op::greater:
    case Op::greater_equal:
    case Op::equal:
    case Op::not_equal: {
        bool flag = false;
        const int status = Compare(op, args[0], args[1], &flag);
        *result = Boolean(flag);
        return status;
    }
    case Op::add:
        if (args[0].kind == Kind::text && args[1].kind == Kind::text) {
            if (args[0].text.size() + args[1].text.size() > kMaxTextUnits) {
                return EXPR_DOMAIN;
            }
            *result = Text(args[0].text + args[1].text);
            return EXPR_OK;
        }
        // A text paired with anything but a text falls through to the number check and fails
        // there.
        break;
    default:
        break;
    }
    if (!numbers()) {
        return EXPR_DOMAIN;
    }
    const double a = args[0].number;
    const double b = args.size() > 1 ? args[1].number : 0;
    switch (op) {
    case Op::itos: {
        std::u16string text;
        const int status = Itos(a, &text);
        *result = Text(std::move(text));
        return status;
    }
    case Op::add:
        return number_result(a + b);
    case Op::subtract:
        return number_result(a - b);
    case Op::multiply:
        return number_result(a * b);
    case Op::divide:
        // Only an exact zero is refused here; a quotient that overflows because of a tiny divisor
        // is caught by number_result.
        if (b == 0) {
            return EXPR_DOMAIN;
        }
        return number_result(a / b);
    case Op::power: {
        double power = 0;
        const int status = Power(a, b, &power);
        return status != EXPR_OK ? status : number_result(power);
    }
    case Op::atan2:
        // a is y, b is x.
        return number_result(
            std::fabs(a) < kEqualWithin && std::fabs(b) < kEqualWithin ? 0 : std::atan2(a, b) / degree);
    case Op::min:
        // Values within the tolerance count as equal, and then the first argument is returned,
        // here and in max.
        return number_result(a > b + kEqualWithin ? b : a);
    case Op::max:
        return number_result(a < b - kEqualWithin ? b : a);
    default: {
        double value = 0;
        const int status = Function(op, a, degree, &value);
        return status != EXPR_OK ? status : number_result(value);
    }
    }
}

// Runs the list left to right: operands are pushed, and an operation takes its operands off the
// top and pushes its result. *out is written only on success.
int Evaluate(const std::vector<Token>& list, double* out) {
    std::vector<Value> stack;
    std::vector<Value> args;
    for (const Token& token : list) {
        if (token.operand) {
            stack.push_back(token.value);
            continue;
        }
        if (token.op == Op::open) {
            return EXPR_SYNTAX;
        }
        const size_t arity = size_t(Arity(token.op));
        if (stack.size() < arity) {
            return EXPR_SYNTAX;
        }
        // Taking the top values as a block keeps their written order, so for 7-2 args[0] is 7 and
        // args[1] is 2. The moved-from slots are cut off by the resize that follows.
        args.assign(std::make_move_iterator(stack.end() - long(arity)), std::make_move_iterator(stack.end()));
        stack.resize(stack.size() - arity);
        Value result;
        const int status = Apply(token.op, args, &result);
        if (status != EXPR_OK) {
            return status;
        }
        stack.push_back(std::move(result));
    }
    // An empty expression leaves nothing and 2 3 leaves two values; both are syntax errors. So is
    // a single text or boolean result, since callers receive a double.
    if (stack.size() != 1 || stack.back().kind != Kind::number) {
        return EXPR_SYNTAX;
    }
    *out = stack.back().number;
    return EXPR_OK;
}

bool IsSpace(char16_t c) {
    return btk_iswspace(c) != 0;
}

// The loop has no other bound, so it depends on btk_iswspace not counting the terminator as a
// space.
size_t SkipSpaces(const char16_t* text, size_t i) {
    while (IsSpace(text[i])) {
        ++i;
    }
    return i;
}

size_t SkipSign(const char16_t* text, size_t i) {
    return text[i] == u'+' || text[i] == u'-' ? i + 1 : i;
}

size_t SkipDigits(const char16_t* text, size_t i) {
    while (IsDigit(text[i])) {
        ++i;
    }
    return i;
}

// Largest magnitude a fraction's part may have.
constexpr int64_t kMaxFractionPart = 2147483647;

// Reads one or more digits at *i into *value; false for none or a number past the bound.
bool ReadBounded(const std::u16string& s, size_t* i, int64_t* value) {
    const size_t start = *i;
    int64_t v = 0;
    while (*i < s.size() && IsDigit(s[*i])) {
        v = v * 10 + (s[*i] - u'0');
        if (v > kMaxFractionPart) {
            return false;
        }
        ++*i;
    }
    *value = v;
    return *i > start;
}

} // namespace

// Returns the detailed status, and writes *out only when it is EXPR_OK. out may be null when only
// the status matters.
int expr_default_evaluate(const char16_t* text, double* out) {
    if (text == nullptr) {
        return EXPR_SYNTAX;
    }
    std::vector<Token> list;
    const int status = Reader(text).Run(&list);
    if (status != EXPR_OK) {
        return status;
    }
    double value = 0;
    const int result = Evaluate(list, &value);
    if (result == EXPR_OK && out != nullptr) {
        *out = value;
    }
    return result;
}

// Reduces the status to 1 or 0, so syntax and domain errors look the same to the caller.
int expr_evaluate_number(const char16_t* text, double* out) {
    if (expr_evaluator_hook == nullptr) {
        expr_evaluator_hook = expr_default_evaluate;
    }
    return expr_evaluator_hook(text, out) == EXPR_OK ? 1 : 0;
}

// Evaluates in full rather than only checking the syntax, so 1/0 is not valid.
int expr_is_valid(const char16_t* text) {
    return expr_evaluate_number(text, nullptr);
}

// Allows spaces around the number but not between sign and digits: " -12 " passes, "- 12" does
// not. The size is not checked, so a pass doesn't mean the value fits an integer type.
int text_is_integer(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    size_t i = SkipSign(text, SkipSpaces(text, 0));
    if (!IsDigit(text[i])) {
        return 0;
    }
    i = SkipSpaces(text, SkipDigits(text, i));
    return text[i] == 0 ? 1 : 0;
}

// Checks the form only and converts nothing. Unlike the evaluator it takes a leading sign as part
// of the number, and it has its own exponent limit.
int text_is_real(const char16_t* text) {
    if (text == nullptr) {
        return 0;
    }
    size_t i = SkipSign(text, SkipSpaces(text, 0));
    if (!IsDigit(text[i]) && text[i] != u'.') {
        return 0;
    }
    size_t integer_digits = 0;
    while (IsDigit(text[i])) {
        ++i;
        ++integer_digits;
    }
    if (text[i] == u'.') {
        ++i;
        const char16_t after = text[i];
        // With no digits after the point there must be some before it: "5." and "5.e3" pass, "."
        // and ".e3" do not.
        if (after == u'e' || after == u'E' || after == 0 || IsSpace(after)) {
            if (integer_digits == 0) {
                return 0;
            }
        } else {
            if (!IsDigit(after)) {
                return 0;
            }
            i = SkipDigits(text, i);
        }
    }
    if (text[i] == u'e' || text[i] == u'E') {
        ++i;
        i = SkipSign(text, i);
        if (!IsDigit(text[i])) {
            return 0;
        }
        int leading = 0;
        // Three digits are enough to exceed the limit and cannot overflow an int: 1e1000 is seen
        // as 100 and fails. The sign was skipped before, so 1e-39 is refused just like 1e39.
        for (int k = 0; k < 3 && IsDigit(text[i + k]); ++k) {
            leading = leading * 10 + (text[i + k] - u'0');
        }
        if (leading > 38) {
            return 0;
        }
        i = SkipDigits(text, i);
    }
    i = SkipSpaces(text, i);
    return text[i] == 0 ? 1 : 0;
}

// Reads "3" as 3, 0, 1, "3/4" as 0, 3, 4 and "1 3/4" as 1, 3, 4. Nothing is reduced: 2/4 stays 2
// and 4. Each output pointer may be null, and none is written unless the whole text is accepted.
int text_parse_fraction(const char16_t* text, int32_t* whole, int32_t* numerator, int32_t* denominator) {
    if (text == nullptr) {
        return 0;
    }
    std::u16string s(text);
    for (char16_t& c : s) {
        if (c >= 9 && c <= 13) {
            c = u' ';
        }
    }
    while (!s.empty() && s.back() == u' ') {
        s.pop_back();
    }
    size_t i = 0;
    auto skip_spaces = [&] {
        while (i < s.size() && s[i] == u' ') {
            ++i;
        }
    };
    // Gives 0 past the end, so the checks below can look at the next character without testing the
    // length first.
    auto at = [&](size_t k) { return k < s.size() ? s[k] : char16_t(0); };
    skip_spaces();
    if (i == s.size() || s[i] == u'/') {
        return 0;
    }
    int64_t sign = 1;
    if (s[i] == u'+' || s[i] == u'-') {
        sign = s[i] == u'-' ? -1 : 1;
        ++i;
        skip_spaces();
    }
    int64_t first = 0;
    if (!ReadBounded(s, &i, &first)) {
        return 0;
    }
    int64_t w = 0;
    int64_t n = 0;
    int64_t d = 1;
    if (i == s.size()) {
        w = sign * first;
    } else {
        if (at(i) != u' ' && at(i) != u'/') {
            return 0;
        }
        skip_spaces();
        if (at(i) == u'/') {
            // A "/" after the first number makes it the numerator, which then carries the sign:
            // -1/2 gives 0, -1, 2. Otherwise it is the whole part and takes the sign, while the
            // numerator stays positive: -1 1/2 gives -1, 1, 2.
            n = sign * first;
        } else {
            w = sign * first;
            if (!ReadBounded(s, &i, &n) || (at(i) != u' ' && at(i) != u'/')) {
                return 0;
            }
            skip_spaces();
        }
        // The slash is optional once a space has ended the numerator, so "1 3 4" reads like "1
        // 3/4". "1 3" was already refused above, because nothing follows its second number.
        if (at(i) == u'/') {
            ++i;
            skip_spaces();
        }
        // The denominator must be present, nonzero and the last thing in the text; trailing blanks
        // were trimmed at the start.
        if (!ReadBounded(s, &i, &d) || i != s.size() || d == 0) {
            return 0;
        }
    }
    if (whole != nullptr) {
        *whole = int32_t(w);
    }
    if (numerator != nullptr) {
        *numerator = int32_t(n);
    }
    if (denominator != nullptr) {
        *denominator = int32_t(d);
    }
    return 1;
}

int text_is_fraction(const char16_t* text) {
    return text_parse_fraction(text, nullptr, nullptr, nullptr);
}
