// The notification registry and its walks while registrations change, and
// keyed object data with its callbacks.
#include "coretools/notification.h"
#include "coretools/objdata.h"
#include "coretools/tests/core/report_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;
int32_t app = -1;

void note_a(int32_t id, void* object) {
    calls.push_back("a" + std::to_string(id) + (object != nullptr ? static_cast<const char*>(object) : ""));
}
void note_b(int32_t id, void*) {
    calls.push_back("b" + std::to_string(id));
}
void remove_self(int32_t id, void*) {
    calls.push_back("r" + std::to_string(id));
    ozm_notification_remove(app, 3, remove_self);
}
void add_another(int32_t id, void*) {
    calls.push_back("n" + std::to_string(id));
    if (id == 0) {
        ozm_notification_add(app, 5, note_b, nullptr, nullptr);
    }
}

class Notifications : public testing::Test {
protected:
    void SetUp() override {
        core_test::collect_reports();
        calls.clear();
        static int serial = 0;
        app = ozm_notification_add_application(("app" + std::to_string(serial++)).c_str());
        ASSERT_GE(app, 0);
    }
};

std::string captured(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST_F(Notifications, IdsAscendAndTheWalkSeesEveryRegistration) {
    static char tag[] = "!";
    EXPECT_EQ(ozm_notification_add(app, 3, note_a, tag, nullptr), 0);
    EXPECT_EQ(ozm_notification_add(app, 3, note_b, nullptr, nullptr), 1);
    ozm_notifications_call_all(app, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0!", "b1"}));
    calls.clear();
    ozm_notifications_call_all(app, 2);
    ozm_notifications_call_all(app, 40);
    EXPECT_TRUE(calls.empty()) << "events without registrations";
}

TEST_F(Notifications, RemovingTheCurrentRegistrationContinuesWithTheNext) {
    ozm_notification_add(app, 3, note_a, nullptr, nullptr);
    ozm_notification_add(app, 3, remove_self, nullptr, nullptr);
    ozm_notification_add(app, 3, note_b, nullptr, nullptr);
    ozm_notifications_call_all(app, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "r1", "b2"}));
    calls.clear();
    ozm_notifications_call_all(app, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b2"}));
}

TEST_F(Notifications, AddedDuringAWalkIsReachedByIt) {
    ozm_notification_add(app, 5, add_another, nullptr, nullptr);
    ozm_notifications_call_all(app, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"n0", "b1"}));
}

TEST_F(Notifications, StepwiseWalkAndRemovalWithObjectFilter) {
    static char first[] = "1";
    static char second[] = "2";
    ozm_notification_add(app, 0, note_a, first, nullptr);
    ozm_notification_add(app, 0, note_a, second, [](void** object) { *object = nullptr; });
    Ozm_notify_pos position;
    ozm_notifications_init_loop(app, 0, &position);
    ozm_notify_fn callback = nullptr;
    int32_t id = -1;
    void* object = nullptr;
    ASSERT_EQ(ozm_notifications_get_next(app, 0, &position, &callback, &id, &object), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(object, first);
    EXPECT_EQ(ozm_notification_remove_object(app, 0, note_a, first), 1);
    ASSERT_EQ(ozm_notifications_get_next(app, 0, &position, &callback, &id, &object), 1);
    EXPECT_EQ(id, 1) << "the changed list is resumed after the last id";
    EXPECT_EQ(callback, note_a);
    EXPECT_EQ(ozm_notifications_get_next(app, 0, &position, &callback, &id, &object), 0);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(position.index, -1) << "reset at the end";
}

TEST_F(Notifications, MisuseIsReported) {
    EXPECT_EQ(ozm_notification_add(app, 1, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ozm_notification_add(9999, 1, note_a, nullptr, nullptr), -1);
    EXPECT_EQ(ozm_notification_add_application(("app" + std::to_string(app)).c_str()), -1);
    ozm_notifications_init_loop(app, 1, nullptr);
    EXPECT_EQ(ozm_notifications_get_next(app, 1, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(core_test::reports(),
              (std::vector<std::string>{
                  "ozm_notification_add: invalid NULL function",
                  "ozm_notification_add: invalid application key 9999",
                  "ozm_notification_add_application: attempted to duplicate application name app" +
                      std::to_string(app) + "!",
                  "ozm_notifications_init_loop: missing Ozm_notify_pos",
                  "ozm_notifications_get_next: missing Ozm_notify_pos"}));
}

TEST_F(Notifications, LesserMisuseIsAnInfoMessage) {
    ozm_notification_add(app, 2, note_a, nullptr, nullptr);
    const std::string out = captured([] {
        EXPECT_EQ(ozm_notification_add_application("   "), -1);
        EXPECT_EQ(ozm_notification_remove(app, 7, note_a), 0);
        EXPECT_EQ(ozm_notification_remove(app, 2, note_b), 0);
    });
    EXPECT_NE(out.find("ozm_notification_add_application:  invalid app_name (INFO MESSAGE)"),
              std::string::npos);
    EXPECT_NE(out.find("ozm_notification_remove:  event_id 7 was never defined? (INFO MESSAGE)"),
              std::string::npos);
    EXPECT_NE(out.find("ozm_notification_remove:  failed to find func to remove (INFO MESSAGE)"),
              std::string::npos);

    // The failed removal still counts as a change: a stepwise walk resumes by id.
    ozm_notification_add(app, 2, note_b, nullptr, nullptr);
    Ozm_notify_pos position;
    ozm_notifications_init_loop(app, 2, &position);
    ozm_notify_fn callback = nullptr;
    int32_t id = -1;
    ASSERT_EQ(ozm_notifications_get_next(app, 2, &position, &callback, &id, nullptr), 1);
    const int32_t seen = position.counter;
    ozm_notification_remove(app, 2, note_b);
    ozm_notification_add(app, 2, note_b, nullptr, nullptr);
    EXPECT_GT(seen, 0);
    ASSERT_EQ(ozm_notifications_get_next(app, 2, &position, &callback, &id, nullptr), 1);
    EXPECT_EQ(id, 2);
}

int32_t counted_key = -1;
int32_t plain_key = -1;
std::vector<std::string> data_calls;

TEST(ObjectData, KeysRegisterOnceAndCallbacksRunPerPair) {
    data_calls.clear();
    objdata_key_register([](void* v) { data_calls.push_back(std::string("free ") + static_cast<char*>(v)); },
                         [](void* v, void** slot) {
                             data_calls.push_back(std::string("copy ") + static_cast<char*>(v));
                             *slot = v;
                         },
                         [](void* v, void** slot, void* context) {
                             data_calls.push_back(std::string("post ") + static_cast<char*>(v) + " " +
                                                  static_cast<char*>(context) +
                                                  (*slot == v ? " copied" : ""));
                         },
                         &counted_key);
    const int32_t first = counted_key;
    EXPECT_EQ(objdata_key_register(nullptr, nullptr, nullptr, &counted_key), 1);
    EXPECT_EQ(counted_key, first) << "registered once";
    objdata_key_register(nullptr, nullptr, nullptr, &plain_key);
    EXPECT_EQ(plain_key, first + 1);

    objdata_pair* data = nullptr;
    EXPECT_EQ(objdata_slot_get(&data, counted_key, 0), nullptr);
    EXPECT_EQ(data, nullptr);
    static char value[] = "v";
    static char other[] = "w";
    *objdata_slot_get(&data, counted_key, 1) = value;
    *objdata_slot_get(&data, plain_key, 1) = other;
    EXPECT_EQ(*objdata_slot_get(&data, counted_key, 0), value);

    objdata_pair* copy = reinterpret_cast<objdata_pair*>(1);
    static char context[] = "ctx";
    objdata_copy(&data, &copy, context);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*objdata_slot_get(&copy, counted_key, 0), value);
    EXPECT_EQ(objdata_slot_get(&copy, plain_key, 0), nullptr) << "keys without copy are not copied";
    objdata_free(&data);
    objdata_free(&copy);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(data_calls, (std::vector<std::string>{"copy v", "post v ctx copied", "free v", "free v"}));
}

} // namespace
