#include "host/plugins.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/sanitizers.h"
#include "host/session.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kormo {

namespace {

namespace fs = std::filesystem;

using InitializeFunc = int (*)(int argc, char** argv, const char* version, const char* build, int unused,
                               char16_t* skew_message, const char* text_dir, const char16_t* exec_path_wide,
                               const char* exec_path, int app_id, int spare,
                               const OzmHostFunctionEntry* table, int count, int language_key);
using TerminateFunc = void (*)();

constexpr std::size_t skew_buffer_size = 1024;

// Under the address sanitizer a stopped plug-in stays mapped, so that the leak check at exit still
// finds the blocks its module-lifetime objects hold and names its frames.
constexpr bool kUnloadStoppedPlugins = !BTK_ADDRESS_SANITIZER;

} // namespace

std::vector<PluginSpec> read_registration(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw RegistrationError(file + ": cannot open");
    }
    fs::path dir = fs::absolute(fs::path(file)).parent_path();
    auto resolve = [&](const std::string& p) { return fs::path(p).is_absolute() ? p : (dir / p).string(); };
    std::vector<PluginSpec> specs;
    PluginSpec spec;
    bool open = false;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::istringstream line(raw);
        std::string key, value;
        if (!(line >> key) || key[0] == '#') {
            continue;
        }
        std::getline(line >> std::ws, value);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.pop_back();
        }
        auto bad = [&](const std::string& what) {
            throw RegistrationError(file + ":" + std::to_string(number) + ": " + what);
        };
        if (key == "end") {
            if (!open || spec.exec_file.empty()) {
                bad("\"end\" closes a block that names its exec_file");
            }
            if (spec.name.empty()) {
                spec.name = fs::path(spec.exec_file).stem().string();
            }
            specs.push_back(spec);
            spec = {};
            open = false;
            continue;
        }
        if (value.empty()) {
            bad("\"" + key + "\" needs a value");
        }
        open = true;
        if (key == "name") {
            spec.name = value;
        } else if (key == "exec_file") {
            spec.exec_file = resolve(value);
        } else if (key == "text_dir") {
            spec.text_dir = resolve(value);
        } else {
            bad("unknown key \"" + key + "\"");
        }
    }
    if (open) {
        throw RegistrationError(file + ": the last block has no \"end\"");
    }
    return specs;
}

bool start_plugin(Session& s, const PluginSpec& spec) {
    Plugin p;
    p.path = fs::absolute(spec.exec_file).string();
    p.name = spec.name.empty() ? fs::path(p.path).stem().string() : spec.name;
    p.text_dir = spec.text_dir.empty() ? fs::path(p.path).parent_path().string() : spec.text_dir;
    p.app_id = static_cast<int>(s.plugins.size()) + 1;
    p.handle = dlopen(p.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!p.handle) {
        std::cerr << "kormo: cannot load the plug-in " << p.path << ": " << dlerror() << "\n";
        p.start_status = OZM_TK_CANT_OPEN;
        s.plugins.push_back(p);
        return false;
    }
    auto init = reinterpret_cast<InitializeFunc>(dlsym(p.handle, "user_initialize_plus"));
    if (!init) {
        std::cerr << "kormo: the plug-in " << p.path << " has no user_initialize_plus\n";
        p.start_status = OZM_TK_E_NOT_FOUND;
        s.plugins.push_back(p);
        return false;
    }
    s.plugins.push_back(p);
    std::vector<char*> argv;
    for (std::string& word : s.argv) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::u16string skew(skew_buffer_size, u'\0');
    // The plug-in keeps these pointers for the whole session.
    auto keep = [&](const std::string& t) { return s.kept_texts.emplace_back(t).c_str(); };
    const char16_t* wide_path = s.kept_wide_texts.emplace_back(btk::u16::from_utf8(p.path)).c_str();
    int status =
        init(static_cast<int>(s.argv.size()), argv.data(), keep(s.settings.version), keep(s.settings.build),
             0, skew.data(), keep(p.text_dir), wide_path, keep(p.path), p.app_id, 0,
             s.function_table().data(), static_cast<int>(s.function_table().size()), s.settings.language_key);
    Plugin& started = *s.plugin(p.app_id);
    started.start_status = status;
    started.started = status == 0;
    if (status != 0) {
        started.skew_message = btk::u16::to_utf8(skew.c_str());
        std::cerr << "kormo: the plug-in " << started.name << " did not start: status " << status;
        if (!started.skew_message.empty()) {
            std::cerr << " (" << started.skew_message << ")";
        }
        std::cerr << "\n";
    }
    return started.started;
}

void stop_plugins(Session& s) {
    for (auto it = s.plugins.rbegin(); it != s.plugins.rend(); ++it) {
        if (it->started) {
            if (auto term = reinterpret_cast<TerminateFunc>(dlsym(it->handle, "user_terminate_plus"))) {
                term();
            }
            it->started = false;
            s.record("plugin", it->name + " terminated");
            if (kUnloadStoppedPlugins) {
                dlclose(it->handle);
            }
            it->handle = nullptr;
        }
    }
}

} // namespace kormo
