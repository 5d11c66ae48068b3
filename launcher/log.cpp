#include "launcher/log.h"

#include "coretools/build_code.h"
#include "launcher/internal/sysdeps.h"
#include "platform/paths/paths.h"

#include <cstdio>

namespace {

struct SinkState {
    bool first_call = true;
    bool logging = false;
    bool echo = false;
    std::string path;
};

SinkState& sink() {
    static SinkState state;
    return state;
}

// Where the log goes when no RVN_LOG names a usable place.
std::string default_log_path() {
    return rvn::sys::join(plat::temp_dir(), "runvaner.log");
}

void decide(SinkState& s) {
    s.path = default_log_path();
    std::string value;
    if (rvn::sys::get_env("RVN_LOG", value)) {
        std::string parent = rvn::sys::parent_of(value);
        if (!value.empty() &&
            (parent.empty() || rvn::sys::exists(parent) || rvn::sys::create_directories(parent))) {
            s.path = value;
        }
        s.logging = true;
    } else if (rvn::sys::has_env("RVN_DEBUG") || rvn::sys::has_env("APPL_STARTUP_LOG")) {
        s.logging = true;
    }
    if (rvn::sys::has_env("RVN_COUTHOOK")) {
        s.echo = true;
    }
    if (s.logging && rvn::sys::is_file(s.path) && !rvn::sys::remove_file(s.path)) {
        std::fprintf(stderr, " ERROR: Unable to initialize logfile: %s\n", s.path.c_str());
    }
    if (s.logging) {
        if (!rvn::sys::is_directory(s.path) && rvn::sys::append_to_file(s.path, "")) {
            std::fprintf(stdout, "Orbanel LogFile: %s\n", s.path.c_str());
        } else {
            s.logging = false;
            std::fprintf(stderr, " ERROR: Unable to write to: %s\n", s.path.c_str());
        }
    }
    s.first_call = false;
}

} // namespace

void rvnSetupLogFile(const char* text) {
    SinkState& s = sink();
    if (s.first_call) {
        decide(s);
    }
    if (s.echo) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (s.logging) {
        // A message that cannot be written is dropped; the next may succeed.
        (void)rvn::sys::append_to_file(s.path, text);
    }
}

void get_internal_version() {
    std::string b = "\n";
    b += " -------------------------------------------- \n";
    b += " |      Welcome to Ulmar Orbanel  | \n";
    b += " -------------------------------------------- \n";
    b += " Time: " + rvn::sys::format_now("%a %b %d %H:%M:%S %y") + "\n";
    std::string host;
    if (rvn::sys::host_name(host)) {
        std::string domain;
        if (rvn::sys::domain_name(domain)) {
            host += "." + domain;
        } else {
            b += " Could not get DomainName \n";
        }
        b += " Host: " + host + "\n";
    } else {
        b += " Could not get HostName \n";
    }
    std::string user;
    if (rvn::sys::user_name(user)) {
        b += " User: " + user + "\n";
    } else {
        b += " User: Could not get UserName \n";
    }
    b += " CurDir: " + rvn::sys::current_dir() + "\n";
    b += std::string(" RunVane build info: ") + __DATE__ + " " + __TIME__ + "\n";
    b += std::string(" get_internal_version(): ") + build_code_string() + "\n";
    b += " --------------------------------------------\n";
    b += "\n";
    rvnLogHandOver(b);
}
