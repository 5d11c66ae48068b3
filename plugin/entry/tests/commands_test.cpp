// The registration of the commands: a failed create ends it with nothing else registered, another
// failure is passed over; define_viewnr only with STAVOLEN and userguide only with the help's index page.
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/toolkit/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> registered;
std::string refused; // the command name the host refuses
constexpr int kRefusal = OZM_TK_E_FOUND;

int cmd_action_add(int, const char* name, OzmCmdActionFunc, int, OzmCmdAccessFunc, OzmBoolean, OzmBoolean,
                   OzmCmdId* command) {
    if (name == refused) {
        return kRefusal;
    }
    registered.emplace_back(name);
    *command = reinterpret_cast<OzmCmdId>(registered.size());
    return 0;
}
int cmd_icon_set(int, OzmCmdId, const char*, const char*) {
    return 0;
}
int cmd_designate(int, OzmCmdId, const char*, const char*, const char*, const char16_t*, const char*) {
    return 0;
}

bool has(const std::string& name) {
    return std::find(registered.begin(), registered.end(), name) != registered.end();
}

TEST(Commands, RegistrationFollowsItsRefusalsAndOptions) {
    setenv("TVQ_STARTUP", "NO", 1);
    // A text folder with the help's index page, and one without.
    const fs::path with_help = fs::absolute("commands_help");
    fs::create_directories(with_help / "docu/usascii");
    std::ofstream(with_help / "docu/usascii/index.html") << "<html></html>\n";
    const fs::path without_help = fs::absolute("commands_no_help");
    fs::create_directories(without_help);
    struct Case {
        const char* what;
        fs::path text_dir;
        int stavolen;
        const char* refused;
        int status;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {"create refused", with_help, 1, "tvq_create", kRefusal, {}, {"tvq_export", "tvq_info"}},
        {"another refused",
         with_help,
         0,
         "tvq_delete",
         0,
         {"tvq_create", "tvq_info", "tvq_userguide"},
         {"tvq_delete", "tvq_define_viewnr"}},
        {"STAVOLEN, no help", without_help, 1, "", 0, {"tvq_define_viewnr"}, {"tvq_userguide"}},
    };
    for (const Case& c : cases) {
        fake_host::reset();
        fake_host::offered()["OzmCmdActionAdd_v"] = reinterpret_cast<void*>(&cmd_action_add);
        fake_host::offered()["OzmCmdIconSet_v"] = reinterpret_cast<void*>(&cmd_icon_set);
        fake_host::offered()["OzmCmdDesignate_v"] = reinterpret_cast<void*>(&cmd_designate);
        ASSERT_EQ(fake_host::attach("31", "2012130", c.text_dir.c_str(), 3), 0) << c.what;
        registered.clear();
        refused = c.refused;
        g_Options.STAVOLEN = c.stavolen;
        EXPECT_EQ(CmdAction::AddCmdActions(u"tvq_", u"tvq100_mnu.txt"), c.status) << c.what;
        for (const std::string& name : c.present) {
            EXPECT_TRUE(has(name)) << c.what << ": " << name;
        }
        for (const std::string& name : c.absent) {
            EXPECT_FALSE(has(name)) << c.what << ": " << name;
        }
    }
    EXPECT_TRUE(registered.size() > 10);
    g_Options.STAVOLEN = 0;
}

// The prefix and menu file reach the trail even at level 0; a refused registration is trailed under
// its own label; names and help keys are cut at 31 bytes.
TEST(Commands, TrailLinesAndNamesCutAt31Bytes) {
    setenv("TVQ_STARTUP", "NO", 1);
    fake_host::reset();
    fake_host::offered()["OzmCmdActionAdd_v"] = reinterpret_cast<void*>(&cmd_action_add);
    fake_host::offered()["OzmCmdIconSet_v"] = reinterpret_cast<void*>(&cmd_icon_set);
    fake_host::offered()["OzmCmdDesignate_v"] = reinterpret_cast<void*>(&cmd_designate);
    ASSERT_EQ(fake_host::attach("31", "2012130", fs::absolute("commands_no_help").c_str(), 3), 0);
    const char16_t* prefix = u"an_embedding_app_prefix_x_"; // 26 bytes
    const std::vector<std::u16string> head = {u"TVQ Prefix", prefix, u"TVQ Menu File", u"menu.txt"};
    const std::u16string refusal =
        u"OzmCmdActionAdd(EXPORTTAB) in CmdAction::AddCmdActions() returned OZM_TK_E_FOUND";
    for (int level : {0, 1}) {
        registered.clear();
        fake_host::record().trail.clear();
        refused = "an_embedding_app_prefix_x_expor";
        g_iTrailLevel = level;
        EXPECT_EQ(CmdAction::AddCmdActions(prefix, u"menu.txt"), 0);
        g_iTrailLevel = 0;
        const std::vector<std::u16string>& trail = fake_host::record().trail;
        if (level == 0) {
            EXPECT_EQ(trail, head);
        } else {
            ASSERT_GE(trail.size(), 5u);
            EXPECT_EQ(std::vector<std::u16string>(trail.begin() + 1, trail.begin() + 5), head);
            EXPECT_EQ(std::count(trail.begin(), trail.end(), refusal), 1);
        }
        EXPECT_TRUE(has("an_embedding_app_prefix_x_creat")) << "create, cut to 31 bytes";
        EXPECT_TRUE(has("an_embedding_app_prefix_x_info"));
        EXPECT_FALSE(has("an_embedding_app_prefix_x_expor"));
    }
}

} // namespace
