// The dialog tests' fixture: the plug-in attached to kormo's in-process session with the
// installation's resources and message file, a scripted user, and the events a run recorded.
#pragma once

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/script.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace dialogs_test {

constexpr int app_id = 8;

// Keeps TVQ_USER_CONFIG_PATH as it was when made and puts it back when it goes.
class ConfigPathScope {
public:
    ConfigPathScope() {
        if (const char* value = std::getenv("TVQ_USER_CONFIG_PATH")) {
            saved_ = value;
        }
    }
    ~ConfigPathScope() {
        if (saved_) {
            setenv("TVQ_USER_CONFIG_PATH", saved_->c_str(), 1);
        } else {
            unsetenv("TVQ_USER_CONFIG_PATH");
        }
    }
    ConfigPathScope(const ConfigPathScope&) = delete;
    ConfigPathScope& operator=(const ConfigPathScope&) = delete;

private:
    std::optional<std::string> saved_;
};

class KormoDialogs : public ::testing::Test {
protected:
    // An installation's text folder for one language: the plug-in's texts with its resources beside them.
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        namespace fs = std::filesystem;
        const fs::path source = fs::path(PLUGIN_ENTRY_DIR) / "text";
        const fs::path language = install_dir() / "text" / "usascii";
        fs::remove_all(install_dir());
        fs::create_directories(language);
        for (const auto& file : fs::directory_iterator(source / "usascii")) {
            fs::create_symlink(file.path(), language / file.path().filename());
        }
        fs::create_directory_symlink(source / "resource", language / "resource");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(install_dir()); }
    static const std::filesystem::path& install_dir() {
        static const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                                 ("tvq_dialogs_" + std::to_string(std::random_device{}()));
        return dir;
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        static const std::string text_dir = install_dir().string();
        ASSERT_EQ(set_app_context(app_id, text_dir.c_str()), 0);
        btk::u16::copy(g_szMsgFile, 260, u"tvq100_msg.txt");
        btk::u16::copy(g_szMsgPrefix, 260, u"tvq100_MSG_");
        g_Options = SOptions();
        first_event = kormo::session().events().size();
    }
    void TearDown() override {
        // The dialog texts a test loaded are the host's array: given back while the host still answers.
        if (g_GuiLanguage.mList != nullptr) {
            OzmArrayFree(&g_GuiLanguage.mList);
            g_GuiLanguage.mList = nullptr;
            g_GuiLanguage.mSize = 0;
        }
        tvq::detach_from_host();
    }

    static void play(const std::string& script) {
        kormo::session().script = kormo::Script::parse(script, "dialogs.script");
    }
    // Whether an event recorded since SetUp holds every one of the texts.
    bool recorded(std::initializer_list<const char*> texts) const {
        const auto& events = kormo::session().events();
        for (std::size_t i = first_event; i < events.size(); ++i) {
            bool all = true;
            for (const char* t : texts) {
                all = all && events[i].find(t) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }

    std::size_t first_event = 0;
};

} // namespace dialogs_test
