#include "plugin_runtime/sys_services.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "platform/process/process.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The value the alarm handler receives.
constexpr int kAlarmValue = 10;

int g_crash_mode = 0;
int g_crash_lock = 0;
bool g_allow_crash_read = false;
int g_noninteractive = 0;
std::atomic<alarm_handler_fn> g_alarm_handler{nullptr};

// One pending alarm; the waiting thread holds it too, so it outlives a cancel.
struct Alarm {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    int seconds = 0;
};

bool is_always(const char* value) {
    const char* word = "ALWAYS";
    for (; *value != '\0' && *word != '\0'; ++value, ++word)
        if (std::toupper(static_cast<unsigned char>(*value)) != *word)
            return false;
    return *value == '\0' && *word == '\0';
}

std::mutex g_alarm_mutex;
std::shared_ptr<Alarm> g_alarm;

void* run_alarm(void* argument) {
    std::unique_ptr<std::shared_ptr<Alarm>> holder(static_cast<std::shared_ptr<Alarm>*>(argument));
    const std::shared_ptr<Alarm> alarm = *holder;
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(alarm->mutex);
        cancelled = alarm->wake.wait_for(lock, std::chrono::seconds(alarm->seconds),
                                         [&] { return alarm->cancelled; });
    }
    const alarm_handler_fn handler = g_alarm_handler.load();
    if (!cancelled && handler != nullptr)
        handler(kAlarmValue);
    std::lock_guard<std::mutex> lock(g_alarm_mutex);
    if (g_alarm == alarm)
        g_alarm.reset();
    return nullptr;
}

void cancel(const std::shared_ptr<Alarm>& alarm) {
    std::lock_guard<std::mutex> lock(alarm->mutex);
    alarm->cancelled = true;
    alarm->wake.notify_all();
}

constexpr int32_t kComputerName = 64;

bool run_mode_set_now() {
    return run_mode_get() != 0;
}

void say_dummy_once(bool* said) {
    if (!*said && run_mode_set_now()) {
        *said = true;
        redir_printf("DUMMY - getpid\n");
    }
}

int say_dummy(const char* name) {
    if (run_mode_set_now())
        redir_printf("DUMMY - %s\n", name);
    return 0;
}

struct PrintJob {
    std::string printer;
    std::string document;
    std::string spool; // the file the bytes go to
    std::FILE* out;
    bool to_file = false;
};

// A new spool file in the temporary folder, made exclusively.
std::FILE* open_spool_file(std::string* name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = folder + "/ulmar-print-" + std::to_string(btk_process_id()) + "-" + std::to_string(attempt) +
                ".prn";
        const int fd = btk_open(name->c_str(), BTK_O_WRONLY | BTK_O_CREAT | BTK_O_EXCL, 0600);
        if (fd >= 0)
            return btk_fdopen(fd, "wb");
    }
    return nullptr;
}

// Hands the spooled document to lp, with the printer and the title as separate words.
bool print_with_lp(const PrintJob& job) {
    plat::proc::SpawnRequest request;
    request.argv = {"lp", "-d", job.printer, "-t", job.document, "--", job.spool};
    plat::proc::Process process;
    if (plat::proc::spawn(request, process) != plat::proc::Result::kOk)
        return false;
    int code = -1;
    process.wait(-1, &code);
    return code == 0;
}

} // namespace

extern "C" {

int crash_mode_get() {
    if (g_crash_mode == 0 && !g_allow_crash_read) {
        g_allow_crash_read = true;
        if (const char* value = std::getenv("ALLOW_CRASH"))
            g_crash_mode = is_always(value) ? 3 : 2;
    }
    return g_crash_mode != 0 ? g_crash_mode : 3;
}

int crash_mode_set(int mode) {
    return crash_mode_set_locked(mode, 0);
}

int crash_mode_set_locked(int mode, int lock) {
    const int previous = g_crash_mode;
    if (g_crash_lock == 0 || (g_crash_lock == 1 && lock == 1)) {
        g_crash_mode = mode;
        g_crash_lock = lock;
    }
    return previous;
}

void noninteractive_flag_set(int flag) {
    g_noninteractive = flag;
}

int noninteractive_flag_get() {
    return g_noninteractive;
}

double round_half_up(double x) {
    return std::trunc(x + 0.5);
}

void sys_nop() {}

int sys_true() {
    return 1;
}

int sys_minus_one() {
    return -1;
}

int user_id_get() {
    static bool said = false;
    say_dummy_once(&said);
    return 0;
}

int group_id_get() {
    static bool said = false;
    say_dummy_once(&said);
    return 0;
}

int process_id_get() {
    return btk_process_id();
}

int computer_name_w(char16_t* out, int32_t maximum) {
    char name[kComputerName + 1] = "";
    const int32_t room = maximum - 1 < kComputerName ? maximum - 1 : kComputerName;
    if (room < 0)
        return 0;
    const bool read = btk_gethostname(name, sizeof name) == 0;
    int32_t i = 0;
    for (; read && i < room && name[i] != '\0'; ++i)
        out[i] = static_cast<unsigned char>(name[i]);
    out[i] = u'\0';
    return read ? 1 : 0;
}

const char16_t* computer_name_w_cached() {
    static char16_t cache[kComputerName + 1];
    static const bool filled = computer_name_w(cache, kComputerName + 1) != 0;
    (void)filled;
    return cache;
}

int local_host_address(unsigned char* out) {
    char name[1026] = "";
    if (btk_gethostname(name, sizeof name - 1) != 0)
        return 0;
    unsigned char address[32] = {};
    const int32_t length = btk_resolve_host_address(name, address);
    if (length != 4 && length != 16)
        return 0;
    std::memcpy(out, address, static_cast<size_t>(length));
    return length;
}

int get_key_buffer() {
    return say_dummy("get_key_buffer");
}
int x11_encode_true_color() {
    return say_dummy("x11_encode_true_color");
}
int x11_decode_true_color() {
    return say_dummy("x11_decode_true_color");
}
void x_create_cmap_graphics() {
    say_dummy("x_create_cmap_graphics");
}
void x_create_gc_graphics() {
    say_dummy("x_create_gc_graphics");
}
int x_create_visual_graphics() {
    return say_dummy("x_create_visual_graphics");
}
int x_has_input_device() {
    return say_dummy("x_has_input_device");
}
int x_pseudocolor_mapsize() {
    return say_dummy("x_pseudocolor_mapsize");
}
int max_pseudocolor_map_size() {
    return say_dummy("max_pseudocolor_map_size");
}
void x_setup_color_map() {
    say_dummy("x_setup_color_map");
}
void x_setup_gc() {
    say_dummy("x_setup_gc");
}
int is_bad_japanese_server() {
    return say_dummy("is_bad_japanese_server");
}
int putxyres() {
    return say_dummy("putxyres");
}
int ozm_set_input_devices_allowed() {
    return say_dummy("ozm_set_input_devices_allowed");
}
int set_get_display_func() {
    return say_dummy("set_get_display_func");
}
int set_init_active_area_func() {
    return say_dummy("set_init_active_area_func");
}

int WIN32_open_printer(const char* printer_name, const char* document_name, void** printer) {
    WIN32_close_printer(printer);
    auto* job = new PrintJob{printer_name, document_name, "", nullptr};
    const bool to_file = job->printer.rfind("/", 0) == 0 || job->printer.rfind("./", 0) == 0;
    if (to_file) {
        job->spool = job->printer;
        job->out = std::fopen(job->spool.c_str(), "wb");
    } else {
        job->out = open_spool_file(&job->spool);
    }
    if (job->out == nullptr) {
        dbg_err_crash("WIN32_open_printer", "StartDocPrinter() failed");
        delete job;
        return 0;
    }
    job->to_file = to_file;
    *printer = job;
    return 1;
}

int WIN32_close_printer(void** printer) {
    if (printer == nullptr || *printer == nullptr)
        return 1;
    auto* job = static_cast<PrintJob*>(*printer);
    *printer = nullptr;
    bool ended = std::fclose(job->out) == 0;
    if (!job->to_file) {
        ended = ended && print_with_lp(*job);
        std::remove(job->spool.c_str());
    }
    delete job;
    return ended ? 1 : 0;
}

int WIN32_write_printer(void** printer, const void* bytes, int count) {
    if (printer == nullptr || *printer == nullptr) {
        dbg_err_crash("WIN32_write_printer", "Attempt to print w/o opening ptr");
        return -1;
    }
    auto* job = static_cast<PrintJob*>(*printer);
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(count), job->out);
    if (written != static_cast<size_t>(count)) {
        dbg_err_crash("WIN32_write_printer", "WritePrinter() failed");
        WIN32_close_printer(printer);
        return -1;
    }
    return static_cast<int>(written);
}

alarm_handler_fn signal_set(int number, alarm_handler_fn handler) {
    if (number != ALARM_SIGNAL) {
        // Every other signal is the C library's to handle.
        const auto previous = std::signal(number, handler);
        return previous == SIG_ERR ? nullptr : previous;
    }
    g_alarm_handler.store(handler);
    return handler;
}

int alarm_start(int seconds) {
    auto alarm = std::make_shared<Alarm>();
    alarm->seconds = seconds > 0 ? seconds : 0;
    {
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        if (g_alarm)
            cancel(g_alarm);
        g_alarm = alarm;
    }
    auto* holder = new std::shared_ptr<Alarm>(alarm);
    if (!btk_thread_start_detached(run_alarm, holder, 0)) {
        delete holder;
        std::fputs("Failed to create timer thread.\n", stdout);
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        if (g_alarm == alarm)
            g_alarm.reset();
    }
    return 0;
}

void alarm_cancel() {
    std::shared_ptr<Alarm> alarm;
    {
        std::lock_guard<std::mutex> lock(g_alarm_mutex);
        alarm.swap(g_alarm);
    }
    if (!alarm) {
        std::fputs("No alarm to terminate.\n", stdout);
        return;
    }
    cancel(alarm);
}

} // extern "C"
