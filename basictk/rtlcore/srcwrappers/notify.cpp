// The notification registry, kept in the root runtime context and changed under its context lock (which
// every module shares); changes made while callbacks run are queued as commands and run after the
// current dispatch.
#include "basictk/rtlcore/srcwrappers/notify.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstring>

namespace {

constexpr uint32_t kRestricted = 1u << 14;
constexpr uint32_t kRemovalPending = 0x1000;
constexpr uint32_t kActive = 0x2000;
// The user record is a one-shot wrapper that goes with the callback record; flagged rather than told by
// its callback, since another module's copy of the runtime registers its own.
constexpr uint32_t kOwnsUser = 0x0800;
constexpr int kMaxCode = 16382;
// The group tables grow by this many groups at a time.
constexpr int32_t kGroupStep = 8;

} // namespace

// The records come from the system allocator and go through their deleting destructor.
struct btkDlmNtfRecord {
    static void* operator new(size_t size) noexcept { return btk_sys_alloc(size); }
    static void operator delete(void* block) { btk_sys_free(block); }
};

struct btkDlmNtfCbInfo : btkDlmNtfRecord {
    virtual ~btkDlmNtfCbInfo() = default;
    uint32_t flags;
    uint32_t id;
    btkDlmNtfCbInfo* newer;
    btkDlmNtfCbInfo* older;
    btkRtlContext* module;
    btk_ntf_callback callback;
    void* user;
    char* component;
    btk_ntf_release release; // taken, not called: a callback record has no release step
};

struct btkDlmNtfInfo : btkDlmNtfRecord {
    virtual ~btkDlmNtfInfo() = default;
    uint32_t flags;
    uint32_t id;
    btkDlmNtfInfo* next; // older
    btkRtlContext* module;
    void* owner;
    char* component;
    void* data;
    btk_ntf_release release;
};

struct btkDlmNtfCmd : btkDlmNtfRecord {
    virtual ~btkDlmNtfCmd() = default;
    int type;
    int code;
    void* target;
    btkDlmNtfCmd* next;
};

namespace {

struct CallbackEntry {
    uint32_t counter;
    btkDlmNtfCbInfo* newest;
    btkDlmNtfCbInfo* oldest;
};

struct SourceEntry {
    uint32_t counter;
    btkDlmNtfInfo* newest;
};

// Per group 256 entries, the group's block made when a code of it is first used.
template <class E> struct GroupTable {
    E** groups = nullptr;
    int32_t count = 0;
};

struct Registry : btkDlmNtfRecord {
    virtual ~Registry() = default;
    GroupTable<CallbackEntry> callbacks;
    GroupTable<SourceEntry> sources;
    btkDlmNtfCmd* first = nullptr;
    btkDlmNtfCmd* last = nullptr;
};

template <class T> T* sys_new() {
    return new T();
}

template <class T> void sys_delete(T* p) {
    delete p;
}

char* sys_strdup(const char* s) {
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* c = static_cast<char*>(btk_sys_alloc(n));
    if (c)
        std::memcpy(c, s, n);
    return c;
}

btkRtlContext* runtime() {
    btkRtlContext* ctx = btk_rtl_context();
    if (!ctx) {
        btk_rtl_ensure_init_for_module();
        ctx = btk_rtl_context();
    }
    return ctx;
}

btkRtlContext* root_of(btkRtlContext* ctx) {
    return ctx->root ? ctx->root : ctx;
}

// The root's registry, made on first use; the caller holds the context lock.
Registry* registry(btkRtlContext* ctx) {
    void*& slot = root_of(ctx)->service_slots[kBtkServiceSlotNotifications];
    if (!slot)
        slot = sys_new<Registry>();
    return static_cast<Registry*>(slot);
}

// The code's entry; without make, NULL when its group was never used.
template <class E> E* entry_of(GroupTable<E>& table, int code, bool make) {
    const int32_t group = (code >> 8) & 0x3F;
    if (group >= table.count) {
        if (!make)
            return nullptr;
        const int32_t count = (group / kGroupStep + 1) * kGroupStep;
        auto** groups = static_cast<E**>(btk_sys_alloc(sizeof(E*) * static_cast<size_t>(count)));
        if (!groups)
            return nullptr;
        std::memset(groups, 0, sizeof(E*) * static_cast<size_t>(count));
        if (table.count > 0)
            std::memcpy(groups, table.groups, sizeof(E*) * static_cast<size_t>(table.count));
        btk_sys_free(table.groups);
        table.groups = groups;
        table.count = count;
    }
    if (!table.groups[group]) {
        if (!make)
            return nullptr;
        auto* block = static_cast<E*>(btk_sys_alloc(sizeof(E) * 256));
        if (!block)
            return nullptr;
        std::memset(block, 0, sizeof(E) * 256);
        table.groups[group] = block;
    }
    return &table.groups[group][code & 0xFF];
}

template <class E> void free_table(GroupTable<E>& table) {
    for (int32_t g = 0; g < table.count; ++g)
        btk_sys_free(table.groups[g]);
    btk_sys_free(table.groups);
    table.groups = nullptr;
    table.count = 0;
}

bool meet(const btkDlmNtfInfo* s, const btkDlmNtfCbInfo* c) {
    if (!(s->flags & kActive) || !(c->flags & kActive) || (s->flags & kRemovalPending) ||
        (c->flags & kRemovalPending))
        return false;
    if (s->module != c->module && ((s->flags & kRestricted) || (c->flags & kRestricted)))
        return false;
    return !c->component || (s->component && std::strcmp(c->component, s->component) == 0);
}

void deliver(const btkDlmNtfInfo* s, btkDlmNtfCbInfo* c, int code, int event) {
    try {
        c->callback(c->id, code, s->component, s->owner, s->data, c->user, event);
    } catch (...) {
        // A callback's failure must not stop the other callbacks from hearing.
    }
}

void announce_source(CallbackEntry* e, btkDlmNtfInfo* s, int code, int event) {
    if (!e)
        return;
    if (event == kBtkNtfPublished) {
        for (btkDlmNtfCbInfo* c = e->oldest; c; c = c->newer) {
            if (meet(s, c))
                deliver(s, c, code, event);
        }
    } else {
        for (btkDlmNtfCbInfo* c = e->newest; c; c = c->older) {
            if (meet(s, c))
                deliver(s, c, code, event);
        }
    }
}

// One-shot wrapper of btk_ntf_register and btk_ntf_register_removal.
struct OneShot : btkDlmNtfRecord {
    btk_ntf_component_fn function;
    void* value;
    btk_ntf_value_fn after;
    int event;
};

void free_callback(btkDlmNtfCbInfo* c) {
    if (c->flags & kOwnsUser)
        sys_delete(static_cast<OneShot*>(c->user));
    btk_sys_free(c->component);
    sys_delete(c);
}

void unlink_callback(CallbackEntry* e, btkDlmNtfCbInfo* c) {
    (c->newer ? c->newer->older : e->newest) = c->older;
    (c->older ? c->older->newer : e->oldest) = c->newer;
    free_callback(c);
}

void drop_source(SourceEntry* e, btkDlmNtfInfo* s) {
    btkDlmNtfInfo** link = &e->newest;
    while (*link && *link != s)
        link = &(*link)->next;
    if (*link)
        *link = s->next;
    if (s->release && s->data) {
        try {
            s->release(s->data);
        } catch (...) {
            // The record goes away whatever its release function does.
        }
    }
    btk_sys_free(s->component);
    sys_delete(s);
}

void run_command(Registry* r, btkDlmNtfCmd* cmd) {
    CallbackEntry* e = entry_of(r->callbacks, cmd->code, false);
    SourceEntry* se = entry_of(r->sources, cmd->code, false);
    switch (cmd->type) {
    case 1: {
        auto* c = static_cast<btkDlmNtfCbInfo*>(cmd->target);
        c->flags |= kActive;
        for (btkDlmNtfInfo* s = se ? se->newest : nullptr; s; s = s->next) {
            if (meet(s, c))
                deliver(s, c, cmd->code, kBtkNtfPublished);
        }
        break;
    }
    case 2:
        unlink_callback(e, static_cast<btkDlmNtfCbInfo*>(cmd->target));
        break;
    case 4: {
        auto* s = static_cast<btkDlmNtfInfo*>(cmd->target);
        s->flags |= kActive;
        announce_source(e, s, cmd->code, kBtkNtfPublished);
        break;
    }
    default: {
        auto* s = static_cast<btkDlmNtfInfo*>(cmd->target);
        s->flags &= ~kRemovalPending;
        announce_source(e, s, cmd->code, kBtkNtfRemoved);
        drop_source(se, s);
        break;
    }
    }
}

// Runs one change: at once (then the queued commands) when no dispatch is running, else queued. The
// caller holds the context lock.
int32_t change(btkRtlContext* ctx, Registry* r, int type, int code, void* target) {
    auto* cmd = sys_new<btkDlmNtfCmd>();
    if (!cmd)
        return BTK_E_NO_MEMORY;
    cmd->type = type;
    cmd->code = code;
    cmd->target = target;
    if (r->last)
        r->last->next = cmd;
    else
        r->first = cmd;
    r->last = cmd;
    uint32_t& flags = root_of(ctx)->flags;
    if (flags & kBtkCtxNtfDispatching)
        return 0;
    flags |= kBtkCtxNtfDispatching;
    while (btkDlmNtfCmd* c = r->first) {
        r->first = c->next;
        if (!r->first)
            r->last = nullptr;
        run_command(r, c);
        sys_delete(c);
    }
    flags &= ~kBtkCtxNtfDispatching;
    return 0;
}

int64_t fail(int32_t* error, int32_t status) {
    if (error)
        *error = status;
    return -1;
}

template <class Rec> Rec* find(Rec* head, uint32_t id, Rec* Rec::*next) {
    for (Rec* p = head; p; p = p->*next) {
        if (p->id == id)
            return p;
    }
    return nullptr;
}

int one_shot(uint32_t id, int, const char* component, void* owner, void* data, void* user, int event) {
    auto* w = static_cast<OneShot*>(user);
    if (event != w->event || btk_ntf_remove_callback(id) != 0)
        return 0;
    // The wrapper goes with its record, after this dispatch.
    const OneShot copy = *w;
    copy.function(component, owner, data, copy.value);
    if (copy.after && copy.value)
        copy.after(copy.value);
    return 0;
}

// With kOwnsUser in owns the callback record takes the user record, also when it cannot be made.
int64_t add_callback(int code, const char* component, btk_ntf_callback callback, void* user,
                     btk_ntf_release release, int any_module, uint32_t owns, int32_t* error) {
    auto refuse = [&](int32_t status) {
        if (owns)
            sys_delete(static_cast<OneShot*>(user));
        return fail(error, status);
    };
    if (code < 1 || code > kMaxCode || !callback)
        return refuse(BTK_E_INVALID_ARG);
    btkRtlContext* ctx = runtime();
    if (!ctx)
        return refuse(BTK_E_INTERNAL_ERROR);
    btkRtlContextLock held(ctx);
    Registry* r = registry(ctx);
    CallbackEntry* e = r ? entry_of(r->callbacks, code, true) : nullptr;
    auto* c = e ? sys_new<btkDlmNtfCbInfo>() : nullptr;
    if (!c)
        return refuse(BTK_E_NO_MEMORY);
    e->counter += 0x8000;
    const uint32_t restricted = any_module ? 0 : kRestricted;
    c->id = static_cast<uint32_t>(code) | restricted | e->counter;
    c->flags = restricted | owns | (e->counter & ~0x7FFFu);
    c->module = ctx;
    c->callback = callback;
    c->user = user;
    c->release = release;
    c->component = sys_strdup(component);
    c->older = e->newest;
    (e->newest ? e->newest->newer : e->oldest) = c;
    e->newest = c;
    // The announcement may remove the callback (a one-shot hearing an earlier component), so the id
    // is taken before it runs.
    const uint32_t id = c->id;
    const int32_t st = change(ctx, r, 1, code, c);
    if (st)
        return fail(error, st);
    return id;
}

int64_t register_one_shot(const char* component, btk_ntf_component_fn function, void* value,
                          btk_ntf_value_fn after, int event, int32_t* error) {
    if (!component || !*component || !function)
        return fail(error, BTK_E_INVALID_ARG);
    auto* w = sys_new<OneShot>();
    if (!w)
        return fail(error, BTK_E_NO_MEMORY);
    w->function = function;
    w->value = value;
    w->after = after;
    w->event = event;
    return add_callback(kBtkNtfCodeComponents, component, one_shot, w, nullptr, 0, kOwnsUser, error);
}

} // namespace

int64_t btk_ntf_add_callback(int code, const char* component, btk_ntf_callback callback, void* user,
                             btk_ntf_release release, int any_module, int32_t* error) {
    return add_callback(code, component, callback, user, release, any_module, 0, error);
}

int64_t btk_ntf_add_source(int code, void* owner, const char* component, void* data, btk_ntf_release release,
                           int visible_to_all, int32_t* error) {
    if (code < 1 || code > kMaxCode)
        return fail(error, BTK_E_INVALID_ARG);
    btkRtlContext* ctx = runtime();
    if (!ctx)
        return fail(error, BTK_E_INTERNAL_ERROR);
    btkRtlContextLock held(ctx);
    Registry* r = registry(ctx);
    SourceEntry* e = r ? entry_of(r->sources, code, true) : nullptr;
    auto* s = e ? sys_new<btkDlmNtfInfo>() : nullptr;
    if (!s)
        return fail(error, BTK_E_NO_MEMORY);
    e->counter += 0x8000;
    const uint32_t restricted = visible_to_all ? 0 : kRestricted;
    s->id = static_cast<uint32_t>(code) | restricted | e->counter;
    s->flags = restricted;
    s->module = ctx;
    s->owner = owner;
    s->component = sys_strdup(component);
    s->data = data;
    s->release = release;
    s->next = e->newest;
    e->newest = s;
    // A callback hearing the new source may remove it before the announcement returns.
    const uint32_t id = s->id;
    const int32_t st = change(ctx, r, 4, code, s);
    if (st)
        return fail(error, st);
    return id;
}

int32_t btk_ntf_remove_callback(int64_t id) {
    const int code = static_cast<int>(id & 0x3FFF);
    if (id < 0 || code < 1 || code > kMaxCode)
        return BTK_E_INVALID_ARG;
    btkRtlContext* ctx = runtime();
    if (!ctx)
        return BTK_E_INTERNAL_ERROR;
    btkRtlContextLock held(ctx);
    Registry* r = registry(ctx);
    CallbackEntry* e = r ? entry_of(r->callbacks, code, false) : nullptr;
    btkDlmNtfCbInfo* c = e ? find(e->newest, static_cast<uint32_t>(id), &btkDlmNtfCbInfo::older) : nullptr;
    if (!c || (c->flags & kRemovalPending))
        return BTK_E_NOT_FOUND;
    c->flags |= kRemovalPending;
    return change(ctx, r, 2, code, c);
}

int32_t btk_ntf_remove_source(int64_t id) {
    const int code = static_cast<int>(id & 0x3FFF);
    if (id < 0 || code < 1 || code > kMaxCode)
        return BTK_E_INVALID_ARG;
    btkRtlContext* ctx = runtime();
    if (!ctx)
        return BTK_E_INTERNAL_ERROR;
    btkRtlContextLock held(ctx);
    Registry* r = registry(ctx);
    SourceEntry* e = r ? entry_of(r->sources, code, false) : nullptr;
    btkDlmNtfInfo* s = e ? find(e->newest, static_cast<uint32_t>(id), &btkDlmNtfInfo::next) : nullptr;
    if (!s || (s->flags & kRemovalPending))
        return BTK_E_NOT_FOUND;
    s->flags |= kRemovalPending;
    return change(ctx, r, 5, code, s);
}

int64_t btk_ntf_register(const char* component, btk_ntf_component_fn function, void* value,
                         btk_ntf_value_fn after, int32_t* error) {
    return register_one_shot(component, function, value, after, kBtkNtfPublished, error);
}

int64_t btk_ntf_register_removal(const char* component, btk_ntf_component_fn function, void* value,
                                 btk_ntf_value_fn after, int32_t* error) {
    return register_one_shot(component, function, value, after, kBtkNtfRemoved, error);
}

int64_t btk_ntf_publish(const char* component, void* owner, void* data, btk_ntf_release release,
                        int32_t* error) {
    if (!component || !*component || !owner)
        return fail(error, BTK_E_INVALID_ARG);
    return btk_ntf_add_source(kBtkNtfCodeComponents, owner, component, data, release, 0, error);
}

int32_t btk_ntf_unpublish(int64_t id) {
    return btk_ntf_remove_source(id);
}

namespace {

// The module's next callback or source that is not being removed yet, as an id; -1 when none is left.
template <class E, class Rec>
int64_t next_of_module(GroupTable<E>& table, btkRtlContext* module, Rec* E::*newest, Rec* Rec::*older) {
    for (int32_t g = 0; g < table.count; ++g) {
        for (int i = 0; table.groups[g] != nullptr && i < 256; ++i) {
            for (Rec* p = table.groups[g][i].*newest; p; p = p->*older) {
                if (p->module == module && !(p->flags & kRemovalPending))
                    return p->id;
            }
        }
    }
    return -1;
}

} // namespace

void btk_ntf_withdraw_module(btkRtlContext* module) {
    btkRtlContext* ctx = btk_rtl_context();
    void* slot = ctx != nullptr && ctx->root != nullptr
                     ? ctx->root->service_slots[kBtkServiceSlotNotifications]
                     : nullptr;
    if (module == nullptr || slot == nullptr)
        return;
    auto* r = static_cast<Registry*>(slot);
    btkRtlContextLock held(ctx);
    // Callbacks first, so the module hears nothing of its own sources' removal. A removal's
    // announcement may change the lists, so each search starts again from the top.
    for (int64_t id; (id = next_of_module(r->callbacks, module, &CallbackEntry::newest, &btkDlmNtfCbInfo::older)) >= 0;)
        btk_ntf_remove_callback(id);
    for (int64_t id; (id = next_of_module(r->sources, module, &SourceEntry::newest, &btkDlmNtfInfo::next)) >= 0;)
        btk_ntf_remove_source(id);
}

void btk_ntf_registry_free(void* registry) {
    auto* r = static_cast<Registry*>(registry);
    if (!r)
        return;
    // Only the root context's end comes here: no module can reach the registry any more, so
    // records are freed without running callbacks or the sources' release functions.
    for (int32_t g = 0; g < r->callbacks.count; ++g) {
        for (int i = 0; r->callbacks.groups[g] != nullptr && i < 256; ++i) {
            for (btkDlmNtfCbInfo* c = r->callbacks.groups[g][i].newest; c;) {
                btkDlmNtfCbInfo* older = c->older;
                free_callback(c);
                c = older;
            }
        }
    }
    for (int32_t g = 0; g < r->sources.count; ++g) {
        for (int i = 0; r->sources.groups[g] != nullptr && i < 256; ++i) {
            for (btkDlmNtfInfo* src = r->sources.groups[g][i].newest; src;) {
                btkDlmNtfInfo* next = src->next;
                btk_sys_free(src->component);
                sys_delete(src);
                src = next;
            }
        }
    }
    free_table(r->callbacks);
    free_table(r->sources);
    for (btkDlmNtfCmd* c = r->first; c;) {
        btkDlmNtfCmd* next = c->next;
        sys_delete(c);
        c = next;
    }
    sys_delete(r);
}

int32_t btk_rtl_publish_rtlcore() {
    btkRtlContext* ctx = btk_rtl_context();
    if (!ctx)
        return BTK_E_INVALID_ARG;
    int32_t error = 0;
    const int64_t id = btk_ntf_add_source(kBtkNtfCodeComponents, ctx, "rtlcore",
                                          const_cast<btk_rtlcore_record*>(btk_rtlcore_published_record()),
                                          nullptr, 0, &error);
    if (id < 0)
        return error;
    // The Unicode layer's converters follow its "i18n" component; each callback runs at most once. The
    // start's result is the source's registration: without these the runtime converts on its own.
    int32_t ignored = 0;
    btk_ntf_register(
        "i18n", [](const char*, void*, void* data, void*) { btk::conv::take_over_i18n(data); }, nullptr,
        nullptr, &ignored);
    btk_ntf_register_removal(
        "i18n", [](const char*, void*, void*, void*) { btk::conv::reset_i18n(); }, nullptr, nullptr, &ignored);
    return 0;
}

int btkRefCountable::AddRef() {
    return count_.fetch_add(1, std::memory_order_relaxed) + 1;
}

int btkRefCountable::Release() {
    const int n = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    return n == 0 ? OnLastRelease() : n;
}

int btkRefCountable::OnLastRelease() {
    delete this;
    return 0;
}

void* btkRefCountable::operator new(size_t size) {
    void* p = btk_get_alloc_hooks()->malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void btkRefCountable::operator delete(void* block) {
    btk_get_alloc_hooks()->free(block);
}
