// Binding functions by name: case and length of names, the first binding
// staying, the zero stub and its warnings.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/overrides.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int answer_41(...) {
    return 41;
}
int answer_42(...) {
    return 42;
}

std::string captured(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Declared first: nothing is bound before it runs.
TEST(Bind, NothingIsBoundBeforeTheFirstBinding) {
    EXPECT_EQ(ozm_is_bound("ui_event_loop"), 0);
    EXPECT_EQ(ozm_call("ui_event_loop")(), 0);
}

TEST(Bind, NamesCompareWithoutCase) {
    ASSERT_EQ(ozm_bind("Ui_Graphics_Callback", answer_41), 1);
    EXPECT_EQ(ozm_is_bound("UI_GRAPHICS_CALLBACK"), 1);
    EXPECT_EQ(ozm_call("UI_GRAPHICS_CALLBACK")(), 41);
    EXPECT_EQ(ozm_call("ui_graphics_callback")(), 41);
}

TEST(Bind, FirstBindingStaysAndNamesAreCutAt40) {
    const std::string stem(40, 'x');
    ASSERT_EQ(ozm_bind((stem + "first").c_str(), answer_41), 1);
    run_mode_set(0);
    EXPECT_EQ(captured([] { EXPECT_EQ(ozm_bind((std::string(40, 'X') + "second").c_str(), answer_42), 0); }),
              "");
    run_mode_set(7);
    const std::string second = stem + "second";
    static std::string name;
    name = second;
    EXPECT_EQ(captured([] { EXPECT_EQ(ozm_bind(name.c_str(), answer_42), 0); }),
              "W : ozm_bind : attempt to bind function \"" + second + "\" , which is already bound\n");
    run_mode_set(0);
    EXPECT_EQ(ozm_call(stem.c_str())(), 41);
}

TEST(Bind, UnboundNamesGiveTheZeroStub) {
    struct Case {
        int32_t mode;
        std::string output;
    };
    const Case cases[] = {
        {0, ""},
        {7, ""},
        {4321, "W : ozm_call : attempt to use  function \"never_bound\" , which wasn't bound\n"},
    };
    for (const Case& c : cases) {
        run_mode_set(c.mode);
        EXPECT_EQ(captured([] { EXPECT_EQ(ozm_call("never_bound"), stub_return_zero_address()); }), c.output);
    }
    run_mode_set(0);
    EXPECT_EQ(stub_return_zero(1, "two", 3.0), 0);
}

int length_plus(const char* text, int add) {
    return int(std::string(text).size()) + add;
}

// A typed lookup calls the bound function through its own type; an unbound name gives a function of
// that type which answers zero (or null), and the null form tells it apart.
TEST(Bind, TypedLookupsCallTheBoundFunctionOrAnswerZero) {
    using length_fn = int (*)(const char*, int);
    ASSERT_EQ(ozm_bind("typed_length_plus", reinterpret_cast<ozm_bound_fn>(length_plus)), 1);
    EXPECT_EQ(ozm_call_as<length_fn>("TYPED_LENGTH_PLUS"), &length_plus);
    EXPECT_EQ(ozm_call_as<length_fn>("typed_length_plus")("four", 3), 7);
    EXPECT_EQ(ozm_bound_or_null<length_fn>("typed_length_plus"), &length_plus);

    EXPECT_EQ(ozm_bound_or_null<length_fn>("typed_never_bound"), nullptr);
    EXPECT_EQ(ozm_call_as<length_fn>("typed_never_bound")("four", 3), 0);
    EXPECT_EQ(ozm_call_as<const char* (*)(double)>("typed_never_bound")(1.5), nullptr);
    ozm_call_as<void (*)(int*)>("typed_never_bound")(nullptr);
    EXPECT_EQ(ozm_bound_as<length_fn>(nullptr), nullptr);
}

TEST(Bind, ManyNamesStayFindable) {
    for (int i = 0; i < 1200; ++i) {
        ASSERT_EQ(ozm_bind(("entry_" + std::to_string(i)).c_str(), i % 2 == 0 ? answer_41 : answer_42), 1);
    }
    for (int i = 0; i < 1200; ++i) {
        ASSERT_EQ(ozm_call(("ENTRY_" + std::to_string(i)).c_str())(), i % 2 == 0 ? 41 : 42);
    }
}

// Under the Unicode layer's rule names fold fully (ß as ss, final sigma as sigma); the matches stay the
// rule's own for every pair. Gives the number of names found otherwise than the rule says.
int bind_non_ascii_names() {
    btk_unicode_install_overrides(btk_rtlcore_published_record());
    const std::string cut(39, 'x');
    const std::string bound[] = {
        "Straße_Callback", "İstanbul_hook",  "ΟΔΟΣ_call", "\u212Aelvin_fn", "ascii_then_é", "a_ß", "c_ß",
        cut + "ß",         "\001AB_escaped", "Ölfeld",    "zeta_ζ",
    };
    const std::string probes[] = {
        "STRASSE_CALLBACK",
        "strasse_callback",
        "straße_callback",
        "STRASSE_CALLBAC",
        "i\u0307stanbul_HOOK",
        "istanbul_hook",
        "οδος_CALL",
        "οδοσ_call",
        "ΟΔΟς_CALL",
        "kELVIN_FN",
        "KELVIN_FN",
        "ASCII_THEN_É",
        "ascii_then_e",
        "A_SS",
        "b_ß",
        "C_SS",
        cut + "ß_more",
        cut + "SS",
        cut,
        "\001ab_escaped",
        "\001AB_ESCAPED",
        "öLFELD",
        "ZETA_Ζ",
        "zeta_z",
        "",
    };
    for (const std::string& name : bound) {
        ozm_bind(name.c_str(), answer_41);
    }
    int mismatches = 0;
    for (const std::string& probe : probes) {
        bool expected = false;
        for (const std::string& name : bound) {
            expected = expected || btk_strnicmp(name.c_str(), probe.c_str(), 40) == 0;
        }
        if ((ozm_is_bound(probe.c_str()) == 1) != expected) {
            std::fprintf(stderr, "%s: expected %d\n", probe.c_str(), expected ? 1 : 0);
            ++mismatches;
        }
    }
    for (const char* folded : {"STRASSE_CALLBACK", "οδοσ_call", "kelvin_fn", "i\u0307stanbul_hook"}) {
        mismatches += ozm_is_bound(folded) == 1 ? 0 : 1;
    }
    for (const std::string& name : bound) {
        mismatches += ozm_is_bound(name.c_str()) == 1 ? 0 : 1;
    }
    return mismatches;
}

// Run apart: the rule's order must not meet names bound under the built-in one.
TEST(Bind, NonAsciiNamesMatchAsTheUnicodeRuleSays) {
    EXPECT_EXIT(std::exit(bind_non_ascii_names()), testing::ExitedWithCode(0), "");
}

} // namespace
