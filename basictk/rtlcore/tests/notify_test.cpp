// Load notifications: late callbacks hear earlier components, removal events, changes made from
// inside a callback, refused codes and ids; the reference-counted base.
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The state a test passes as the callback's user pointer. The callback writes through that pointer
// for as long as it is registered, so a Heard on the stack has its callback removed before the
// test returns.
struct Heard {
    std::vector<std::string> events;
    int64_t self_id = -1;
    bool remove_self = false;
    // Starts at -1 so that 0, the result of a successful removal, shows both that the removal was
    // tried and that it worked.
    int32_t removal_result = -1;
};

// Turns each event into one string, so a test can compare the order and content of events in a
// single check: publishing "catalog" with the data "first" gives "+catalog:first", and its removal
// gives "-catalog:first". The data is read as a C string, so sources heard through this callback
// need non-null text.
int record(uint32_t id, int, const char* component, void*, void* data, void* user, int event) {
    auto* h = static_cast<Heard*>(user);
    h->events.push_back(std::string(event == kBtkNtfPublished ? "+" : "-") + component + ":" +
                        static_cast<const char*>(data));
    // Uses the id passed in, because btk_ntf_add_callback may still be running: when it announces
    // existing sources, its caller has no id yet.
    if (h->remove_self)
        h->removal_result = btk_ntf_remove_callback(id);
    return 0;
}

// A global, because count_release ignores its argument and has nowhere else to count.
int g_releases = 0;
void count_release(void*) {
    ++g_releases;
}

TEST(Notifications, LateCallbackHearsAnEarlierComponent) {
    int32_t err = 0;
    static char data[] = "first";
    static int owner;
    const int64_t src = btk_ntf_publish("catalog", &owner, data, count_release, &err);
    ASSERT_GE(src, 0);
    Heard h;
    // The component is already published, so its event arrives inside this call and h.events can
    // be checked straight away.
    const int64_t cb = btk_ntf_add_callback(kBtkNtfCodeComponents, "catalog", record, &h, nullptr, 0, &err);
    ASSERT_GE(cb, 0);
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0], "+catalog:first");
    Heard other;
    const int64_t cb2 = btk_ntf_add_callback(kBtkNtfCodeComponents, "else", record, &other, nullptr, 0, &err);
    EXPECT_TRUE(other.events.empty()) << "a named callback hears only its component";
    g_releases = 0;
    // The removal event carries the data pointer again and record reads it, so the text has to
    // stay readable until the callbacks have run. The release function runs once.
    EXPECT_EQ(btk_ntf_unpublish(src), 0);
    ASSERT_EQ(h.events.size(), 2u);
    EXPECT_EQ(h.events[1], "-catalog:first");
    EXPECT_EQ(g_releases, 1);
    // The id is spent after the first call; a second unpublish reports not found and does not
    // release again.
    EXPECT_EQ(btk_ntf_unpublish(src), BTK_E_NOT_FOUND);
    EXPECT_EQ(btk_ntf_remove_callback(cb), 0);
    EXPECT_EQ(btk_ntf_remove_callback(cb), BTK_E_NOT_FOUND);
    EXPECT_EQ(btk_ntf_remove_callback(cb2), 0);
}

TEST(Notifications, CallbackRemovingItselfIsRemovedAfterTheDispatch) {
    int32_t err = 0;
    Heard h;
    h.remove_self = true;
    const int64_t cb = btk_ntf_add_callback(500, nullptr, record, &h, nullptr, 0, &err);
    ASSERT_GE(cb, 0);
    static char a[] = "a", b[] = "b";
    static int owner;
    const int64_t s1 = btk_ntf_add_source(500, &owner, "one", a, nullptr, 0, &err);
    // The callback asked for its own removal while this source was being announced, and that call
    // succeeded from inside the dispatch.
    EXPECT_EQ(h.removal_result, 0);
    const int64_t s2 = btk_ntf_add_source(500, &owner, "two", b, nullptr, 0, &err);
    // Source "two" was added after the removal took effect, so "+one:a" stays the only event.
    EXPECT_EQ(h.events, std::vector<std::string>{"+one:a"});
    EXPECT_EQ(btk_ntf_remove_callback(cb), BTK_E_NOT_FOUND);
    btk_ntf_remove_source(s1);
    btk_ntf_remove_source(s2);
}

TEST(Notifications, OrderOfAnnouncements) {
    int32_t err = 0;
    static int owner;
    static char x[] = "x", y[] = "y";
    const int64_t s1 = btk_ntf_add_source(600, &owner, "s1", x, nullptr, 0, &err);
    const int64_t s2 = btk_ntf_add_source(600, &owner, "s2", y, nullptr, 0, &err);
    Heard h;
    // Both sources exist before the callback, so this single call delivers two events, and s2,
    // added last, comes first.
    const int64_t cb = btk_ntf_add_callback(600, nullptr, record, &h, nullptr, 0, &err);
    EXPECT_EQ(h.events, (std::vector<std::string>{"+s2:y", "+s1:x"})) << "existing sources newest first";
    btk_ntf_remove_source(s1);
    btk_ntf_remove_source(s2);
    btk_ntf_remove_callback(cb);
}

TEST(Notifications, RefusedArguments) {
    int32_t err = 0;
    // Code 0 and, below, 16383 are refused, while 1 and 16382 are accepted in
    // DispatchHoldsTheContextLockAndFlagsTheRoot. Together the two tests pin the valid range from
    // both sides.
    EXPECT_EQ(btk_ntf_add_callback(0, nullptr, record, nullptr, nullptr, 0, &err), -1);
    EXPECT_EQ(err, BTK_E_INVALID_ARG);
    // Cleared so that the next check of err cannot pass on the value left by the call before.
    err = 0;
    EXPECT_EQ(btk_ntf_add_callback(16383, nullptr, record, nullptr, nullptr, 0, &err), -1);
    EXPECT_EQ(err, BTK_E_INVALID_ARG);
    EXPECT_EQ(btk_ntf_add_callback(5, nullptr, nullptr, nullptr, nullptr, 0, &err), -1);
    EXPECT_EQ(btk_ntf_publish("", &err, nullptr, nullptr, &err), -1);
    EXPECT_EQ(btk_ntf_register("x", nullptr, nullptr, nullptr, &err), -1);
    // An id made by hand: its low 14 bits give code 77, under which this test has added no source.
    EXPECT_EQ(btk_ntf_remove_source(0x8000 | 77), BTK_E_NOT_FOUND);
}

// Callbacks run under the context lock every module shares, with the root's dispatching flag set; the
// first and the last code (groups 0 and 63) reach each other's tables.
TEST(Notifications, DispatchHoldsTheContextLockAndFlagsTheRoot) {
    int32_t err = 0;
    // The defaults are the opposite of what the test expects, so a callback that never ran cannot
    // pass as a good result.
    struct Seen {
        int calls = 0;
        bool dispatching = false;
        bool lock_free_elsewhere = true;
    };
    auto cb = [](uint32_t, int, const char*, void*, void*, void* user, int) {
        auto* seen = static_cast<Seen*>(user);
        btkRtlContext* ctx = btk_rtl_context();
        ++seen->calls;
        seen->dispatching = (ctx->root->flags & kBtkCtxNtfDispatching) != 0;
        // The attempt is made on another thread, since the question is whether the lock keeps
        // others out; asking on the dispatching thread would not show that if its holder can take
        // it again.
        std::thread other([&] {
            seen->lock_free_elsewhere = rtl_mutex_trylock(&ctx->context_lock);
            // A successful attempt leaves the lock held by this short-lived thread, so it is given
            // back before the thread ends.
            if (seen->lock_free_elsewhere)
                rtl_mutex_unlock(&ctx->context_lock);
        });
        // Joining here keeps the captured references valid and makes the result visible before the
        // callback returns.
        other.join();
        return 0;
    };
    static int owner;
    for (const int code : {1, 16382}) {
        Seen seen;
        const int64_t id = btk_ntf_add_callback(code, nullptr, cb, &seen, nullptr, 0, &err);
        ASSERT_GE(id, 0);
        const int64_t src = btk_ntf_add_source(code, &owner, "edge", nullptr, nullptr, 0, &err);
        ASSERT_GE(src, 0);
        EXPECT_EQ(seen.calls, 1) << code;
        EXPECT_TRUE(seen.dispatching) << code;
        EXPECT_FALSE(seen.lock_free_elsewhere) << code;
        // The flag covers the dispatch alone: it is clear again once the add has returned.
        EXPECT_EQ(btk_rtl_context()->root->flags & kBtkCtxNtfDispatching, 0u);
        EXPECT_EQ(btk_ntf_remove_source(src), 0);
        EXPECT_EQ(seen.calls, 2) << code;
        // seen lives for one pass of the loop, so the callback that points to it has to go before
        // the pass ends.
        EXPECT_EQ(btk_ntf_remove_callback(id), 0);
    }
}

int g_once_calls = 0;
int g_after_calls = 0;
void once(const char* component, void*, void*, void* value) {
    ++g_once_calls;
    EXPECT_STREQ(component, "comp");
    EXPECT_EQ(*static_cast<int*>(value), 9);
}
void after(void*) {
    ++g_after_calls;
}

TEST(Notifications, OneShotRegistrationRunsOnce) {
    int32_t err = 0;
    static int value = 9, owner;
    ASSERT_GE(btk_ntf_register("comp", once, &value, after, &err), 0);
    // The first publish runs once and then after, which uses the registration up; the second
    // publish of the same name finds nothing to run, so both counts stay at 1.
    const int64_t a = btk_ntf_publish("comp", &owner, nullptr, nullptr, &err);
    const int64_t b = btk_ntf_publish("comp", &owner, nullptr, nullptr, &err);
    EXPECT_EQ(g_once_calls, 1);
    EXPECT_EQ(g_after_calls, 1);
    // Two "comp" components are live here, yet nothing runs at registration. The first unpublish
    // runs it and the second does not, which takes the count from 1 to 2.
    ASSERT_GE(btk_ntf_register_removal("comp", once, &value, nullptr, &err), 0);
    btk_ntf_unpublish(a);
    btk_ntf_unpublish(b);
    EXPECT_EQ(g_once_calls, 2);
}

// Its wrapper goes with the registration (the sanitizer build reports it when it stays behind).
TEST(Notifications, OneShotRemovedBeforeItsEventNeverRuns) {
    int32_t err = 0;
    static int value = 9, owner;
    g_once_calls = 0;
    const int64_t id = btk_ntf_register("later", once, &value, after, &err);
    ASSERT_GE(id, 0);
    // Removal succeeds although the awaited event has not happened; the publish that follows must
    // leave the count at 0.
    EXPECT_EQ(btk_ntf_remove_callback(id), 0);
    const int64_t source = btk_ntf_publish("later", &owner, nullptr, nullptr, &err);
    ASSERT_GE(source, 0);
    EXPECT_EQ(g_once_calls, 0);
    btk_ntf_unpublish(source);
}

// A callback that goes away while it is being added: the add must still hand back its id.
TEST(Notifications, CallbackRemovedDuringItsOwnAnnouncement) {
    int32_t err = 0;
    static char data[] = "d";
    static int owner;
    const int64_t src = btk_ntf_add_source(700, &owner, "early", data, nullptr, 0, &err);
    ASSERT_GE(src, 0);
    Heard h;
    h.remove_self = true;
    const int64_t cb = btk_ntf_add_callback(700, nullptr, record, &h, nullptr, 0, &err);
    ASSERT_GE(cb, 0);
    // The low 14 bits of an id are its code: 700 is below 0x4000 and comes back unchanged under
    // the mask 0x3FFF.
    EXPECT_EQ(cb & 0x3FFF, 700);
    EXPECT_EQ(h.removal_result, 0);
    EXPECT_EQ(h.events, std::vector<std::string>{"+early:d"});
    EXPECT_EQ(btk_ntf_remove_callback(cb), BTK_E_NOT_FOUND) << "already gone after the dispatch";

    static int value = 9;
    g_once_calls = 0;
    const int64_t early = btk_ntf_publish("comp", &owner, nullptr, nullptr, &err);
    ASSERT_GE(early, 0);
    // "comp" is already published, so the one-shot runs and is used up inside this call, which
    // still returns a valid id. Removing that id afterwards reports not found.
    const int64_t one_shot = btk_ntf_register("comp", once, &value, nullptr, &err);
    ASSERT_GE(one_shot, 0);
    EXPECT_EQ(g_once_calls, 1) << "a one-shot registered late runs at once";
    EXPECT_EQ(btk_ntf_remove_callback(one_shot), BTK_E_NOT_FOUND);
    btk_ntf_unpublish(early);
    btk_ntf_remove_source(src);
}

TEST(Notifications, RuntimePublishesRtlcore) {
    Heard h;
    int32_t err = 0;
    struct Seen {
        const btk_rtlcore_record* record = nullptr;
    } seen;
    auto cb = [](uint32_t, int, const char*, void*, void* data, void* user, int) {
        static_cast<Seen*>(user)->record = static_cast<const btk_rtlcore_record*>(data);
        return 0;
    };
    // The value is dropped; what counts is that the runtime has been called before the callback is
    // added.
    btk_getenv("HOME");
    const int64_t id = btk_ntf_add_callback(kBtkNtfCodeComponents, "rtlcore", cb, &seen, nullptr, 0, &err);
    ASSERT_GE(id, 0);
    ASSERT_NE(seen.record, nullptr);
    // Compares addresses, which shows that the published record refers to this very install base
    // and not to a copy.
    EXPECT_EQ(seen.record->install_base, &btk_rtl_install_base);
    btk_ntf_remove_callback(id);
}

// Reports its destruction through a pointer to the test's own counter, which can still be read
// after the object is gone.
class Counted : public btkRefCountable {
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(RefCountable, ReleaseDestroysAtZero) {
    int destroyed = 0;
    auto* c = new Counted(&destroyed);
    // The first AddRef returns 2, so a new object already holds one reference, that of its
    // creator. Two AddRefs therefore need three Releases.
    EXPECT_EQ(c->AddRef(), 2);
    EXPECT_EQ(c->AddRef(), 3);
    EXPECT_EQ(c->Release(), 2);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    // The last Release deletes the object and returns 0; c dangles from here on.
    EXPECT_EQ(c->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
