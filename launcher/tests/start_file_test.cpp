#include "launcher/start_file.h"

#include "launcher/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string captured;
void capture(const char* text) {
    captured += text;
}

std::string write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

} // namespace

TEST(ACF_File, ReadsKeywordsMarkersAndSections) {
    std::string path = write_file("sample.psf", "ENV=A\n"
                                                "ENV=AB\n"
                                                "  \tENV=X=1 \t\r\n"
                                                "env=LOWER=1\n"
                                                "RUN=before\n"
                                                "DESC=d\n"
                                                "PRODUCT=p\n"
                                                "PRODUCT=prod\n"
                                                // One character in two bytes: too short.
                                                "PRODUCT=\xc3\xa9\n"
                                                "ENV=\xc3\xa9\n"
                                                "SHIPCODE=S1\n"
                                                "MORVEL_COMMON_FILES=common\n"
                                                "! Ulmar - PSF: my app\n"
                                                "PSF=nested.psf\n"
                                                "# USER - PSF\n"
                                                "RUN=user one\n"
                                                "! Ulmar - PSF: second type\n"
                                                "RUN=user two\n");
    ACF_File file(path, "/lp");
    EXPECT_EQ(file.environment_lines, (std::vector<std::string>{"AB", "X=1"}));
    EXPECT_EQ(file.command_lines, (std::vector<std::string>{"before"}));
    EXPECT_EQ(file.user_command_lines, (std::vector<std::string>{"user one", "user two"}));
    EXPECT_EQ(file.description, "d");
    EXPECT_EQ(file.product, "prod");
    EXPECT_EQ(file.ship_code, "=S1");
    EXPECT_EQ(file.common_files, "common");
    EXPECT_EQ(file.application_type, "secondtype");
    EXPECT_EQ(file.load_point, "/lp");
}

TEST(ACF_File, MarkerWithoutColonOrRest) {
    struct Case {
        const char* text;
        const char* type;
    };
    const Case cases[] = {
        {"Ulmar - PSF runvane x\n", "runvanex"}, {"Ulmar - PSF: a\nUlmar - PSF\n", "a"}, {"no marker\n", ""}};
    for (const Case& c : cases) {
        ACF_File file(write_file("marker.psf", c.text), nullptr);
        EXPECT_EQ(file.application_type, c.type) << c.text;
    }
}

TEST(ACF_File, UnreadableFileLeavesAnEmptyRecordAndLogs) {
    captured.clear();
    rvnLogSetHook(capture);
    ACF_File file("does-not-exist.psf", nullptr);
    rvnLogSetHook(nullptr);
    EXPECT_TRUE(file.application_type.empty());
    EXPECT_TRUE(file.command_lines.empty());
    EXPECT_EQ(captured, "Failed to Read does-not-exist.psf\n");
}
