#include "plugin_runtime/name_notifications.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The host's side: what was registered with it, and its table.
struct HostRegistration {
    int key;
    name_list_callback callback;
};
std::vector<HostRegistration> g_host;
int host_add(int key, name_list_callback callback, void*) {
    g_host.push_back({key, callback});
    return 1;
}
void* host_lookup(const char* name) {
    const bool known = std::strcmp(name, "OzmNameListNotificationAdd") == 0 ||
                       std::strcmp(name, "OzmNLRenameNotificationAdd") == 0;
    return known ? reinterpret_cast<void*>(host_add) : nullptr;
}

std::vector<std::string> g_calls;
void record(int key, void* user_data, int a, void* p, int b) {
    g_calls.push_back(std::to_string(key) + ":" + static_cast<const char*>(user_data) + ":" +
                      std::to_string(a) + ":" + (p != nullptr ? static_cast<const char*>(p) : "-") + ":" +
                      std::to_string(b));
}

TEST(NameListNotifications, HostChangesReachTheCallbacksOfTheirKey) {
    name_list_host_lookup_set(host_lookup);
    char first[] = "first";
    char second[] = "second";
    EXPECT_EQ(OzmNameListNotificationAdd(0, record, first), 1);
    EXPECT_EQ(OzmNameListNotificationAdd(2, record, second), 1);
    ASSERT_EQ(g_host.size(), 3u); // the forwarders, once, and never this library's own entry
    EXPECT_EQ(g_host[0].key, 0);
    EXPECT_EQ(g_host[1].key, 1);
    EXPECT_EQ(g_host[2].key, 2);
    char name[] = "part";
    g_host[0].callback(0, nullptr, 7, name, 99);
    g_host[1].callback(1, nullptr, 8, nullptr, 99);
    g_host[2].callback(2, nullptr, 9, name, 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"0:first:7:part:0", "2:second:9:part:3"}));

    EXPECT_EQ(name_list_notification_remove(0, record, second), 0);
    EXPECT_EQ(name_list_notification_remove(0, record, first), 1);
    g_calls.clear();
    name_list_notify(0, 1, nullptr, 0);
    EXPECT_TRUE(g_calls.empty());
    char third[] = "third";
    EXPECT_EQ(OzmNameListNotificationAdd(1, record, third), 1); // takes the inactive node
    name_list_notify(1, 4, nullptr, 5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1:third:4:-:5"}));
    EXPECT_EQ(g_host.size(), 3u);
}

} // namespace
