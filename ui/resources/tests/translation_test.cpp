// Translation files: the fixture file's numbers and UTF-16 lookups, and the
// entry whose last line has no line feed; the keys and fix-ups of compiled
// values, message ids, and the table built from message ids.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/pseudo_translate.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_search.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/parser/search_path.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Translations : public ::testing::Test {
protected:
    void SetUp() override {
        restest::World();
        ::testing::internal::CaptureStderr();
        loaded = _ui_trans_start("lookups");
        messages = ::testing::internal::GetCapturedStderr();
    }
    void TearDown() override { _ui_trans_close(); }

    int loaded = 0;
    std::string messages;
};

TEST_F(Translations, BrokenLastEntryIsLostAndFailsTheFile) {
    EXPECT_EQ(loaded, -1);
    EXPECT_NE(messages.find("ui_merge ERROR: invalid char in lookups"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Translation for 'Lost' is lost!"), std::string::npos) << messages;
    EXPECT_EQ(_ui_trans_string("lost.Label", "Lost"), nullptr);
    EXPECT_EQ(_ui_trans_entry_count(), 4);
}

TEST_F(Translations, HeaderAndIdLinesGiveTheNumbers) {
    ASSERT_EQ(_ui_trans_file_count(), 1);
    EXPECT_STREQ(_ui_trans_file_name(0), "lookups");
    EXPECT_EQ(_ui_trans_file_number(0), 5);
    EXPECT_EQ(_ui_trans_file_base(0), 10);
    EXPECT_EQ(_ui_trans_entry_number(_ui_trans_entry_by_resid("l1.Label")), 12);
    EXPECT_EQ(_ui_trans_entry_number(_ui_trans_entry_by_resid("ok.Label")), 14);
}

struct Lookup {
    const char* what;
    const char* resource_id;
    const char* source;
    const char16_t* expected; // null: no translation
};

TEST_F(Translations, LooksUpByResourceIdThenBySource) {
    const Lookup lookups[] = {
        {"by resource id", "l1.Label", "Name:", u"Ihr Name:"},
        {"escapes in both lines", "l1.HelpText", "First line\nsecond",
         u"Erste Zeile\nzweite\tmit Tab \\ und \\q"},
        {"an empty translation gives the source", "ok.Label", "OK", u"OK"},
        {"entry without resource id, by source", "other.Label", "Plain", u"Schlicht"},
        {"trailing white space still matches", "l1.Label", "Name:  ", u"Ihr Name:"},
        {"a source that ends the text matches", "l1.Label", "Your Name:", u"Ihr Name:"},
        {"a text that ends the source matches", "l1.Label", "ame: ", u"Ihr Name:"},
        {"a source inside the text does not match", "l1.Label", "Name: here", nullptr},
        {"another source passes the id over", "l1.Label", "Plain", u"Schlicht"},
        {"unknown text", "l1.Label", "Surname", nullptr},
        {"white space only stays", "x.Label", "  ", u"  "},
        {"empty stays empty", "x.Label", "", u""},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.what);
        const char16_t* got = _ui_trans_string(lookup.resource_id, lookup.source);
        if (!lookup.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::u16string(got), std::u16string(lookup.expected));
        }
    }
}

TEST_F(Translations, AcceleratorsAreNeverTranslated) {
    EXPECT_EQ(_ui_trans_attr_text("l1.Accelerator", "Name:", 209), nullptr);
    const char16_t* label = _ui_trans_attr_text("l1.Label", "Name:", 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Ihr Name:");
}

// Help texts follow the catalogue's help-text switch, every other text its label switch.
TEST_F(Translations, EachKindOfTextFollowsItsSwitch) {
    struct Case {
        int which;
        int32_t attribute;
        const char* key;
        const char* text;
    };
    for (const Case c : {Case{LANG_TRANSLATE_HELP_TEXTS, 25, "l1.HelpText", "First line\nsecond"},
                         Case{LANG_TRANSLATE_LABELS, 2, "l1.Label", "Name:"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_NE(_ui_trans_attr_text(c.key, c.text, c.attribute), nullptr);
        const int old = lang_set_translate(c.which, 0);
        EXPECT_EQ(_ui_trans_attr_text(c.key, c.text, c.attribute), nullptr);
        lang_set_translate(c.which, old);
    }
}

// The pseudo-translation run mode needs no translation file: every text comes back altered.
TEST(PseudoTranslation, RunModeTranslatesWithoutAFile) {
    restest::World();
    _ui_trans_close();
    const int32_t old = run_mode_set(744);
    const char16_t* got = _ui_trans_string("nowhere.Label", "Open file");
    const std::u16string pseudo = got ? got : u"";
    run_mode_set(old);
    char16_t expected[64] = {};
    msg_pseudo_translate(expected, u"Open file", 64);
    EXPECT_EQ(pseudo, std::u16string(expected));
    EXPECT_NE(pseudo, u"Open file");
    EXPECT_EQ(_ui_trans_string("nowhere.Label", "Open file"), nullptr);
}

struct Fix {
    const char* what;
    const char* component;
    int32_t attribute;
    bool item_key; // translated as an item of the component key's array
    const char16_t* value;
    const char16_t* expected;
};

TEST_F(Translations, CompiledValuesAreTranslatedByTheirItemKeys) {
    const DBHandle bar = db_add_key("/", "trans_bar", DB_DIRECT_KEY);
    const char* names[] = {"file"};
    ASSERT_NE(db_add_value(bar, uiattr::kNames, DB_AsciiArray, names, 1), DB_NULL_HANDLE);
    char key[1024] = {};
    _ui_trans_item_key_compiled(key, "bar", uiattr::kLabels, bar, 0);
    EXPECT_STREQ(key, "bar.Labels.file");
    _ui_trans_item_key_compiled(key, "bar", uiattr::kLabels, DB_NULL_HANDLE, 0);
    EXPECT_STREQ(key, "bar.Labels");
    ::testing::internal::CaptureStderr();
    _ui_trans_item_key_compiled(key, "bar", uiattr::kGroupLabels, bar, 3);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find(
            "trans_get_array_item_name_for_compiled: No name array found for this attribute. Using array "
            "index instead. (Attr = GroupLabels [80])"),
        std::string::npos);
    EXPECT_STREQ(key, "bar.GroupLabels.3");

    const std::u16string reference = _ui_msgref_text(0x2a);
    const Fix fixes[] = {
        {"a scalar by its component key", "l1", uiattr::kLabel, false, u"Name:", u"Ihr Name:"},
        {"an untranslated text stays", "l1", uiattr::kLabel, false, u"Surname", u"Surname"},
        {"an item falls back to its source text", "bar", uiattr::kLabels, true, u"Plain", u"Schlicht"},
        {"a reference without a catalogue text stays", "l1", uiattr::kLabel, false, reference.c_str(),
         reference.c_str()},
    };
    for (const Fix& fix : fixes) {
        SCOPED_TRACE(fix.what);
        char16_t* value = ct_wcsdup(fix.value);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(
            _ui_trans_fix_value(fix.component, fix.attribute, fix.item_key ? bar : DB_NULL_HANDLE, 0, &value),
            1);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::u16string(value), std::u16string(fix.expected));
        freemem(value);
    }
    EXPECT_EQ(_ui_trans_fix_value("l1", uiattr::kLabel, DB_NULL_HANDLE, 0, nullptr), 0);
    db_del_key(bar);
}

TEST_F(Translations, MessageIdsGiveTheirReferencesWithoutCatalogueTexts) {
    const char16_t* reference = _ui_trans_attr_text("l1.Label", "42", uiattr::k_LabelMsgID);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(std::u16string(reference), u"\r0x2aL");
    EXPECT_EQ(_ui_msgref_parse(reference), 42);
    EXPECT_EQ(_ui_trans_attr_text("l1.Label", "forty-two", uiattr::k_LabelMsgID), nullptr);
    EXPECT_EQ(_ui_msgref_parse(u"0x2aL"), 0);
}

TEST_F(Translations, TableFromMessageIdsReportsWhatItCannotFill) {
    const char* lookups[] = {"Save", nullptr};
    const int32_t ids[] = {(7 << 20) | 1, (7 << 20) | 2};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trans_create_specific(lookups, ids, 2), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("_ui_trans_create_specific: Failed to find translation for string 'Save'"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("_ui_trans_create_specific: Lookup string 1 is NULL"), std::string::npos)
        << messages;
    ASSERT_EQ(_ui_trans_file_count(), 1);
    EXPECT_STREQ(_ui_trans_file_name(0), "(msg file)");
    EXPECT_EQ(_ui_trans_file_number(0), 5);
    EXPECT_EQ(_ui_trans_entry_count(), 0);

    // Without a session language nothing is built and the table stays.
    const int language = lang_get_language();
    lang_set_language(0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trans_create_specific(lookups, ids, 2), 0);
    lang_set_language(language);
    EXPECT_STREQ(_ui_trans_file_name(0), "(msg file)");
    // The language check logs each change of language once.
    (void)_ui_check_language();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Changing language from german to usascii"),
              std::string::npos);

    // Nor with a language but every translation switch off.
    const int help = lang_set_translate(LANG_TRANSLATE_HELP_TEXTS, 0);
    const int labels = lang_set_translate(LANG_TRANSLATE_LABELS, 0);
    const int texts = lang_set_translate(LANG_TRANSLATE_MESSAGES, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trans_create_specific(lookups, ids, 2), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    lang_set_translate(LANG_TRANSLATE_HELP_TEXTS, help);
    lang_set_translate(LANG_TRANSLATE_LABELS, labels);
    lang_set_translate(LANG_TRANSLATE_MESSAGES, texts);
    EXPECT_STREQ(_ui_trans_file_name(0), "(msg file)");
}

// With no language, no display ids and no origin tracking, no file is read and no text is translated,
// and the lookups say nothing of it.
TEST_F(Translations, WithoutALanguageNothingIsReadOrTranslated) {
    ASSERT_GT(_ui_trans_entry_count(), 0);
    const int language = lang_get_language();
    lang_set_language(0);
    (void)_ui_check_language();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_trans_start("lookups"), 0);
    EXPECT_EQ(_ui_trans_entry_count(), 0);
    EXPECT_EQ(_ui_trans_attr_text("l1.Label", "Name:", 2), nullptr);
    EXPECT_EQ(_ui_trans_attr_text("nowhere.Label", "Surname", 2), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    lang_set_language(language);
    (void)_ui_check_language();
    EXPECT_EQ(said.find("Searching for translation file"), std::string::npos) << said;
    EXPECT_EQ(said.find("No translation for"), std::string::npos) << said;
}

// The toolkit's own translation folder follows the language at each load: a file there is found
// without the search paths being made again.
TEST_F(Translations, TheToolkitFolderOfTheCurrentLanguageIsSearched) {
    const std::string folder = ::testing::TempDir() + "ozmtk_translations";
    std::filesystem::create_directories(folder + "/german");
    std::ofstream(folder + "/german/toolkit_texts.txt") << "#{1}[3] t.Label\nClose\nSchliessen\n";
    char16_t* wide = ct_mbs_to_wcs_dup(folder.c_str());
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", wide);
    freemem(wide);
    ::testing::internal::CaptureStderr();
    const int loaded = _ui_trans_start("toolkit_texts");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ozm_search_component_set(u"UI_OZMTK_RESOURCE", u"");
    _ui_set_ozmtk_translation_folder();
    EXPECT_EQ(loaded, 0) << errors;
    const char16_t* got = _ui_trans_string("t.Label", "Close");
    ASSERT_NE(got, nullptr) << errors;
    EXPECT_EQ(std::u16string(got), u"Schliessen");
}

// With the diagnostics switch on, a translation file read from a folder instead of a library is a
// serious error of the installation, reported but not changing the load. The switches are read once
// per process, so each case runs in a program started afresh.
TEST(TranslationDiagnostics, AFileOutsideTheLibrariesIsReported) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        const char* diagnostics;
        const char* libraries;
        bool reported;
    } const cases[] = {
        {"diagnostics on", "true", nullptr, true},
        {"diagnostics off", "false", nullptr, false},
        {"diagnostics on without libraries", "True", "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                setenv("UI_TRANSLATION_DIAGNOSTICS", c.diagnostics, 1);
                if (c.libraries) {
                    setenv("UI_TRANSLATION_LIBRARIES", c.libraries, 1);
                }
                restest::World();
                // The report asks whether to go on, and the answer is no crash.
                dbg_err_reporting_set(1);
                setenv("DBG_ERR_SHOW_DIALOG", "", 1);
                static std::string seen;
                dbg_err_confirm_callback_set([](const char* name, const char* message) {
                    seen += std::string(name) + ": " + message;
                    return 0;
                });
                run_mode_set(9029);
                ::testing::internal::CaptureStderr();
                ::testing::internal::CaptureStdout();
                _ui_trans_start("demo");
                ::testing::internal::GetCapturedStdout();
                ::testing::internal::GetCapturedStderr();
                const bool translated = _ui_trans_entry_count() > 0;
                const bool reported = seen.starts_with(
                    "read_trans_file: Failed to find translation file 'demo' in a resource DLL\n"
                    "Check that translations have been compiled and if necessary\nhave also "
                    "been copied into your local-install");
                std::fprintf(stderr, "[%s]", seen.c_str());
                std::exit(translated && reported == c.reported ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// The kernel's global operations that the resource layer answers, as the public calls reach them.
TEST(ResourceOperations, TranslateStringsAndFindResources) {
    restest::World();
    const ui_krn_resource_operations operations{_ui_mgr_resource_exists, _ui_trans_translate_strings,
                                                _ui_trans_create_specific, nullptr};
    _ui_krn_set_resource_operations(&operations);
    const char* files[] = {"lookups"};
    const char* contexts[] = {"l1.Label", "x.Label"};
    const char* strings[] = {"Name:", "Unknown"};
    char16_t* texts[2] = {};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_global_do_operation(UI_translate_strings_Op, 1, files, 2, contexts, strings, texts), 0);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(texts[0], nullptr);
    ASSERT_NE(texts[1], nullptr);
    EXPECT_EQ(std::u16string(texts[0]), u"Ihr Name:");
    EXPECT_EQ(std::u16string(texts[1]), u"Unknown");
    freemem(texts[0]);
    freemem(texts[1]);
    EXPECT_EQ(_ui_trans_file_count(), 0); // the table is closed again

    for (const auto& [name, found] : {std::pair{"demo", 1}, std::pair{"absent", 0}}) {
        int status = -1;
        EXPECT_EQ(_ui_krn_global_do_operation(UI_global_resource_exist_Op, name, &status), 0);
        EXPECT_EQ(status, found) << name;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_global_do_operation(UI_global_resource_exist_Op, "demo", nullptr), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "UI_global_resource_exist_Op: No status pointer specified"),
              std::string::npos);
    _ui_krn_set_resource_operations(nullptr);
}

// A dialog's own table through the global operation: the three words reach the table builder, whose
// answer comes back; without the resource layer nothing is made and the call succeeds.
TEST(ResourceOperations, DialogTableFromMessageIds) {
    restest::World();
    const char* lookups[] = {"Save", nullptr};
    const int32_t ids[] = {(7 << 20) | 1, (7 << 20) | 2};
    _ui_trans_close();
    EXPECT_EQ(_ui_krn_global_do_operation(6048, lookups, ids, 2), 0);
    EXPECT_EQ(_ui_trans_file_count(), 0);

    const ui_krn_resource_operations operations{_ui_mgr_resource_exists, _ui_trans_translate_strings,
                                                _ui_trans_create_specific, nullptr};
    _ui_krn_set_resource_operations(&operations);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_global_do_operation(6048, lookups, ids, 2), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Lookup string 1 is NULL"), std::string::npos) << messages;
    ASSERT_EQ(_ui_trans_file_count(), 1);
    EXPECT_STREQ(_ui_trans_file_name(0), "(msg file)");
    EXPECT_EQ(_ui_krn_global_do_operation(6048, lookups, ids, 0), 0);
    EXPECT_EQ(_ui_trans_entry_count(), 0);
    _ui_trans_close();
    _ui_krn_set_resource_operations(nullptr);
}

// The label prefix of help texts: the label in angle brackets before the help text, which a key
// without one gets as a new value.
TEST(HelpTextPrefix, PutsTheLabelBeforeTheHelpText) {
    restest::World();
    const DBHandle key = db_add_key("/", "prefixed", DB_DIRECT_KEY);
    const auto help = [key] {
        void* place = db_retrieve_value(db_value_by_name(key, uiattr::kHelpText), nullptr);
        const char16_t* text = place ? *static_cast<const char16_t* const*>(place) : nullptr;
        return std::u16string(text ? text : u"(none)");
    };
    EXPECT_EQ(_ui_trans_prefix_help_text(key, "Name"), 0);
    EXPECT_EQ(help(), u"<Name>");
    ASSERT_EQ(db_modify_value_by_name(key, uiattr::kHelpText, u"Your name", 0), 1);
    EXPECT_EQ(_ui_trans_prefix_help_text_wide(key, u"Name:"), 0);
    EXPECT_EQ(help(), u"<Name:>Your name");
    db_del_key(key);
}

} // namespace
