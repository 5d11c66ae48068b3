// The retrieve and save option block: default blocks per action, accessors
// that fall back to the default retrieve block, the too-new state and the
// save queries that follow the parent chain.
#include "modelfile/storage/dbmsop_info.h"
#include "reports.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modelfile_test::reports_of;

TEST(DbmsOpInfo, DefaultsPerAction) {
    const DbmsOp_Info* retrieve = dbmsop_info_get_default(DBMSOP_RETRIEVE);
    EXPECT_TRUE(dbmsop_info_is_valid(retrieve));
    EXPECT_EQ(retrieve->action, DBMSOP_RETRIEVE);
    EXPECT_EQ(retrieve->action_word, -1);
    EXPECT_EQ(retrieve->area.retrieve.retr_mode, 2);
    EXPECT_EQ(retrieve->area.words[7], 1);
    EXPECT_EQ(retrieve->area.words[10], -1);
    EXPECT_EQ(retrieve->area.words[11], 0);
    EXPECT_EQ(dbmsop_info_get_default(2)->area.words[0], -1);
    EXPECT_EQ(dbmsop_info_get_default(DBMSOP_SAVE)->area.save.further[2], -1);
    EXPECT_EQ(dbmsop_info_get_default(DBMSOP_SAVE)->area.save.temp_model, nullptr);

    for (const int32_t bad : {11, -1}) {
        const DbmsOp_Info* got = nullptr;
        const std::string printed = reports_of([&] { got = dbmsop_info_get_default(bad); });
        EXPECT_EQ(got, dbmsop_info_get_default(0));
        EXPECT_NE(printed.find("invalid action " + std::to_string(bad)), std::string::npos) << printed;
    }
    EXPECT_FALSE(dbmsop_info_is_valid(nullptr));
}

TEST(DbmsOpInfo, RetrieveAccessorsFallBackToTheDefaultBlock) {
    DbmsOp_Info mine;
    dbmsop_info_init(&mine, DBMSOP_RETRIEVE);
    mine.area.retrieve.retr_mode = 5;
    mine.area.retrieve.locked = 1;
    EXPECT_EQ(dbmsop_retr_get_retrmode(&mine), 5);
    EXPECT_EQ(dbmsop_retr_get_locked_flag(&mine), 1);
    EXPECT_EQ(dbmsop_retr_get_retrmode(nullptr), 2);

    DbmsOp_Info save;
    dbmsop_info_init(&save, DBMSOP_SAVE);
    std::string printed = reports_of([&] { EXPECT_EQ(dbmsop_retr_get_retrmode(&save), 2); });
    EXPECT_NE(printed.find("9 != 10"), std::string::npos) << printed;

    DbmsOp_Info broken = mine;
    broken.tag = 1;
    printed = reports_of([&] { EXPECT_EQ(dbmsop_retr_get_retrmode(&broken), 2); });
    EXPECT_NE(printed.find("invalid DbmsOp_Info struct"), std::string::npos) << printed;

    EXPECT_EQ(dbmsop_retr_set_status(&mine, 129), 0);
    EXPECT_EQ(mine.area.retrieve.status, 129);
    EXPECT_EQ(dbmsop_retr_set_status(&save, 129), 92);
    EXPECT_EQ(dbmsop_retr_set_status(nullptr, 129), 92);
}

TEST(DbmsOpInfo, TooNewState) {
    struct Case {
        int32_t before;
        int32_t after;
        bool unexpected;
    };
    const Case cases[] = {{0, 3, false}, {1, 2, false}, {2, 2, true}, {3, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        DbmsOp_Info block;
        dbmsop_info_init(&block, DBMSOP_RETRIEVE);
        block.area.retrieve.too_new = c.before;
        EXPECT_EQ(dbmsop_retr_can_retr_too_new(&block), c.before == 1);
        const std::string printed =
            reports_of([&] { EXPECT_EQ(dbmsop_retr_suppress_too_new_msg(&block), 0); });
        EXPECT_EQ(block.area.retrieve.too_new, c.after);
        EXPECT_EQ(printed.find("unexpected") != std::string::npos, c.unexpected) << printed;
    }
    EXPECT_EQ(dbmsop_retr_suppress_too_new_msg(nullptr), 92);
}

TEST(DbmsOpInfo, SaveQueriesFollowTheParents) {
    DbmsOp_Info temp;
    dbmsop_info_init(&temp, DBMSOP_SAVE);
    DbmsOp_Info parent;
    dbmsop_info_init(&parent, DBMSOP_SAVE);
    parent.area.save.wrapper_gen = 1;
    parent.area.save.temp_model = &temp;
    DbmsOp_Info child;
    dbmsop_info_init(&child, DBMSOP_SAVE);
    child.parent = &parent;
    EXPECT_EQ(dbmsop_save_is_for_wrapper_gen(&child), 1);
    EXPECT_EQ(dbmsop_save_get_is_temp_model(&child), &temp);
    EXPECT_EQ(dbmsop_save_is_for_wrapper_gen(nullptr), 0);
    EXPECT_EQ(dbmsop_save_get_is_temp_model(nullptr), nullptr);

    parent.tag = 0;
    std::string printed = reports_of([&] { EXPECT_EQ(dbmsop_save_is_for_wrapper_gen(&child), 0); });
    EXPECT_NE(printed.find("invalid parent DbmsOp_Info struct"), std::string::npos) << printed;
    printed = reports_of([&] { EXPECT_EQ(dbmsop_save_get_is_temp_model(&child), nullptr); });
    EXPECT_NE(printed.find("invalid parent DbmsOp_Info struct"), std::string::npos) << printed;
}

} // namespace
