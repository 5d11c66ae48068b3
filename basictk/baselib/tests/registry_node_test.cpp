#include "basictk/baselib/streamsrc/registry_node.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class RegistryNodes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(user_.Open());
        ASSERT_TRUE(software_.CreateSubKey(user_, "Software\\UlmarNodeTest"));
    }
    void TearDown() override { std::filesystem::remove_all(std::getenv("ULMAR_REGISTRY_DIR")); }

    btkUserRegistry user_;
    btkRegistryKey software_;
};

TEST_F(RegistryNodes, OpeningAMissingKeyFailsUntilItIsCreated) {
    btkRegistryKey key;
    EXPECT_FALSE(key.OpenSubKey(software_, "Morvel"));
    EXPECT_EQ(key.Status(), uint32_t{BTK_REG_KEY_NOT_FOUND});
    EXPECT_EQ(key.Node(), nullptr);
    auto* node = static_cast<btkRegistryMSNode*>(software_.Node());
    EXPECT_EQ(node->LastResult(), plat::reg::kFileNotFound);

    btkRegistryKey made;
    ASSERT_TRUE(made.CreateSubKey(software_, "Morvel"));
    ASSERT_TRUE(made.SetText("DeviceID", "0123456789abcdef0123456789abcdef"));
    btkRegistryKey again;
    ASSERT_TRUE(again.OpenSubKey(software_, "morvel"));
    btkString id;
    ASSERT_TRUE(again.GetText("deviceid", id));
    EXPECT_STREQ(id.c_str(), "0123456789abcdef0123456789abcdef");
}

TEST_F(RegistryNodes, RefusesBadNamesBeforeTouchingTheRegistry) {
    for (const char* name : {"a*b", "x[1]", "\\Leading", "c:d", "line\nfeed"}) {
        btkRegistryKey key;
        EXPECT_FALSE(key.CreateSubKey(software_, name)) << name;
        EXPECT_EQ(key.Status(), uint32_t{BTK_REG_BAD_KEY_NAME}) << name;
    }
    EXPECT_EQ(software_.Node()->ChildCount(), 0);

    btkRegistryKey levels;
    EXPECT_TRUE(levels.CreateSubKey(software_, "one\\two"));
    EXPECT_EQ(software_.Node()->ChildCount(), 1);

    EXPECT_FALSE(software_.SetText("name", "two\nlines"));
    EXPECT_EQ(software_.Status(), uint32_t{BTK_REG_BAD_VALUE_TEXT});
    EXPECT_FALSE(software_.SetText("bad\rname", "text"));
    EXPECT_EQ(software_.Status(), uint32_t{BTK_REG_BAD_VALUE_NAME});
    EXPECT_EQ(software_.Node()->ValueCount(), 0);
}

TEST_F(RegistryNodes, ReportsMissingValuesAndWrongTypes) {
    btkRegistryNode* node = software_.Node();
    EXPECT_FALSE(node->DeleteValue("never"));
    EXPECT_EQ(node->Status(), uint32_t{BTK_REG_VALUE_NOT_FOUND});

    int32_t number = 7;
    ASSERT_TRUE(node->SetValue("Count", &number, 4, BTK_REG_NUMBER));
    int32_t type = -1, size = -1;
    ASSERT_TRUE(node->ValueInfo("Count", &type, &size));
    EXPECT_EQ(type, BTK_REG_NUMBER);
    EXPECT_EQ(size, 4);
    btkString text;
    EXPECT_FALSE(software_.GetText("Count", text));
    EXPECT_EQ(software_.Status(), uint32_t{BTK_REG_NOT_TEXT});

    ASSERT_EQ(plat::reg::set_value_ex_a(node->Handle(), "Path", 0, plat::reg::kExpandSz, "%HOME%", 7),
              plat::reg::kSuccess);
    ASSERT_TRUE(node->ValueInfo("Path", &type, &size));
    EXPECT_EQ(type, BTK_REG_OTHER);
}

int32_t g_overridden_reads = 0;
int32_t refusing_query(btk_hkey, const char*, uint32_t*, uint32_t*, void*, uint32_t*) {
    ++g_overridden_reads;
    return 5; // access denied
}

// A layer installed over the runtime's registry entries sees what the nodes ask.
TEST_F(RegistryNodes, ReadsGoThroughTheRuntimesRegistryEntries) {
    ASSERT_TRUE(software_.SetText("Name", "value"));
    btk_op_record over{};
    over.op[BTK_OP_REGQUERYVALUEEXA] = reinterpret_cast<void*>(refusing_query);
    btk_rtl_install_overrides(&over);
    btkString text;
    const bool read = software_.GetText("Name", text);
    btk_rtl_remove_overrides();
    EXPECT_FALSE(read);
    EXPECT_EQ(software_.Status(), uint32_t{BTK_REG_FAILED});
    EXPECT_EQ(static_cast<btkRegistryMSNode*>(software_.Node())->LastResult(), 5);
    EXPECT_EQ(g_overridden_reads, 1);
    ASSERT_TRUE(software_.GetText("Name", text));
    EXPECT_STREQ(text.c_str(), "value");
}

TEST_F(RegistryNodes, ListsChildrenAndValues) {
    EXPECT_EQ(software_.Node()->Children().Count(), 0);
    for (const char* name : {"B", "a", "C"}) {
        btkRegistryKey child;
        ASSERT_TRUE(child.CreateSubKey(software_, name));
    }
    software_.SetText("Text", "value");
    unsigned char bytes[] = {0, 1, 2};
    software_.Node()->SetValue("Bytes", bytes, 3, BTK_REG_BYTES);

    btkRegistryNodeMap children = software_.Node()->Children();
    ASSERT_EQ(children.Count(), 3);
    EXPECT_STREQ(children.PairAt(0).key.c_str(), "B"); // bytewise: capitals first
    ASSERT_NE(children.Find(btkString("a")), nullptr);
    EXPECT_EQ(*children.Find(btkString("a")), nullptr);

    btkRegistryDataMap values = software_.Node()->Values();
    ASSERT_EQ(values.Count(), 2);
    const btkRegistryData* text = values.Find(btkString("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, BTK_REG_TEXT);
    EXPECT_EQ(std::string(text->bytes.begin(), text->bytes.end()).c_str(), std::string("value"));
    EXPECT_EQ(values.Find(btkString("Bytes"))->bytes, std::vector<unsigned char>(bytes, bytes + 3));
}

TEST_F(RegistryNodes, ReadOnlyRegistriesOpenReadOnlyKeys) {
    btkRegistry machine;
    ASSERT_TRUE(machine.Open(btkRegistry::kCurrentUser, true));
    btkRegistryKey key;
    ASSERT_TRUE(key.OpenSubKey(machine, "Software\\UlmarNodeTest"));
    EXPECT_TRUE(key.ReadOnly());
    EXPECT_FALSE(key.SetText("x", "y"));
    EXPECT_EQ(key.Status(), uint32_t{BTK_REG_FAILED});
    EXPECT_EQ(static_cast<btkRegistryMSNode*>(key.Node())->LastResult(), plat::reg::kAccessDenied);
}

TEST_F(RegistryNodes, TheUserRegistryKeepsItsRootWhileKeysShareIt) {
    EXPECT_EQ(user_.Users(), 1); // the key of the fixture
    {
        btkRegistryKey second;
        ASSERT_TRUE(second.OpenSubKey(user_, "Software"));
        EXPECT_EQ(user_.Users(), 2);
    }
    EXPECT_EQ(user_.Users(), 1);
    EXPECT_FALSE(user_.Close());
    EXPECT_EQ(user_.Status(), uint32_t{BTK_REG_CANNOT_RELEASE});
}

TEST(RegistryModule, CountsStartsAndStops) {
    EXPECT_EQ(btk_registry_state(), 33);
    EXPECT_EQ(btk_registry_start(), 0);
    EXPECT_EQ(btk_registry_start(), 0);
    btk_registry_stop();
    EXPECT_EQ(btk_registry_state(), 0);
    btk_registry_stop();
    EXPECT_EQ(btk_registry_state(), 33);
}

} // namespace
