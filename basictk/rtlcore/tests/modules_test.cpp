// Two modules loaded into one process find one root context through the process-shared records and
// free each other's blocks.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct Module {
    void* handle;
    void* (*getmem)(int32_t);
    void (*freemem)(void*);
    void* (*sys_alloc)(size_t);
    void (*sys_free)(void*);
    btkRtlContext* (*context)();

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    explicit Module(const char* name) {
        const std::string path = std::string(std::getenv("ULMAR_TEST_MODULE_DIR")) + "/" + name;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        getmem = reinterpret_cast<void* (*)(int32_t)>(dlsym(handle, "module_getmem"));
        freemem = reinterpret_cast<void (*)(void*)>(dlsym(handle, "module_freemem"));
        sys_alloc = reinterpret_cast<void* (*)(size_t)>(dlsym(handle, "module_sys_alloc"));
        sys_free = reinterpret_cast<void (*)(void*)>(dlsym(handle, "module_sys_free"));
        context = reinterpret_cast<btkRtlContext* (*)()>(dlsym(handle, "module_context"));
    }
};

// Runs first: the symbols of a module loaded after the first lookup are found too, with file and line.
TEST(Modules, FramesInAModuleLoadedAfterTheFirstLookupAreNamed) {
    btk_frame_symbol symbol;
    btk_frame_symbolize(reinterpret_cast<const void*>(&btk_rtl_context), true, &symbol);
    EXPECT_NE(std::string(symbol.name).find("btk_rtl_context"), std::string::npos) << symbol.name;
    Module a("librtlcore_test_module_a.so");
    ASSERT_NE(a.getmem, nullptr);
    btk_frame_symbolize(reinterpret_cast<const void*>(a.getmem), true, &symbol);
    EXPECT_NE(std::string(symbol.module).find("librtlcore_test_module_a.so"), std::string::npos)
        << symbol.module;
    EXPECT_NE(std::string(symbol.name).find("module_getmem"), std::string::npos) << symbol.name;
    EXPECT_NE(std::string(symbol.file).find("test_module.cpp"), std::string::npos) << symbol.file;
    EXPECT_GT(symbol.line, 0);
}

TEST(Modules, LaterModulesAttachToTheRootAndFreeEachOthersBlocks) {
    btk_rtl_ensure_init();
    btkRtlContext* root = btk_rtl_context();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->root, root);
    EXPECT_EQ(btk_env_record_get("LIBS_CTX"), root);

    Module a("librtlcore_test_module_a.so");
    Module b("librtlcore_test_module_b.so");
    ASSERT_TRUE(a.context != nullptr && b.context != nullptr);
    btkRtlContext* ca = a.context();
    btkRtlContext* cb = b.context();
    ASSERT_TRUE(ca != nullptr && cb != nullptr);
    EXPECT_NE(ca, root);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(ca->root, root);
    EXPECT_EQ(cb->root, root);
    EXPECT_NE(ca->module_index, cb->module_index);
    EXPECT_GE(root->use_count, 3);

    for (int32_t size : {1, 100, 5000, 70000}) {
        auto* block = static_cast<unsigned char*>(a.getmem(size));
        ASSERT_NE(block, nullptr);
        block[size - 1] = 7;
        b.freemem(block);
    }
    void* record = a.sys_alloc(64);
    ASSERT_NE(record, nullptr);
    b.sys_free(record);
    void* mine = getmem(32);
    a.freemem(mine);
}

// Bytes the process's heap hands out now; the modules' managers live there.
size_t heap_in_use() {
    return mallinfo2().uordblks;
}

// The first block binds the runtime, as a plug-in's first allocation does, and makes its managers.
__attribute__((noinline)) void* first_block(Module& c) {
    return c.getmem(100);
}

// The same for a block that is to outlive the module: it keeps the unloaded module's managers for the
// rest of the process (scripts/lsan.supp names this function).
__attribute__((noinline)) void* first_block_kept_past_unload(Module& c) {
    return c.getmem(100);
}

// One load: the module makes its managers on its first block and unbinds at dlclose. A block left
// alive keeps the unloaded module's managers, so the process can still free it.
void* load_use_unload(bool keep_block) {
    Module c("librtlcore_test_module_c.so");
    if (c.getmem == nullptr) {
        return nullptr;
    }
    void* block = keep_block ? first_block_kept_past_unload(c) : first_block(c);
    for (int32_t size : {24, 5000}) {
        c.freemem(c.getmem(size));
    }
    if (!keep_block) {
        c.freemem(block);
        block = nullptr;
    }
    EXPECT_EQ(dlclose(c.handle), 0);
    return block;
}

// The first load of a module makes its clean-up entry in the root; unloading it must give back the
// runtime that entry holds, or the module's context and managers stay behind.
TEST(Modules, UnloadingAModuleLeavesTheRootAsItWas) {
    btk_rtl_ensure_init();
    btkRtlContext* root = btk_rtl_context()->root;
    const int32_t users = root->use_count;
    const int32_t entries = root->cleanups.count;
    load_use_unload(false);
    EXPECT_EQ(root->use_count, users);
    EXPECT_EQ(root->cleanups.count, entries);
}

// Parts of the runtime that start it themselves when a module's first call reaches them hold it until
// the module ends; its unload must give it back.
TEST(Modules, AModuleStartedByItsFirstCallGivesTheRuntimeBackAtUnload) {
    btk_rtl_ensure_init();
    btkRtlContext* root = btk_rtl_context()->root;
    for (const char* entry :
         {"module_thread_data", "module_notifications", "module_system_folders", "module_main_thread"}) {
        SCOPED_TRACE(entry);
        const int32_t users = root->use_count;
        const int32_t entries = root->cleanups.count;
        {
            Module c("librtlcore_test_module_c.so");
            auto first_call = reinterpret_cast<void (*)()>(dlsym(c.handle, entry));
            ASSERT_NE(first_call, nullptr);
            first_call();
            EXPECT_EQ(root->use_count, users + 1) << "the module's runtime is attached to the root";
            EXPECT_EQ(dlclose(c.handle), 0);
        }
        EXPECT_EQ(root->use_count, users);
        EXPECT_EQ(root->cleanups.count, entries);
    }
}

TEST(Modules, LoadAndUnloadCyclesLeaveNothingBehind) {
    btk_rtl_ensure_init();
    for (int i = 0; i < 5; ++i) {
        load_use_unload(false);
    }
    constexpr int kCycles = 200;
    const size_t before = heap_in_use();
    for (int i = 0; i < kCycles; ++i) {
        load_use_unload(false);
    }
    const size_t after = heap_in_use();
    // Two manager records alone came to some 800 bytes a load; the loader's own bookkeeping wanders by
    // a few bytes a load, so the bound sits well between the two.
    EXPECT_LT(after > before ? after - before : 0, size_t{kCycles} * 128);
}

TEST(Modules, ABlockOutlivingItsModuleCanStillBeFreed) {
    btk_rtl_ensure_init();
    auto* block = static_cast<unsigned char*>(load_use_unload(true));
    ASSERT_NE(block, nullptr);
    block[99] = 1;
    freemem(block);
    load_use_unload(false);
}

// Two threads make a module's first calls at once, so that both bind its runtime: the one that comes
// while the other still starts it sees no context yet or the whole one, never a part; afterwards both
// find the one context attached to the root.
TEST(Modules, TwoThreadsBindingAFreshModuleAtOnceSeeNoContextOrTheWholeOne) {
    btk_rtl_ensure_init();
    Module d("librtlcore_test_module_d.so");
    ASSERT_NE(d.context, nullptr);
    std::atomic<int> ready{0};
    btkRtlContext* seen[2] = {};
    std::thread binders[2];
    for (int i = 0; i < 2; ++i) {
        binders[i] = std::thread([&, i] {
            ++ready;
            while (ready.load() < 2) {
            }
            btkRtlContext* ctx = d.context();
            // A context seen at all is whole: its root and its module slot are set.
            seen[i] =
                ctx != nullptr && ctx->root == btk_rtl_context() && ctx->module_index > 0 ? ctx : nullptr;
        });
    }
    for (std::thread& binder : binders) {
        binder.join();
    }
    btkRtlContext* const ctx = d.context();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->root, btk_rtl_context());
    EXPECT_TRUE(seen[0] == ctx || seen[1] == ctx) << "the thread that bound first has the context";
    for (btkRtlContext* one : seen) {
        EXPECT_TRUE(one == nullptr || one == ctx);
    }
}

// Gives back every use of the runtime in this process.
void unbind_all() {
    for (int32_t uses = btk_rtl_use_count(); uses > 0; --uses) {
        btk_rtl_unbind();
    }
}

btkRtlContext* g_exit_root = nullptr;
std::thread* g_exit_runner = nullptr;
std::atomic<int> g_exit_step{0};
bool g_exit_same_record = false;

// Runs at the child's exit after the runtime's own exit handler: the runtime was bound after it was
// registered.
void check_after_the_runtimes_exit() {
    const bool kept = btk_rtl_context() == g_exit_root && btk_rtl_state() == BTK_E_OK;
    g_exit_step = 2;
    g_exit_runner->join();
    _exit(!kept ? 1 : !g_exit_same_record ? 2 : 0);
}

// A thread that holds a thread record reads the root context and the thread-data key until its end, and
// at process exit the other threads run on through the exit handlers: the runtime's exit leaves the
// runtime bound to them.
TEST(Modules, TheExitLeavesTheRuntimeToThreadsStillRunning) {
    btk_rtl_ensure_init();
    const pid_t child = fork();
    if (child == 0) {
        unbind_all();
        std::atexit(check_after_the_runtimes_exit);
        btk_rtl_bind();
        g_exit_root = btk_rtl_context();
        g_exit_runner = new std::thread([] {
            btkThreadRecord* record = btk_thread_data();
            g_exit_step = 1;
            while (g_exit_step.load() != 2) {
                std::this_thread::yield();
            }
            g_exit_same_record = btk_thread_data() == record && btk_rtl_context() == g_exit_root;
        });
        while (g_exit_step.load() != 1) {
            std::this_thread::yield();
        }
        std::exit(3);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the runtime was shut down, 2: the thread lost its record";
}

int kept_in_this_program = 0;

// The clean-up tables are keyed by the base of the module an address lies in: the base the loader
// names for it, for code and data of this program, of the C library and of a loaded module; an
// address in no module (the stack, the heap) finds none.
TEST(Modules, AnAddressGivesTheBaseTheLoaderNamesForItsModule) {
    Module a("librtlcore_test_module_a.so");
    ASSERT_NE(a.getmem, nullptr);
    int on_stack = 0;
    void* heap = std::malloc(64);
    const void* addresses[] = {reinterpret_cast<const void*>(&btk_rtl_context),
                               &kept_in_this_program,
                               "a text of this program",
                               reinterpret_cast<const void*>(&dlsym),
                               reinterpret_cast<const void*>(a.getmem),
                               reinterpret_cast<const void*>(a.context),
                               &on_stack,
                               heap};
    for (const void* address : addresses) {
        SCOPED_TRACE(address);
        Dl_info info{};
        const bool named = dladdr(address, &info) != 0 && info.dli_fbase != nullptr;
        void* base = nullptr;
        const int32_t found = btk_module_of_address(&base, address);
        EXPECT_EQ(found, named ? 0 : int32_t(BTK_E_MODULE_NOT_FOUND));
        if (named) {
            EXPECT_EQ(base, info.dli_fbase);
        }
    }
    EXPECT_NE(btk_module_of_address(nullptr, heap), 0);
    std::free(heap);
    void* base = nullptr;
    ASSERT_EQ(btk_module_of_address(&base, reinterpret_cast<const void*>(&btk_rtl_context)), 0);
    void* other = nullptr;
    ASSERT_EQ(btk_module_of_address(&other, reinterpret_cast<const void*>(a.getmem)), 0);
    EXPECT_NE(base, other) << "two modules, two bases";
}

TEST(EnvRecords, AbsentOrUnparsableRecordsReadAsNull) {
    EXPECT_EQ(btk_env_record_get("NO_SUCH_RECORD"), nullptr);
    std::string name = "BTK_BROKEN:" + std::to_string(getpid());
    setenv(name.c_str(), "zz", 1);
    EXPECT_EQ(btk_env_record_get("BROKEN"), nullptr);
    int local = 0;
    ASSERT_EQ(btk_env_record_put("PROBE", &local), 0);
    EXPECT_EQ(btk_env_record_get("PROBE"), &local);
}

// The id in the records' names is read once; a forked child must still name its records with its own.
TEST(EnvRecords, ForkedChildNamesItsRecordsWithItsOwnId) {
    int parent_local = 0;
    ASSERT_EQ(btk_env_record_put("FORK_PARENT", &parent_local), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int local = 0;
        const std::string own = "BTK_FORK_CHILD:" + std::to_string(getpid());
        const bool named = btk_env_record_get("FORK_PARENT") == nullptr &&
                           btk_env_record_put("FORK_CHILD", &local) == 0 &&
                           std::getenv(own.c_str()) != nullptr && btk_env_record_get("FORK_CHILD") == &local;
        _exit(named ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(btk_env_record_get("FORK_PARENT"), &parent_local);
    EXPECT_EQ(btk_env_record_get("FORK_CHILD"), nullptr);
}

} // namespace
