#include "platform/volume/volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace volume = plat::volume;

// The table's own lines, with the octal escapes of blanks undone.
std::vector<volume::Mount> read_table_by_hand() {
    std::vector<volume::Mount> rows;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    auto unescape = [](std::string text) {
        for (const auto& [escape, plain] :
             {std::pair{"\\040", " "}, {"\\011", "\t"}, {"\\012", "\n"}, {"\\134", "\\"}}) {
            for (size_t at; (at = text.find(escape)) != std::string::npos;) {
                text.replace(at, 4, plain);
            }
        }
        return text;
    };
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        volume::Mount row;
        fields >> row.source >> row.dir >> row.type;
        rows.push_back({unescape(row.source), unescape(row.dir), unescape(row.type)});
    }
    return rows;
}

TEST(Mounts, GivesEveryEntryOfTheTableInOrder) {
    const std::vector<volume::Mount> expected = read_table_by_hand();
    const std::vector<volume::Mount> got = volume::mounts();
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].source, expected[i].source) << i;
        EXPECT_EQ(got[i].dir, expected[i].dir) << i;
        EXPECT_EQ(got[i].type, expected[i].type) << i;
    }
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const volume::Mount& m) { return m.dir == "/"; }));
}

} // namespace
