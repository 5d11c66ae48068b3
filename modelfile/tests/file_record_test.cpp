// What the open model-file record carries for other layers: keyed object data
// freed with the file (the solid-retrieval record among it), and the layer's
// two string helpers.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_solid_retr.h"
#include "modelfile/codec/ugc_strings.h"
#include "modelfile/storage/zst_session.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(FileRecord, SolidRetrievalRecordLivesInTheFilesSlot) {
    ugc_file* file = ugc_file_new(nullptr, u"solid");
    EXPECT_EQ(ozm_get_solid_retr_info(file), nullptr) << "an empty slot";
    EXPECT_EQ(ugc_objdata_slot_get(file, ugc_solid_retr_key(), 0), nullptr);

    static int32_t value = 42;
    auto* record = static_cast<ugc_solid_retr_record*>(std::calloc(1, sizeof(ugc_solid_retr_record)));
    record->values = static_cast<void**>(std::calloc(UGC_SOLID_RETR_WORDS, sizeof(void*)));
    record->values[3] = &value;
    void** slot = ugc_objdata_slot_get(file, ugc_solid_retr_key(), 1);
    ASSERT_NE(slot, nullptr);
    *slot = record;

    EXPECT_EQ(ozm_get_solid_retr_info(file), record);
    EXPECT_EQ(ugc_solid_retr_info_get_value(ozm_get_solid_retr_info(file)), &value);
    EXPECT_EQ(ugc_objdata_slot_get(file, ugc_solid_retr_key(), 1), slot) << "one slot per key";
    // Disposing of the file frees the record through the key's callback (the leak check sees it).
    EXPECT_EQ(ugc_dispose(&file), 0);
    EXPECT_EQ(ugc_objdata_slot_get(nullptr, ugc_solid_retr_key(), 1), nullptr);
    EXPECT_EQ(ozm_get_solid_retr_info(nullptr), nullptr);
}

TEST(FileRecord, WideMemberGrowsOnlyWhenNeeded) {
    char16_t* member = nullptr;
    EXPECT_EQ(ugc_set_wstring(&member, u"a longer text"), 0);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(std::u16string(member), u"a longer text");
    const char16_t* first = member;
    EXPECT_EQ(ugc_set_wstring(&member, u"short"), 0);
    EXPECT_EQ(member, first) << "a shorter text fits the block it has";
    EXPECT_EQ(std::u16string(member), u"short");
    const std::u16string long_text(200, u'w');
    EXPECT_EQ(ugc_set_wstring(&member, long_text.c_str()), 0);
    EXPECT_GE(getmem_size(member), int32_t((long_text.size() + 1) * sizeof(char16_t)));
    EXPECT_EQ(std::u16string(member), long_text);
    EXPECT_EQ(ugc_set_wstring(&member, nullptr), 0);
    EXPECT_EQ(member, nullptr);

    char copy[8] = "xxxxxxx";
    EXPECT_EQ(ugc_strcpy(copy, "abc"), copy);
    EXPECT_EQ(std::string(copy, 4), std::string("abc\0", 4)) << "the terminator is copied";
}

// The standard streams are no local file, yet without the storage client nothing is stored.
TEST(FileRecord, NothingIsStoredWithoutTheStorageClient) {
    if (zst_bound_check() != 0) {
        GTEST_SKIP() << "the storage client was bound by an earlier test of this program";
    }
    pfa* remote = pfa_new_from_name("stdio://out");
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(ugc_is_stored(nullptr, remote), 0);
    ugc_file* file = ugc_file_new(nullptr, u"box.prt");
    EXPECT_EQ(ugc_is_stored(file, remote), 0);
    ugc_dispose(&file);
    pfa_free_ozm_file(&remote);
}

} // namespace
