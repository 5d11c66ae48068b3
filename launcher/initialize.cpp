#include "launcher/initialize.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "launcher/globals.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "launcher/ui_interface.h"
#include "msgcat/msg.h"

#include <cassert>
#include <clocale>

namespace {

bool init_pending = true;
bool saved_result = false;
bool lang_path_first = true;

// The buffers of the search components hold 260 wide characters.
const size_t kComponentLimit = 259;

std::string language_name() {
    return rvn::sys::session_language().name;
}

void set_locale_for(const std::string& language) {
    if (language == "chinese_tw") {
        std::setlocale(LC_ALL, "cht");
        std::setlocale(LC_NUMERIC, "C");
    } else if (language == "chinese_cn") {
        std::setlocale(LC_ALL, "chs");
        std::setlocale(LC_NUMERIC, "C");
    }
}

} // namespace

void rvnSetLanguage() {
    std::string name = language_name();
    set_locale_for(name.empty() ? "generic" : name);
}

void rvnLangPath(const std::string& name, const std::string& value) {
    if (lang_path_first) {
        rvn::sys::load_language_table();
        rvnSetLanguage();
        lang_path_first = false;
    }
    rvn::sys::Language language = rvn::sys::session_language();
    std::string path = value;
    if (rvn::sys::match_pattern(path, "*$LANG*")) {
        rvn::sys::replace(path, "$LANG", language.name, -1);
        if (language.code != 0) {
            std::string twin = value;
            rvn::sys::replace(twin, "$LANG", rvn::sys::language_name(0), -1);
            std::string twin_name = name + "_EN";
            if (twin_name.size() <= kComponentLimit && twin.size() <= kComponentLimit) {
                rvn::sys::search_component_set(twin_name, twin);
            }
        }
    }
    if (name.size() > kComponentLimit || path.size() > kComponentLimit) {
        rvnLog("ERROR: search component too long: ", name);
        return;
    }
    rvn::sys::search_component_set(name, path);
}

bool rvnFindCompiledResource(std::string& entry) {
    std::string candidate =
        rvn::sys::join(rvn::sys::join(rvnLoadPoint, "bin/zov/text/compiled_resource"), entry);
    if (!rvn::sys::exists(candidate)) {
        return false;
    }
    entry = candidate;
    return true;
}

bool rvnInitialize() {
    if (!init_pending) {
        rvnLog("rvnInitialize: just return saved result = ", saved_result ? 1 : 0);
        return saved_result;
    }
    init_pending = false;
    rvnLog("rvnInitialize: Set init_it to FALSE, and continue with func");
    std::string root;
    if (rvn::sys::get_env("RVN_ALT_ROOT", root)) {
        rvnLog("Using RVN_ALT_ROOT = ", root);
        rvnLoadPoint = root;
    } else {
        root = rvnLoadPoint;
    }
    std::string kept_directory;
    rvn::sys::get_env("OZM_DIRECTORY", kept_directory);
    rvn::sys::set_env("OZM_DIRECTORY", root);

    std::string ui_dir;
    std::string project_path;
    std::string project;
    bool project_set =
        rvn::sys::get_env("P_PROJECT_PATH", project_path) && rvn::sys::get_env("P_CURR_PROJ", project);
    std::string project_text = rvn::sys::join(rvn::sys::join(project_path, project), "apps/dsq/text");
    if (!rvn::sys::get_env("RVN_UI_DIRECTORY", ui_dir)) {
        std::vector<std::string> candidates = {root, rvn::sys::join(root, "apps/runvane")};
        std::string alternative;
        bool has_alternative = rvn::sys::get_env("ZAVUZIVU", alternative);
        if (has_alternative) {
            candidates.push_back(rvn::sys::join(alternative, "apps/runvane"));
        }
        bool found = false;
        for (size_t i = 0; i < candidates.size() && !found; ++i) {
            std::string file = rvn::sys::join(candidates[i], "text/resource/rvn_ui.res");
            if (i == 2) {
                rvnLog("look for res file: ", file);
            }
            if (rvn::sys::exists(file)) {
                rvnLog("Found rvn_ui.res at ", file);
                ui_dir = candidates[i];
                found = true;
            }
        }
        if (!found) {
            rvnLog("Failed to find rvn_ui.res");
            ui_dir = root;
        }
        rvn::sys::set_env("RVN_UI_DIRECTORY", ui_dir);
        rvnLog("set RVN_UI_DIRECTORY to: ", ui_dir);
        if (project_set) {
            std::string resource = rvn::sys::join(project_text, "resource");
            rvnLangPath("UI_USER_RESOURCE", resource);
            rvnLog("Set UI_USER_RESOURCE to PROJECT dir: ", "[", resource, "]");
        }
    }
    rvnLangPath("OZM_LANG_TEXT_DIR", rvn::sys::join(ui_dir, "text/$LANG"));
    rvnLangPath("OZM_TEXT_DIR", rvn::sys::join(ui_dir, "text/usascii"));
    if (project_set) {
        rvnLangPath("PROJ_LANG_TEXT_DIR", rvn::sys::join(project_text, "$LANG"));
        rvnLangPath("PROJ_TEXT_DIR", rvn::sys::join(project_text, "usascii"));
    }
    msg_init(u"rvnmsg.ndx");
    std::string style = "zovsetup.sdf";
    if (rvnFindCompiledResource(style)) {
        ui_global_modify(UI_GLOBAL_STYLE_FILE, style.c_str(), 0);
    }
    saved_result = uiInitialize(&rvnArgc, rvnArgv, "rvn_ui", "rvn_ui");
    rvnLog("rvnInitialize: uiInitialize result = ", saved_result ? 1 : 0);
    rvnSetLanguage();
    if (!kept_directory.empty()) {
        rvnLog("Restore OZM_DIRECTORY to ", kept_directory);
        rvn::sys::set_env("OZM_DIRECTORY", kept_directory);
    }
    return saved_result;
}

const char16_t* EzTranslateLookup(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                                  intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9, intptr_t a10) {
    thread_local char16_t buffer[1024];
    buffer[0] = 0;
    if (msg_get_fmt_text(buffer, 1024, id, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) == nullptr) {
        return nullptr;
    }
    size_t n = std::char_traits<char16_t>::length(buffer);
    if (n > 0 && buffer[n - 1] == 13) {
        buffer[n - 1] = 0;
    }
    return buffer;
}

const char16_t* EzTranslate(int32_t id, const char* default_text, intptr_t a1, intptr_t a2, intptr_t a3,
                            intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9,
                            intptr_t a10) {
    assert(default_text != nullptr && "def != NULL");
    thread_local std::u16string result;
    const char16_t* text = EzTranslateLookup(id, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    result = text != nullptr ? std::u16string(text) : btk::u16::widen_or_bytes(default_text);
    return result.c_str();
}
