#include "coretools/perf_timer.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "platform/clock/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char* const kEventNames[] = {"Thread",
                                   "cleanup_retrieved_dls",
                                   "is_obj_in_memory",
                                   "get_name_list_id",
                                   "do_regen_feat_ref_list_local",
                                   "create_body_appl_data",
                                   "retrieve_named_assembly",
                                   "retrieve_named_part",
                                   "post_retr_assem",
                                   "ugc_retrieve_solid",
                                   "update_old_solid",
                                   "call_mem_assembly",
                                   "call_mem_mfg",
                                   "call_mem_drawing",
                                   "post_call_mem_part",
                                   "dbmsop_retrieve_named_object_low",
                                   "retrieve_pick_instance",
                                   "load_object",
                                   "retrieve_object",
                                   "retrieve_instance_object_dbmsop",
                                   "pdev_recursive_retrieve_notify",
                                   "postread_part",
                                   "retr_ref_objs",
                                   "retrieve_one_ref_object",
                                   "restore_ft_ref_prts",
                                   "parse_id_tab_w_func_n_static",
                                   "OzmGRVActivate",
                                   "erase_nd_make_obj_list_w_input",
                                   "erase_nd_erase_obj_list",
                                   "GRVGraphMgr::GraphMgrShow",
                                   "GRVGraphMgr::EraseDB",
                                   "OzmGRVModelNode::ModelContextLoad",
                                   "regen_assem_upon_retrieval",
                                   "execute_solid",
                                   "attach_asyvis_asyfts_low",
                                   "update_feat_list",
                                   "retrieve_solid_inst",
                                   "make_instance_low",
                                   "draw_solid_low_w_func",
                                   "shade_create",
                                   "shd_create_new",
                                   "create_object_tree",
                                   "ozm_dl_create_display_list_",
                                   "ugc_readstruct",
                                   "check_feat_geometry",
                                   "get_child_node_at_index",
                                   "get_solid_feat_ids_w_cfg",
                                   "MdlNodeGetChildren",
                                   "da_view_get_id_tab",
                                   "part_x_feature",
                                   "gcpy_shrinkwrap_collect",
                                   "mkswfeat",
                                   "sw_check_user_collection",
                                   "sw_perform_sw_preview",
                                   "mkderived",
                                   "cr_derived",
                                   "drvd_backup_submodels_state",
                                   "drvd_copy_solid",
                                   "drvd_update_varitems_gen",
                                   "drvd_regen_one_copy_model",
                                   "drvd_update_all_ft_diffs",
                                   "drvd_apply_diffs",
                                   "drvd_restore_submodels_state",
                                   "copy_derived_geom",
                                   "flex_instantiate_all_components",
                                   "flex_apply_diffs",
                                   "flex_regen_copy_mdl",
                                   "is_obj_w_rep_type_in_memory",
                                   "dma_multi_repos_create_move_assem",
                                   "dma_multi_repos_hide_sel_comps",
                                   "dma_multi_repos_action",
                                   "DmaCompMoveFindSelInSelData",
                                   "DmaCompMoveInit",
                                   "DmaCompMoveSetOneCompPos",
                                   "DmaCompMoveAddOneComp",
                                   "DmaCompMoveAddComps",
                                   "DmaCompMoveRmvOneComp",
                                   "DmaCompMoveRmvComps",
                                   "DmaCompMoveProcessSelection",
                                   "DmaCompMoveCreate",
                                   "DmaCompMoveDestroy",
                                   "DmaCompMoveCommit",
                                   "DmaCompMoveSetComps",
                                   "DmaCompMoveAddDMASets",
                                   "DmaCompMoveUpdateChildren",
                                   "DmaCompMoveSetPos",
                                   "DmaCompMoveModReverseBack",
                                   "DmaCompMoveAddReverseBack",
                                   "DmaCompMoveCollectOneDMASetBackup",
                                   "DmaCompMoveReplaceItem",
                                   "DmaCompMoveCollectCompReposBackup",
                                   "CTransactionsDispatcher::openTransaction",
                                   "CTransactionsDispatcher::commitTransaction",
                                   "CTransactionsDispatcher::rollbackTransaction",
                                   "zst_subscribe_to_pis",
                                   "zst_unsubscribe_from_pis",
                                   "zstt_get_pis",
                                   "zstt_find_pis",
                                   "zspi_list_chapters",
                                   "zspi_get_named_chapters_in_group",
                                   "zspi_write_chapters_low",
                                   "zschapter_get_name",
                                   "zschapterwriter_properties_set",
                                   "zschapterwriter_properties_get",
                                   "zschapter_get_content",
                                   "zschapterwriter_get_content_target",
                                   "CStorageServiceAccessor::getPfaInfo",
                                   "CStorageServiceAccessor::getPfaInfo0",
                                   "CStorageServiceAccessor::queryPfaInfo",
                                   "CStorageServiceAccessor::queryPfaInfo0",
                                   "CStorageServiceAccessor::getRoots",
                                   "disp_draw",
                                   "display_part_entities_low",
                                   "create_object_tree-HLR",
                                   "solid_update_colors",
                                   "single_gfx_repaint",
                                   "ozm_dl_generate_component_callback",
                                   "ozm_dl_validate_view_components",
                                   "redraw_dwgview_in_3d",
                                   "ZglWindowRender",
                                   "create_part_wireframe_data",
                                   "record_3d_dtl_wireframe",
                                   "draw_part_silhs",
                                   "draw_wireframe_part",
                                   "shd_part_create"};
static_assert(sizeof(kEventNames) / sizeof(kEventNames[0]) == 125);

const char* const kLateNames[] = {"save_ui_main", "dbmsop_save_objects", "main_thread_OzmFileSel"};
const char* const kLateDescriptions[] = {"File Save: Save Part", "File Save: Save Objects",
                                         "File Selection: Browse File"};

// The description of each built-in event, by id.
const char* const kEventDescriptions[] = {
    "Thread",
    "Retrieval: Clean Up Retrieved Lists",
    "Object in memory",
    "Name List Id",
    "Regeneration: Feature Reference List",
    "Body Application Data",
    "Assembly Retrieval",
    "Part Retrieval",
    "Assembly Post-Retrieval",
    "Solid Retrieval",
    "Old Solid Update",
    "Assembly to Memory",
    "Manufacturing Model to Memory",
    "Drawing to Memory",
    "Part Post-Retrieval",
    "Named Object Retrieval",
    "Pick Instance Retrieval",
    "Object Load",
    "Object Retrieval",
    "Instance Object Retrieval",
    "Recursive Retrieval Notification",
    "Part Post-Read",
    "Reference Objects Retrieval",
    "Reference Object Retrieval",
    "Feature Reference Parts Restore",
    "Id table",
    "Model Tree: Activate",
    "Erase: Object List",
    "Erase: Erase Objects",
    "Model Tree: Show",
    "Model Tree: Erase",
    "Model Tree: Load Model Context",
    "Regeneration: Assembly upon Retrieval",
    "Regeneration: Solid",
    "Regeneration: Assembly Features",
    "Regeneration: Feature List",
    "Solid Instance Retrieval",
    "Instance Creation",
    "Display: Draw Solid",
    "Display: Shade Create",
    "Display: New Shade",
    "Model Tree: Create",
    "Display: Display List",
    "Reading UGC Structure",
    "Regeneration: Feature Geometry Check",
    "Model Tree: Child Node",
    "Model Tree: Solid Feature Ids",
    "Model Tree: Children",
    "Drawing: View Id Table",
    "Features: Part Feature",
    "Features: Shrinkwrap Collect",
    "Features: Shrinkwrap Create",
    "Features: Shrinkwrap Collection Check",
    "Features: Shrinkwrap Preview",
    "Derived Models: Create",
    "Derived Models: Create Derived",
    "Derived Models: Back Up Submodels",
    "Derived Models: Copy Solid",
    "Derived Models: Update Variable Items",
    "Derived Models: Regenerate Copy",
    "Derived Models: Update Feature Differences",
    "Derived Models: Apply Differences",
    "Derived Models: Restore Submodels",
    "Derived Models: Copy Geometry",
    "Flexible Models: Instantiate Components",
    "Flexible Models: Apply Differences",
    "Flexible Models: Regenerate Copy",
    "Object in Memory with Representation",
    "dma multi repos create",
    "dma multi repos hide",
    "dma multi repos action",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "dma comp move",
    "sts open txn",
    "sts commit txn",
    "sts rollback txn",
    "sts subscribe pis",
    "sts unsubscribe pis",
    "sts pis get",
    "sts pis find",
    "sts chapters list",
    "sts chapters in group",
    "sts chapters write",
    "sts chapter name get",
    "sts chapter properties set",
    "sts chapter properties get",
    "sts chapter content get",
    "sts chapter content target",
    "sts pfa info get",
    "sts pfa info get (0)",
    "sts pfa info query",
    "sts pfa info query (0)",
    "sts roots get",
    "Display: Draw",
    "Display: Part Entities",
    "Graphics: HLR creation",
    "Graphics: colors update",
    "Graphics: repaint",
    "Graphics: display list components",
    "Graphics: display list validation",
    "Graphics: drawing view in 3D",
    "Graphics: window render",
    "Graphics: part wireframe data",
    "Graphics: detail wireframe",
    "Graphics: silhouettes",
    "Graphics: wireframe part",
    "Graphics: shading",
};
static_assert(sizeof(kEventDescriptions) / sizeof(kEventDescriptions[0]) == 125);

int32_t built_in_agent_mode(int32_t id) {
    if ((id >= 6 && id <= 24) || id >= 130)
        return 0;
    if (id == 3 || id == 43)
        return 2;
    return 1;
}

int32_t built_in_level(int32_t id) {
    return (id == 3 || id == 25 || id == 42 || id == 43) ? 2 : 1;
}

bool name_less(const PerfTimerEvent* a, const PerfTimerEvent* b) {
    return btk_stricmp(a->name.c_str(), b->name.c_str()) < 0;
}

bool id_less(const PerfTimerEvent* a, const PerfTimerEvent* b) {
    return a->id < b->id;
}

std::atomic<PerfTimerStat*> g_stat{nullptr};
std::atomic<const PerfTimerHooks*> g_hooks{nullptr};

// -1 until the environment was read, then 1 active or 0 off for good.
std::atomic<int> g_agent{-1};

using AgentStart = int (*)(int32_t* result, int32_t flags, const char* class_text, const char* method_text,
                           const char* message);
using AgentFinish = int (*)(int32_t handle, const char* message);

bool agent_active() {
    int state = g_agent.load(std::memory_order_relaxed);
    if (state < 0) {
        const char* name = btk_getenv("PSM_AGENTNAME");
        state = (name != nullptr && name[0] != '\0') ? 1 : 0;
        int expected = -1;
        g_agent.compare_exchange_strong(expected, state);
        state = g_agent.load(std::memory_order_relaxed);
    }
    return state == 1;
}

// The agent functions are looked up once; an unbound name does nothing.
ozm_bound_fn agent_function(std::atomic<ozm_bound_fn>& slot, const char* name) {
    ozm_bound_fn fn = slot.load(std::memory_order_relaxed);
    if (fn == nullptr) {
        fn = ozm_is_bound(name) ? ozm_call(name) : stub_return_zero_address();
        slot.store(fn, std::memory_order_relaxed);
    }
    return fn == stub_return_zero_address() ? nullptr : fn;
}

std::atomic<ozm_bound_fn> g_start_fn{nullptr};
std::atomic<ozm_bound_fn> g_finish_fn{nullptr};

constexpr size_t kMessageSize = 256;

void format_message(char* out, const char* format, va_list args) {
    out[0] = '\0';
    if (format != nullptr)
        btk_vsnprintf(out, kMessageSize, format, args);
}

int32_t open_region(int32_t flags, const char* class_text, const char* method_text, const char* message) {
    ozm_bound_fn fn = agent_function(g_start_fn, "DynaTraceStart");
    if (fn == nullptr)
        return 0;
    int32_t handle = 0;
    const int result = reinterpret_cast<AgentStart>(fn)(&handle, flags, class_text, method_text, message);
    if (result <= 0) {
        g_agent.store(0, std::memory_order_relaxed);
        return 0;
    }
    return handle;
}

void close_region(int32_t handle, const char* message) {
    ozm_bound_fn fn = agent_function(g_finish_fn, "DynaTraceFinish");
    if (fn != nullptr)
        reinterpret_cast<AgentFinish>(fn)(handle, message);
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

PerfTimerEvent::PerfTimerEvent(int32_t id_, std::string name_, int32_t level_, std::string description_,
                               int32_t agent_mode_, std::string extra_)
    : id(id_), name(std::move(name_)), level(level_), description(std::move(description_)),
      extra(std::move(extra_)), agent_mode(agent_mode_) {}

PerfTimerEvent::~PerfTimerEvent() = default;

PerfTimerStat::PerfTimerStat() : granularity_(perf_granularity_get()) {
    for (int32_t id = 0; id < 125; ++id) {
        Register(new PerfTimerEvent(id, kEventNames[id], built_in_level(id), kEventDescriptions[id],
                                    built_in_agent_mode(id)));
    }
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t id = 130 + i;
        Register(new PerfTimerEvent(id, kLateNames[i], built_in_level(id), kLateDescriptions[i],
                                    built_in_agent_mode(id)));
    }
    FILE* file = btk_fopen("user_timers.cfg", "r");
    if (file == nullptr)
        return;
    all_selected_ = false;
    char word[256];
    while (std::fscanf(file, "%255s", word) == 1) {
        for (PerfTimerEvent* event : events_) {
            if (btk_stricmp(event->name.c_str(), word) == 0)
                event->options[1] = 1;
        }
    }
    btk_fclose(file);
}

PerfTimerStat::~PerfTimerStat() {
    g_stat.store(nullptr);
    for (PerfTimerEvent* event : events_)
        delete event;
}

// Lives until the process exits; its events go with it.
PerfTimerStat& PerfTimerStat::instance() {
    static PerfTimerStat stat;
    [[maybe_unused]] static const bool published = (g_stat.store(&stat), true);
    return stat;
}

PerfTimerStat* PerfTimerStat::existing() {
    return g_stat.load();
}

bool PerfTimerStat::Register(PerfTimerEvent* event) {
    if (event->level > granularity_)
        event->enabled = 0;
    if (find(event->id) != nullptr || find(event->name.c_str()) != nullptr)
        return false;
    by_id_.insert(std::upper_bound(by_id_.begin(), by_id_.end(), event, id_less), event);
    by_name_.insert(std::upper_bound(by_name_.begin(), by_name_.end(), event, name_less), event);
    events_.push_back(event);
    return true;
}

const PerfTimerEvent* PerfTimerStat::find(int32_t id) const {
    PerfTimerEvent probe(id, {}, 0, {}, 0);
    auto it = std::lower_bound(by_id_.begin(), by_id_.end(), &probe, id_less);
    return (it != by_id_.end() && (*it)->id == id) ? *it : nullptr;
}

const PerfTimerEvent* PerfTimerStat::find(const char* name) const {
    PerfTimerEvent probe(0, name, 0, {}, 0);
    auto it = std::lower_bound(by_name_.begin(), by_name_.end(), &probe, name_less);
    return (it != by_name_.end() && btk_stricmp((*it)->name.c_str(), name) == 0) ? *it : nullptr;
}

const char* PerfTimerStat::FormatElapsed(int64_t ns) {
    static char buffer[64];
    if (ns == 0)
        return buffer;
    const int64_t total = (ns + 500000000) / 1000000000;
    const int hours = static_cast<int>(total / 3600);
    const int minutes = static_cast<int>(total % 3600 / 60);
    const int seconds = static_cast<int>(total % 60);
    const char* lead = seconds < 10 ? "0" : "";
    const char* tail = seconds >= 10 ? " " : "";
    if (hours == 0) {
        std::snprintf(buffer, sizeof buffer, "%3d:%s%-2d%s", minutes, lead, seconds, tail);
    } else {
        std::snprintf(buffer, sizeof buffer, "%2d:%d:%s%-2d%s ", hours, minutes, lead, seconds, tail);
    }
    return buffer;
}

uint64_t PerfTimerStat::Percentage(uint64_t part, uint64_t total) {
    return total == 0 ? 100 : part * 100 / total;
}

void PerfTimerStat::GetTimerEvent(PerfTimer* timer, int32_t id) {
    const PerfTimerEvent* event = find(id);
    if (event == nullptr) {
        btk_crash("PerfTimerStat::GetTimerEvent - Wrong PerfTimerEventId");
        return;
    }
    if (event->agent_mode == 2)
        return;
    std::string class_text;
    std::string method_text;
    const size_t colon = event->description.find(':');
    if (colon != std::string::npos && colon >= 2) {
        class_text = event->description.substr(0, colon);
        method_text = trim(event->description.substr(colon + 1)) + "::" + event->name;
    } else if (!event->extra.empty()) {
        class_text = event->extra;
        method_text = event->description + "::" + event->name;
    } else {
        class_text = event->description;
        method_text = event->name;
    }
    if (class_text.empty())
        class_text = event->name;
    timer->agent_handle =
        open_region(event->agent_mode == 1 ? 32 : 0, class_text.c_str(), method_text.c_str(), nullptr);
}

void perf_timer_hooks_set(const PerfTimerHooks* hooks) {
    g_hooks.store(hooks);
}

int64_t perf_timer_now_ns() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    return now.seconds * 1000000000 + now.nanoseconds;
}

int64_t perf_timer_elapsed_ns(const PerfTimer* timer) {
    return perf_timer_now_ns() - timer->start_ns;
}

int RegisterNewPerfPerfTimerEvent(PerfTimerEvent* event) {
    if (event == nullptr) {
        btk_crash("RegisterNewPerfPerfTimerEvent:  Wrong input");
        return 0;
    }
    if (!PerfTimerStat::instance().Register(event)) {
        btk_crash("PerfTimer with such Id or description already exists");
        return 0;
    }
    return 1;
}

int perf_timer_start(PerfTimer* timer, int32_t id) {
    timer->agent_handle = 0;
    const PerfTimerHooks* hooks = g_hooks.load(std::memory_order_relaxed);
    const bool agent = agent_active();
    if (!agent && hooks == nullptr)
        return 0;
    timer->start_ns = perf_timer_now_ns();
    if (agent)
        PerfTimerStat::instance().GetTimerEvent(timer, id);
    return hooks != nullptr ? hooks->start(timer, id) : 0;
}

void perf_timer_stop(PerfTimer* timer) {
    const PerfTimerHooks* hooks = g_hooks.load(std::memory_order_relaxed);
    if (hooks != nullptr && timer->hook_data != nullptr)
        hooks->stop(timer);
    if (!agent_active() || timer->agent_handle == 0)
        return;
    char message[kMessageSize];
    if (PerfTimerStat::existing() != nullptr && timer->hook_data != nullptr && timer->stats != nullptr) {
        std::snprintf(message, sizeof message, "Elapsed = %ld Count=%d",
                      static_cast<long>(timer->stats->elapsed_ns), timer->stats->count);
        close_region(timer->agent_handle, message);
    } else {
        close_region(timer->agent_handle, nullptr);
    }
    timer->agent_handle = 0;
}

int perf_granularity_get() {
    const char* value = btk_getenv("PERF_GRANULARITY");
    if (value == nullptr)
        return 3;
    if (std::strcmp(value, "FINE") == 0)
        return 1;
    if (std::strcmp(value, "ROUGH") == 0)
        return 2;
    return 3;
}

int32_t DynaTraceStart(int32_t flags, const char* class_text, const char* method_text, const char* format,
                       ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    format_message(message, format, args);
    va_end(args);
    return open_region(flags, class_text, method_text, format != nullptr ? message : nullptr);
}

void DynaTraceFinish(int32_t* handle, const char* format, ...) {
    if (*handle == 0)
        return;
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    format_message(message, format, args);
    va_end(args);
    close_region(*handle, format != nullptr ? message : nullptr);
    *handle = 0;
}
