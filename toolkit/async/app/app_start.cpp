#include "toolkit/async/app/app_start.h"

#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/background_run.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/lang/lang.h"
#include "coretools/signal_sets.h"
#include "pfa/name_find.h"
#include "platform/clock/clock.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/async_server.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using btk::u16::narrow;
using btk::u16::widen;

constexpr int kStartArgumentBytes = 256;
constexpr int kSyncStackSize = 12;
constexpr int kDefaultWaitSeconds = 200;
constexpr int kHelpKeyChars = 260;
constexpr int kHelpLineChars = 100;
constexpr int32_t kTypedStartVersion = 30000;
constexpr int kStartTypeOthers = 17;
constexpr int kStartTypeOurs = 18;
constexpr int kFallbackLocaleRow = 6;
constexpr char16_t kSep = u'/';

struct AppDirs {
    std::u16string app;
    std::u16string text;
    std::u16string menus;
    std::u16string help;
    std::u16string resource;
    std::u16string first_root;
    std::u16string text_root;
};
AppDirs dirs;

int connected = 0;
int app_comm_kind = 0;
int exit_requested = 0;
int start_word = 0;
char start_argument[kStartArgumentBytes];

struct SyncEntry {
    rpc_sync_fn function;
    void* argument;
};
SyncEntry sync_stack[kSyncStackSize];
int sync_top = -1;

std::vector<rpc_exit_callback>* exit_callbacks = nullptr;
bool fatal_handlers_enabled = false;
constexpr int kFatalSignals[] = {SIGFPE, SIGILL, SIGINT, SIGABRT, SIGSEGV, SIGTERM};
constexpr int kSavedHandlers = 10;
ctsu_handler_fn saved_handlers[kSavedHandlers];
volatile int caught_signal = -2;

std::string trimmed(const char* text) {
    std::string out = text;
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!out.empty() && blank(static_cast<unsigned char>(out.back()))) {
        out.pop_back();
    }
    size_t first = 0;
    while (first < out.size() && blank(static_cast<unsigned char>(out[first]))) {
        ++first;
    }
    return out.substr(first);
}

// "%NAME%" references of the environment; an unknown name stays as written.
std::u16string expanded(const std::u16string& text) {
    std::u16string out;
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find(u'%', at);
        const size_t close = open == std::u16string::npos ? open : text.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string name = narrow(text.substr(open + 1, close - open - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        out += value != nullptr ? widen(value) : text.substr(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

bool is_sep(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool directory_exists(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(narrow(path)), error);
}

std::u16string joined(const std::u16string& a, const char16_t* b) {
    return a + kSep + b;
}

// A word as the command-line splitter reads it back unchanged; empty when it holds both quotes.
bool quote_word(const std::string& word, std::string* out) {
    const bool has_double = word.find('"') != std::string::npos;
    const bool has_single = word.find('\'') != std::string::npos;
    if (has_double && has_single) {
        return false;
    }
    const char quote = has_double ? '\'' : '"';
    *out += quote;
    *out += word;
    *out += quote;
    return true;
}

// Starts a program with these argv words in the background, without a shell.
bool start_words(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) {
            line += ' ';
        }
        if (!quote_word(word, &line)) {
            return false;
        }
    }
    return background_command_run(line.c_str(), 0, 0) != 0;
}

// The words of a CAD command: its program path (which may hold blanks) is one word; further
// arguments after it follow the splitter's rules.
std::vector<std::string> command_words(const char* command) {
    std::error_code error;
    if (std::filesystem::exists(command, error)) {
        return {command};
    }
    return sys_split_words(command);
}

void flush_out() {
    std::fflush(stdout);
}

bool help_key_matches(const std::u16string& key, const std::u16string& name, bool* final) {
    if (btk::u16::compare_nocase(key, name) == 0) {
        *final = true;
        return true;
    }
    const size_t amp = name.find(u'&');
    return amp != std::u16string::npos && btk::u16::compare_nocase(key, name.substr(amp + 1)) == 0;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

void record_signal(int signal_number) {
    caught_signal = signal_number == 0 ? -1 : signal_number;
}

void run_exit_callbacks(int signal_number) {
    if (exit_callbacks == nullptr) {
        return;
    }
    for (auto at = exit_callbacks->rbegin(); at != exit_callbacks->rend(); ++at) {
        (*at)(signal_number);
    }
}

// "-rpc:host:program:directory:-1[:index]" while row 0 is in prod mode, else empty; the
// directory in double quotes when it holds a blank and `quoted` asks for the joined form.
std::string start_argument_text(bool quoted) {
    const rpc_table_entry* row = get_rpc_table_entry16(0);
    if (row == nullptr || !row->prod) {
        return {};
    }
    const std::string dir = narrow(dirs.app);
    std::string text = "-rpc:" + std::string(rpc_own_host_name()) + ":" + std::to_string(row->own_program) +
                       ":" + (quoted && dir.find(' ') != std::string::npos ? "\"" + dir + "\"" : dir) + ":-1";
    if (const int index = rpc_get_own_async_server_index(); index != 0) {
        text += ":" + std::to_string(index);
    }
    return text;
}

} // namespace

extern "C" int rpc_normalize_text_root(const char* text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    buffer[0] = 0;
    if (text == nullptr || *text == 0) {
        return 0;
    }
    const std::optional<std::u16string> wide = btk::u16::try_widen(trimmed(text));
    if (!wide) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string path = expanded(*wide);
    for (char16_t& c : path) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(narrow(path)), error);
    if (error) {
        return OZM_TK_INVALID_DIR;
    }
    std::u16string normal = widen(absolute.lexically_normal().string());
    while (normal.size() > 1 && is_sep(normal.back())) {
        normal.pop_back();
    }
    if (normal.size() > 5 && is_sep(normal[normal.size() - 5]) &&
        btk::u16::compare_nocase(std::u16string_view(normal).substr(normal.size() - 4), u"text") == 0) {
        normal.resize(normal.size() - 5);
    }
    const std::string out = narrow(normal);
    if (out.size() >= static_cast<size_t>(size)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return 0;
}

extern "C" int rpc_set_app_text_dirs(const char16_t* first_root, const char16_t* text_root, int mode) {
    dirs.first_root = btk::u16::view(first_root);
    dirs.text_root = btk::u16::view(text_root);
    if (mode == -2) {
        return 1;
    }
    const std::u16string& q = dirs.text_root;
    std::u16string language_dir;
    const auto try_row = [&](const lang_locale_entry* row) {
        if (language_dir.empty() && row != nullptr && row->name != nullptr && *row->name != 0) {
            const std::u16string candidate = q + u"/text/" + widen(row->name);
            if (directory_exists(candidate)) {
                language_dir = candidate;
            }
        }
    };
    try_row(lang_get_locale_entry(lang_get_language()));
    try_row(lang_get_locale_entry(kFallbackLocaleRow));
    if (!language_dir.empty()) {
        dirs.text = language_dir;
        dirs.menus = joined(language_dir, u"menus");
        dirs.help = joined(language_dir, u"fullhelp");
        dirs.resource = joined(language_dir, u"resource");
    } else {
        dirs.text = joined(q, u"text");
        dirs.menus = joined(joined(q, u"text"), u"menus");
        dirs.help = joined(q, u"fullhelp");
        dirs.resource = joined(joined(q, u"text"), u"resource");
    }
    app_text_path_add(1, dirs.text.c_str());
    app_text_path_add(2, dirs.menus.c_str());
    app_text_path_add(4, dirs.help.c_str());
    app_text_path_add(7, dirs.resource.c_str());
    return OzmUIResourcepathStore(dirs.resource.c_str()) == 0 ? 1 : 0;
}

extern "C" int rpc_set_resource_dir() {
    dirs.resource = joined(joined(dirs.text_root, u"text"), u"resource");
    app_text_path_add(7, dirs.resource.c_str());
    return OzmUIResourcepathStore(dirs.resource.c_str());
}

extern "C" int rpc_get_resource_dir(char16_t* buffer) {
    if (buffer == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (dirs.resource.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::memcpy(buffer, dirs.resource.c_str(), (dirs.resource.size() + 1) * sizeof(char16_t));
    return 0;
}

extern "C" const char16_t* rpc_get_app_dir() {
    return dirs.app.c_str();
}
extern "C" void rpc_set_app_dir(const char16_t* dir) {
    dirs.app = btk::u16::view(dir);
}
extern "C" const char16_t* rpc_get_text_dir() {
    return dirs.text.c_str();
}
extern "C" const char16_t* rpc_get_menus_dir() {
    return dirs.menus.c_str();
}
extern "C" const char16_t* rpc_get_help_dir() {
    return dirs.help.c_str();
}
extern "C" const char16_t* rpc_get_first_root() {
    return dirs.first_root.c_str();
}
extern "C" const char16_t* rpc_get_text_root() {
    return dirs.text_root.c_str();
}

extern "C" void rpc_set_connected(int value) {
    connected = value;
}
extern "C" int rpc_is_connected() {
    return connected;
}
extern "C" void rpc_set_app_comm_kind(int kind) {
    app_comm_kind = kind;
}
extern "C" int rpc_get_app_comm_kind() {
    return app_comm_kind;
}
extern "C" void rpc_set_exit_requested(int requested) {
    exit_requested = requested;
}

extern "C" int rpc_app_start_setup(const char16_t* text_root) {
    lang_determine_locale();
    char normal[kHelpKeyChars] = "";
    if (rpc_normalize_text_root(narrow(text_root).c_str(), normal, sizeof normal) != 0) {
        return 0;
    }
    dirs.app = widen(normal);
    rpc_register_start_coders();
    const int result = setup_serverside_rpc(0, service_table_of_callbacks(), kCallbackServiceCount,
                                            rpc_request_coder, rpc_reply_coder, ozm_cb_xdr_in, ozm_cb_xdr_out,
                                            rpc_max_request_size, rpc_max_reply_size, kCallbackArgumentBytes,
                                            kCallbackResultBytes, kProgramPlaceholder, -1, -1, 0);
    if (result != 1) {
        return 0;
    }
    rpc_set_prod_mode(0, 1);
    return 1;
}

extern "C" const char* rpc_make_start_argument() {
    start_argument[0] = 0;
    const std::string text = start_argument_text(true);
    if (text.size() < sizeof start_argument) {
        std::memcpy(start_argument, text.c_str(), text.size() + 1);
    }
    return start_argument;
}

extern "C" int OzmEngineerStart(const char* command, const char16_t* text_root) {
    if (tk_host_bound()) {
        return tk_host_OzmEngineerStart(command, text_root);
    }
    const int32_t trace = rpc_trace_level();
    start_word = 0;
    if (command == nullptr || !rpc_app_start_setup(text_root)) {
        return 0;
    }
    // The argument goes as one argv word, so its directory needs no quotes; it must fit the
    // buffer the joined form lives in.
    const std::string argument = start_argument_text(false);
    if (argument.empty() || std::strlen(rpc_make_start_argument()) == 0) {
        return 0;
    }
    if (trace & kRpcTraceCalls) {
        redir_printf("Foreign program : [OzmEngineerStart] (Running)\n");
        flush_out();
    }
    if (trace & kRpcTraceData) {
        redir_printf("Data...\n\texe path: '%s'\n\ttext path: '%s'\n", command, argument.c_str());
        redir_printf("Done displaying data\n");
        flush_out();
    }
    std::vector<std::string> words = command_words(command);
    words.push_back(argument);
    int result = 0;
    if (!words.empty() && start_words(words)) {
        result = wait_for_ozme(nullptr, 1);
    }
    if (trace & kRpcTraceCalls) {
        redir_printf("Foreign program : [OzmEngineerStart] (Done)\n");
        redir_printf("----------------------------------------------\n");
        flush_out();
    }
    return result;
}

extern "C" int rpc_start_cad_session_status(const char* command, const char16_t* text_root) {
    const int result = OzmEngineerStart(command, text_root) == 0 ? -1 : 0;
    int status = 0;
    rpc_init_status_get(&status);
    return status != 0 ? status : result;
}

extern "C" int rpc_start_cad_session_typed(const char* command, int start_type) {
    int started_by_us = 0;
    if (start_type == kStartTypeOthers) {
        started_by_us = 0;
    } else if (start_type == kStartTypeOurs) {
        started_by_us = 1;
    }
    rpc_trace_level();
    // The typed start goes on when its set-up fails.
    (void)rpc_app_start_setup(u".");
    const std::string argument = start_argument_text(false);
    frnpgm_set_version_number(kTypedStartVersion);
    if (std::getenv("DEBUG_QXT") != nullptr) {
        redir_printf("Start ozme w/ arg: '%s'\n", argument.c_str());
    } else if (command != nullptr) {
        std::vector<std::string> words = command_words(command);
        words.push_back(argument);
        start_words(words);
    }
    return wait_for_ozme(nullptr, started_by_us);
}

extern "C" int wait_for_ozme(void*, int started_by_us) {
    const char* setting = std::getenv("WAIT_FROZME");
    const int seconds = setting != nullptr && *setting != 0 ? std::atoi(setting) : kDefaultWaitSeconds;
    const int64_t start = plat::clock::wall_now().seconds;
    connected = 0;
    for (;;) {
        if (!started_by_us && !fake_session_request()) {
            return 0;
        }
        ozm_net_log_at(0, "wait_for_ozme", "going to call app_service_peer_call");
        if (comm_poll_and_serve(seconds, 0, seconds, 0) == 0) {
            return 0;
        }
        const char* release = nullptr;
        const char* build = nullptr;
        rpc_get_peer_release(&release, &build);
        if (release != nullptr && std::strcmp(release, "0") == 0) {
            return 0;
        }
        if (connected == 1) {
            return 1;
        }
        if (plat::clock::wall_now().seconds - start >= seconds) {
            ozm_net_log_at(0, "wait_for_ozme", "app_service_peer_call timed out");
            return 0;
        }
    }
}

extern "C" int rpc_start_server_exec(const char* exe, const char* data, const PeerChannelAddress* address) {
    if (exe == nullptr || address == nullptr) {
        return 0;
    }
    return start_words({exe, "-rpc:" + std::to_string(address->program) + ":" + (data != nullptr ? data : "")})
               ? 1
               : 0;
}

extern "C" int ozmdev_synchronized_exec(rpc_sync_fn function, void* argument, int32_t* status) {
    if (!rpc_client_mode_is_prod(0)) {
        function(argument);
        *status = 0;
        return 0;
    }
    if (sync_top + 1 >= kSyncStackSize) {
        redir_fprintf(stderr, "ozmdev_synchronized_exec: stack is too deep\n");
        return -1;
    }
    sync_stack[++sync_top] = {function, argument};
    const int answer = ozm_request_sync_exec(rpc_get_own_async_server_index());
    *status = rpc_get_last_call_status();
    const bool failed = answer == OZM_TK_COMM_ERROR;
    if (!failed && answer != 0) {
        return 0;
    }
    --sync_top;
    return failed ? -2 : -3;
}

extern "C" int exec_sync_function() {
    if (sync_top < 0) {
        redir_fprintf(stderr, "exec_sync_function: stack is empty\n");
        return 0;
    }
    const SyncEntry entry = sync_stack[sync_top--];
    return entry.function(entry.argument);
}

extern "C" rpc_help_reply* rpc_help_array_service(const char16_t* name) {
    static rpc_help_reply reply;
    freemem(reply.text);
    reply = {0, 0, 0, nullptr};
    const std::u16string wanted(btk::u16::view(name));
    std::string selected;
    if (FILE* list = ozm_fopen_search(u"hlpfiles.txt", 4, 0); list != nullptr) {
        char line[kHelpKeyChars + 1];
        while (std::fgets(line, sizeof line, list) != nullptr) {
            const std::vector<std::string> words = words_of(line);
            bool final = false;
            if (words.size() >= 2 && help_key_matches(widen(words[0]), wanted, &final)) {
                selected = words[1];
                if (final) {
                    break;
                }
            }
        }
        std::fclose(list);
    }
    if (selected.empty()) {
        return &reply;
    }
    FILE* file = std::fopen(selected.c_str(), "r");
    if (file == nullptr) {
        file = ozm_fopen_search(widen(selected).c_str(), 4, 0);
    }
    if (file == nullptr) {
        return &reply;
    }
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const int32_t size = static_cast<int32_t>(2 * (bytes > 0 ? bytes : 0) + 2);
    auto* text = static_cast<char16_t*>(getmem(static_cast<size_t>(size)));
    if (text == nullptr) {
        std::fclose(file);
        return &reply;
    }
    std::memset(text, 0, static_cast<size_t>(size));
    int32_t used = 0;
    int32_t lines = 0;
    char line[kHelpLineChars + 1];
    const int32_t units = size / 2 - 1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        const std::u16string wide = widen(line);
        const int32_t take = std::min<int32_t>(static_cast<int32_t>(wide.size()), units - used);
        std::memcpy(text + used, wide.data(), static_cast<size_t>(take) * sizeof(char16_t));
        used += take;
        ++lines;
    }
    std::fclose(file);
    reply = {1, size, lines, text};
    return &reply;
}

extern "C" int rpc_exit_callback_add(rpc_exit_callback function) {
    if (function == nullptr) {
        return 0;
    }
    if (exit_callbacks == nullptr) {
        exit_callbacks = new std::vector<rpc_exit_callback>();
    }
    exit_callbacks->push_back(function);
    return 1;
}

extern "C" void rpc_install_fatal_signal_handlers(void (*handler)(int)) {
    int at = 0;
    for (int number : kFatalSignals) {
        saved_handlers[at++] = btk_signal(number, handler);
    }
    fatal_handlers_enabled = true;
}

extern "C" void rpc_restore_fatal_signal_handlers() {
    int at = 0;
    for (int number : kFatalSignals) {
        btk_signal(number, saved_handlers[at++]);
    }
}

extern "C" void rpc_disable_fatal_signal_handlers() {
    if (fatal_handlers_enabled) {
        rpc_restore_fatal_signal_handlers();
        fatal_handlers_enabled = false;
    }
}

extern "C" void rpc_fatal_signal_exit(int signal_number) {
    for (int number : kFatalSignals) {
        btk_signal(number, SIG_DFL);
    }
    run_exit_callbacks(signal_number);
    std::_Exit(signal_number == SIGILL || signal_number == SIGSEGV ? 4 : 128 + signal_number);
}

extern "C" void rpc_signal_catch_install(int signal_number) {
    btk_signal(signal_number, record_signal);
}

extern "C" int rpc_signal_caught() {
    return caught_signal;
}

extern "C" void rpc_signal_catch_reset() {
    caught_signal = -2;
}

extern "C" void rpc_wait_session_end() {
    while (!comm_stack_is_empty()) {
        comm_poll_and_serve(20, 0, 200000, 0);
        if (exit_requested) {
            run_exit_callbacks(0);
            std::exit(0);
        }
    }
}

extern "C" void rpc_reset_comm_and_exit() {
    rpc_comm_reset(0);
}
