// Content hints on file objects (stored, copied, dropped, handed to the
// location on open), the model format's tag requests to a location, and
// encrypted copies that decrypt back to their source.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFakeLocation = 14;
constexpr int32_t kNxPart = 872;

std::vector<std::string>& Reports() {
    static std::vector<std::string> seen;
    return seen;
}

int CollectReport(const char* name, const char* message) {
    Reports().push_back(std::string(name) + ": " + message);
    return 0;
}

// Serious-error reports are collected instead of stopping the process.
void CollectReports() {
    run_mode_set(7);
    dbg_err_reporting_set(1);
    dbg_err_confirm_callback_set(CollectReport);
    Reports().clear();
}

bool Reported(const std::string& text) {
    for (const std::string& report : Reports()) {
        if (report.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// What the fake location was told.
struct Heard {
    std::u16string open_model;
    int32_t open_dependency = -1;
    int32_t open_flags = -1;
    int hints_set = 0;
    int32_t tag_answer = 0;
    int32_t tag_value = 0;
    std::u16string tag_text;
    std::vector<std::u16string> tag_hints;
};

Heard heard;

int32_t FakeFopen(pfa* file, pfa_stream* stream, void* name, void* mode, int32_t version, void* model,
                  int32_t dependency, int32_t flags) {
    heard.open_model = model != nullptr ? static_cast<const char16_t*>(model) : u"<none>";
    heard.open_dependency = dependency;
    heard.open_flags = flags;
    pfa_method_fn standard = nullptr;
    pfaloc_get_func_low(PfaFopen, PFA_LOC_STD_FS, PLM_CALL_FLPPIPII, &standard);
    using Fn = int32_t (*)(pfa*, pfa_stream*, void*, void*, int32_t, void*, int32_t, int32_t);
    return reinterpret_cast<Fn>(standard)(file, stream, name, mode, version, model, dependency, flags);
}

int32_t FakeSetHints(pfa*) {
    ++heard.hints_set;
    return 0;
}

int32_t FakeTagControl(pfa*, int32_t value, void* text) {
    heard.tag_value = value;
    heard.tag_text = static_cast<const char16_t*>(text);
    return heard.tag_answer;
}

int32_t FakeTagHint(pfa*, int32_t count, void* texts) {
    heard.tag_hints.clear();
    for (int32_t i = 0; i < count; ++i) {
        heard.tag_hints.emplace_back(static_cast<const char16_t* const*>(texts)[i]);
    }
    return 0;
}

int32_t FakeSupports(pfa*, int32_t) {
    return 1;
}

int32_t FakeContentNames(pfa*, void*, void*) {
    return 0;
}

// Names go to the standard file system; tests move objects here by hand.
int32_t FakeClaim(pfa*, const char16_t*, const char16_t*, int16_t*) {
    return PFA_NOT_FOUND;
}

template <typename Fn> void Register(int32_t method, int32_t signature, Fn fn) {
    ASSERT_EQ(pfa_loc_method_register(kFakeLocation, method, signature, reinterpret_cast<pfa_method_fn>(fn)),
              1);
}

// A location like the standard file system that also takes hints and tags.
void RegisterFakeLocation() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    pfa_setup_layer();
    ASSERT_EQ(pfa_loc_register_setup(kFakeLocation), 1);
    ASSERT_EQ(pfa_loc_type_inherit_methods(kFakeLocation, PFA_LOC_STD_FS), 1);
    Register(PfaClaimLocation, PLM_CALL_FPPP, FakeClaim);
    Register(PfaFopen, PLM_CALL_FLPPIPII, FakeFopen);
    Register(PfaSetContentHints, PLM_CALL_F, FakeSetHints);
    Register(PfaLocUGCTagControl, PLM_CALL_FIP, FakeTagControl);
    Register(PfaLocUgcTagHint, PLM_CALL_FIP, FakeTagHint);
    Register(PfaLocSupportsMethod, PLM_CALL_FI, FakeSupports);
    Register(PfaGetContentNames, PLM_CALL_FPP, FakeContentNames);
    ASSERT_EQ(pfa_loc_register_setup(0), 1);
}

pfa* FakeFile(const char* name) {
    RegisterFakeLocation();
    pfa* file = pfa_new_file_from_name(name);
    if (file != nullptr) {
        file->loc_type = kFakeLocation;
    }
    return file;
}

std::u16string Text(const char16_t* text) {
    return text != nullptr ? std::u16string(text) : u"<null>";
}

TEST(ContentHints, StoresTheModelCategoryAndPropertiesAndCopiesThemDeeply) {
    pfa* file = pfa_new_file_from_name("sheet.drw");
    ASSERT_NE(file, nullptr);
    pfa_content_property properties[] = {{7, const_cast<char*>("steel")}, {9, const_cast<char*>("M8")}};
    ASSERT_EQ(pfa_set_content_hints(file, u"Bracket.PRT", 5, 0x30, u"HOLES", 2, properties), PFA_OK);
    properties[0].text = const_cast<char*>("changed");

    pfa* copy = pfa_dup(file);
    ASSERT_NE(copy, nullptr);
    ::testing::internal::CaptureStdout();
    pfa_dump(file, nullptr);
    const std::string dump = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find(" modelname: bracket.prt\n  category: HOLES\nEnd of this file."), std::string::npos)
        << dump;
    pfa_free_ozm_file(&file);
    pfa_content_hints* record = nullptr;
    int32_t dependency = 0, flags = 0, count = 0;
    const char16_t* category = nullptr;
    pfa_content_property* stored = nullptr;
    ASSERT_EQ(pfa_get_content_hints(copy, &record, &dependency, &flags, &category, &count, &stored), PFA_OK);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Text(record->model_name), u"bracket.prt") << "part names fold to lower case";
    EXPECT_EQ(Text(category), u"HOLES");
    EXPECT_EQ(dependency, 5);
    EXPECT_EQ(flags, 0x30);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(stored[0].id, 7);
    EXPECT_STREQ(stored[0].text, "steel") << "the texts are the record's own copies";
    EXPECT_STREQ(stored[1].text, "M8");

    // A new name drops what was attached to the old one.
    ASSERT_EQ(pfa_put_name(copy, u"other"), PFA_OK);
    int has = -1;
    ASSERT_EQ(pfa_has_content_hints(copy, &has), PFA_OK);
    EXPECT_EQ(has, 0);
    pfa_free_ozm_file(&copy);
}

TEST(ContentHints, SettingFollowsTheModelAndTheCounts) {
    CollectReports();
    const pfa_content_property one[] = {{1, const_cast<char*>("a")}};
    std::vector<pfa_content_property> ten(10, pfa_content_property{3, const_cast<char*>("x")});
    struct Case {
        const char* what;
        int32_t file_type;
        const char16_t* model;
        int32_t dependency;
        int32_t count;
        const pfa_content_property* properties;
        int32_t result;
        const char16_t* model_name;
        const char16_t* category;
        int32_t stored_count;
        const char* report;
    };
    const Case cases[] = {
        {"NX part of an NX file is foreign", kNxPart, u"Bracket.PRT", 1, 0, nullptr, PFA_OK, u"Bracket.PRT",
         u"GENERAL", 0, nullptr},
        {"dependency 2 keeps the model a part", kNxPart, u"Bracket.PRT", 2, 0, nullptr, PFA_OK,
         u"bracket.prt", u"<null>", 0, nullptr},
        {"a part model is not foreign", 2, u"Bracket.PRT", 1, 1, one, PFA_OK, u"bracket.prt", u"<null>", 1,
         nullptr},
        {"ten properties are none", 2, u"a.prt", 5, 10, ten.data(), PFA_OK, u"a.prt", u"<null>", 0,
         "unexpected number of properties"},
        {"a count without properties", 2, u"a.prt", 5, 2, nullptr, PFA_OK, u"a.prt", u"<null>", 0,
         "NULL properties"},
        {"dependency 3 needs a model", 2, nullptr, 3, 0, nullptr, PFA_BAD_ARG, nullptr, nullptr, 0, nullptr},
        {"no model for dependency 6", 2, nullptr, 6, 0, nullptr, PFA_OK, u"<null>", u"<null>", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports().clear();
        pfa* file = pfa_new_file_from_name("target.prt");
        ASSERT_NE(file, nullptr);
        pfa_put_obj_type_keep_ext(file, c.file_type);
        EXPECT_EQ(pfa_set_content_hints(file, c.model, c.dependency, 0, nullptr, c.count, c.properties),
                  c.result);
        if (c.result == PFA_OK) {
            pfa_content_hints* record = nullptr;
            int32_t dependency = 0, flags = 0, count = -1;
            const char16_t* category = nullptr;
            ASSERT_EQ(pfa_get_content_hints(file, &record, &dependency, &flags, &category, &count, nullptr),
                      PFA_OK);
            EXPECT_EQ(Text(record != nullptr ? record->model_name : nullptr), c.model_name);
            EXPECT_EQ(Text(category), c.category);
            EXPECT_EQ(count, c.stored_count);
            EXPECT_EQ(dependency, c.dependency);
        }
        if (c.report != nullptr) {
            EXPECT_TRUE(Reported(c.report)) << c.report;
        } else {
            EXPECT_TRUE(Reports().empty());
        }
        pfa_free_ozm_file(&file);
    }
    EXPECT_EQ(pfa_set_content_hints_pfa(nullptr, nullptr, 1, 0, nullptr, 0, nullptr), PFA_BAD_ARG);
}

TEST(ContentHints, AnObjectWithoutHintsClearsEveryOut) {
    pfa* file = pfa_new_file_from_name("plain.prt");
    ASSERT_NE(file, nullptr);
    pfa_content_hints junk{};
    pfa_content_hints* record = &junk;
    int32_t dependency = 9, flags = 9, count = 9;
    const char16_t* category = u"junk";
    pfa_content_property* properties = reinterpret_cast<pfa_content_property*>(&junk);
    EXPECT_EQ(pfa_get_content_hints(file, &record, &dependency, &flags, &category, &count, &properties),
              PFA_NOT_FOUND);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(category, nullptr);
    EXPECT_EQ(properties, nullptr);
    EXPECT_EQ(dependency, 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pfa_get_content_hints(file, nullptr, &dependency, &flags, nullptr, nullptr, nullptr),
              PFA_BAD_ARG);
    int has = 1;
    EXPECT_EQ(pfa_has_content_hints(file, &has), PFA_OK);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(pfa_has_content_hints(nullptr, &has), PFA_BAD_ARG);
    pfa_free_ozm_file(&file);
}

TEST(ContentHints, TheLocationHearsOfThemWhenSetCopiedAndOpened) {
    std::ofstream("hinted.prt") << "model\n";
    pfa* file = FakeFile("hinted.prt");
    ASSERT_NE(file, nullptr);
    heard = Heard{};
    ASSERT_EQ(pfa_set_content_hints(file, u"Housing.ASM", 5, 0x41, nullptr, 0, nullptr), PFA_OK);
    EXPECT_EQ(heard.hints_set, 1);
    pfa* copy = pfa_dup(file);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(heard.hints_set, 2) << "the copy's location is told of its own record";

    ASSERT_EQ(pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "rb"), PFA_OK);
    EXPECT_EQ(heard.open_model, u"housing.asm");
    EXPECT_EQ(heard.open_dependency, 5);
    EXPECT_EQ(heard.open_flags, 0x41);
    pfa_dispose(&copy);

    // Content names replace the object's name and extension, except for dependency 1.
    ASSERT_EQ(pfa_apply_content_names(file), PFA_OK);
    char16_t name[PFA_NAME_SIZE] = {};
    pfa_get_name_parts(file, PFA_P_NAME | PFA_P_EXT, name);
    EXPECT_EQ(Text(name), u"housing.asm");
    pfa_free_ozm_file(&file);

    file = FakeFile("kept.prt");
    ASSERT_EQ(pfa_set_content_hints(file, u"Housing.ASM", 1, 0, nullptr, 0, nullptr), PFA_OK);
    ASSERT_EQ(pfa_apply_content_names(file), PFA_OK);
    pfa_get_name_parts(file, PFA_P_NAME | PFA_P_EXT, name);
    EXPECT_EQ(Text(name), u"kept.prt");
    pfa_free_ozm_file(&file);

    std::ofstream("plain.prt") << "model\n";
    heard = Heard{};
    pfa* plain = pfa_fopen_name("plain.prt", "rb", 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(heard.open_model, u"") << "the standard file system opened it";
    pfa_dispose(&plain);
}

TEST(ModelTags, TagControlPassesOnlyTheKnownAnswers) {
    CollectReports();
    pfa* file = FakeFile("tagged.prt");
    ASSERT_NE(file, nullptr);
    struct Case {
        int32_t answer;
        int32_t result;
        bool reported;
    };
    const Case cases[] = {{0, 0, false}, {64, 64, false}, {128, 128, false}, {32, 0, true}, {-1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Reports().clear();
        heard.tag_answer = c.answer;
        EXPECT_EQ(pfaloc_ugc_tag_control(u"TAG", file, 5), c.result);
        EXPECT_EQ(heard.tag_value, 5);
        EXPECT_EQ(heard.tag_text, u"TAG");
        EXPECT_EQ(Reported("invalid result " + std::to_string(c.answer)), c.reported);
    }
    pfa* plain = pfa_new_file_from_name("plain.prt");
    EXPECT_EQ(pfaloc_ugc_tag_control(u"TAG", plain, 5), 0) << "the standard file system has no tags";
    EXPECT_EQ(pfa_supports_ugc_tag_hints(plain), 0);
    EXPECT_EQ(pfa_supports_ugc_tag_hints(file), 1);
    pfa_free_ozm_file(&plain);
    pfa_free_ozm_file(&file);
}

TEST(ModelTags, TagHintsReachTheLocationWithTheirTrace) {
    pfa* file = FakeFile("tagged.prt");
    ASSERT_NE(file, nullptr);
    const char16_t* tags[2] = {u"GEOM", u"PMI"};
    const char16_t* half[2] = {u"GEOM", nullptr};
    EXPECT_EQ(pfaloc_put_ugc_tag_hints(file, half), PFA_BAD_ARG);
    EXPECT_EQ(pfaloc_put_ugc_tag_hints(nullptr, tags), PFA_INVALID);
    run_mode_set(2000);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(pfaloc_put_ugc_tag_hints(file, tags), PFA_OK);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    run_mode_set(0);
    EXPECT_EQ(heard.tag_hints, (std::vector<std::u16string>{u"GEOM", u"PMI"}));
    EXPECT_NE(trace.find("Asking for 2 tags"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Asking for PMI"), std::string::npos) << trace;
    pfa_free_ozm_file(&file);
}

// Opens a binary file for the copy calls.
pfa* Open(const fs::path& path, const char* mode) {
    return pfa_fopen_name(path.string().c_str(), mode, 0);
}

std::string Bytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

class EncryptedCopy : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PFA_ENCRYPTED_COPY_KEY", "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
               1);
    }
    void TearDown() override { unsetenv("PFA_ENCRYPTED_COPY_KEY"); }

    // Encrypts `plain` into "enc.bin" and decrypts that into "dec.bin"; the
    // bytes of the encrypted file.
    std::string RoundTrip(const std::string& plain) {
        std::ofstream("plain.bin", std::ios::binary) << plain;
        pfa* source = Open("plain.bin", "rb");
        pfa* target = pfa_new_file_from_name("enc.bin");
        EXPECT_EQ(pfa_write_encrypted_copy(target, source), PFA_OK);
        pfa_dispose(&source);
        pfa_free_ozm_file(&target);

        pfa* encrypted = Open("enc.bin", "rb");
        char header[5] = {};
        int32_t count = 0;
        EXPECT_EQ(pfa_read_file_low(encrypted, 4, &count, header, 0), PFA_OK);
        pfa* decrypted = Open("dec.bin", "wb");
        EXPECT_EQ(pfa_and_copy(decrypted, encrypted, 1), PFA_OK);
        pfa_dispose(&decrypted);
        pfa_dispose(&encrypted);
        return ulmar::test::read_file("enc.bin");
    }
};

TEST_F(EncryptedCopy, DecryptsBackToTheOriginalBytes) {
    // Whole and part cipher blocks, within and across the copy's 16 KiB reads.
    for (const size_t size : {size_t(0), size_t(5), size_t(16), size_t(100), size_t(16384), size_t(16389),
                              size_t(40000), size_t(2 * 16384 + 3)}) {
        SCOPED_TRACE(size);
        const std::string plain = Bytes(size, uint32_t(size) + 1);
        const std::string encrypted = RoundTrip(plain);
        ASSERT_EQ(encrypted.size(), plain.size() + 4);
        EXPECT_EQ(encrypted.substr(0, 4), std::string("\x1D\x9F\xA5\xA6"));
        if (size >= 16) {
            EXPECT_NE(encrypted.substr(4, 16), plain.substr(0, 16));
        }
        if (size % 16 != 0) {
            EXPECT_NE(encrypted.substr(encrypted.size() - size % 16), plain.substr(plain.size() - size % 16))
                << "the last part block is enciphered too";
        }
        EXPECT_EQ(ulmar::test::read_file("dec.bin"), plain);
    }
}

TEST_F(EncryptedCopy, ReadsAsEmptyThroughATextStream) {
    RoundTrip("line one\nline two\n");
    pfa* text = Open("enc.bin", "r");
    ASSERT_NE(text, nullptr);
    char buffer[64] = {};
    int32_t count = -1;
    EXPECT_EQ(pfa_read_file_low(text, 63, &count, buffer, '\n'), PFA_EOF);
    EXPECT_EQ(count, 0);
    pfa_dispose(&text);
}

TEST_F(EncryptedCopy, RefusesWhatItCannotCopy) {
    std::ofstream("plain.bin", std::ios::binary) << Bytes(64, 3);
    pfa* source = Open("plain.bin", "rb");
    pfa* text = Open("plain.bin", "r");
    pfa* target = Open("out.bin", "wb");
    pfa* closed = pfa_new_file_from_name("closed.bin");
    ASSERT_TRUE(source && text && target && closed);
    EXPECT_EQ(pfa_and_copy(target, closed, 0), PFA_INVALID);
    EXPECT_EQ(pfa_and_copy(nullptr, source, 0), PFA_INVALID);
    EXPECT_EQ(pfa_and_copy(target, text, 0), PFA_STREAM_MISSING);
    for (const char* key : {static_cast<const char*>(nullptr), "0123", "XYZ3456789ABCDEFFEDCBA9876543210"}) {
        SCOPED_TRACE(key != nullptr ? key : "no key");
        if (key != nullptr) {
            setenv("PFA_ENCRYPTED_COPY_KEY", key, 1);
        } else {
            unsetenv("PFA_ENCRYPTED_COPY_KEY");
        }
        EXPECT_EQ(pfa_and_copy(target, source, 0), PFA_FAILED) << "no cipher without a proper key";
    }
    pfa_dispose(&target);
    pfa_dispose(&text);
    pfa_dispose(&source);
    pfa_free_ozm_file(&closed);
}

TEST_F(EncryptedCopy, AFailedWriteIsReported) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    std::ofstream("plain.bin", std::ios::binary) << Bytes(3 * 16384, 5);
    pfa* source = Open("plain.bin", "rb");
    pfa* full = Open("/dev/full", "wb");
    ASSERT_TRUE(source && full);
    EXPECT_NE(pfa_and_copy(full, source, 0), PFA_OK);
    pfa_dispose(&full);
    pfa_dispose(&source);
}

} // namespace
