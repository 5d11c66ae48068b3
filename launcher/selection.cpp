#include "launcher/selection.h"

#include "launcher/connect_show.h"
#include "launcher/initialize.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"

bool rvnReadPhaFile(const std::string& path, EzPropSet& properties) {
    std::vector<std::string> lines;
    if (!rvn::sys::read_lines(path, lines)) {
        return false;
    }
    for (std::string line : lines) {
        if (rvn::sys::match_pattern(line, "display_url*=*")) {
            if (size_t blank = line.find(' '); blank != std::string::npos) {
                line.erase(blank, 1);
            }
            if (rvn::sys::match_pattern(line, "display_url= *")) {
                line.erase(line.find(' '), 1);
            }
        }
        std::string key = rvn::sys::token(line, 0, "=");
        size_t key_pos = line.find(key);
        size_t value_pos = key_pos == std::string::npos ? line.size() : key_pos + key.size() + 1;
        properties.SetText(key, value_pos < line.size() ? line.substr(value_pos) : std::string());
    }
    return true;
}

void rvnPreLaunchUlmarvconf(EzPropSet& properties, ACF_File* selected, int& launch_app) {
    int pha_mode = -1;
    properties.GetInt("pha_mode", pha_mode);
    rvnLog("rvnPreLaunchUlmarvconf pha_mode = [", pha_mode, "]");
    if (properties.Find("pha_mode") >= 0 && pha_mode == 0) {
        launch_app = 1;
    } else if (selected != nullptr) {
        rvnLog("rvnPreLaunchUlmarvconf pha_file = [", properties.Get("pha_file"), "]");
        rvnInitialize();
        launch_app = 0;
    }
    rvnLog("rvnPreLaunchUlmarvconf set launch_app to [", launch_app, "]");
}

void rvnPreLaunchApp(EzPropSet& properties, ACF_File* selected, int& launch_app) {
    std::string type = properties.Get("ApplType");
    rvnLog("rvnPreLaunchApp for ApplType: ", type);
    if (type == "ozme") {
        int connect = 0;
        if (properties.GetInt("OzmeConnect", connect) >= 0 && connect == 1) {
            const std::string& url = properties.Get("url");
            const std::string& object = properties.Get("Obj");
            const std::string& load_point = properties.Get("Lp");
            bool object_exists = rvn::sys::is_file(object);
            if ((object_exists || !url.empty()) &&
                rvnConnectAndShow(object_exists ? object : url, load_point, object_exists ? 0 : 1) != 0) {
                launch_app = 0;
            }
        }
    } else if (type == "ulmarvconf") {
        rvnPreLaunchUlmarvconf(properties, selected, launch_app);
    }
    rvnLog("rvnPreLaunchApp set launch_app to [", launch_app, "]");
}

void rvnSelectStartFile(rvnLaunch& l) {
    if (rvn::sys::is_file(l.pha_file) && rvnReadPhaFile(l.pha_file, l.pha_properties)) {
        std::string pha_type = l.pha_properties.Get("pha_type");
        if (pha_type == "ozme.pha" && l.application_type != "ozme") {
            rvnLog("Ignoring pha_type=ozme.pha b/c ApplType is not ozme.");
            if (l.url.empty()) {
                l.url = l.pha_properties.Get("display_url");
                rvnLog("set url from pha file to: ", l.url);
            }
        } else if (!pha_type.empty() && rvn::sys::match_pattern(pha_type, "*.*")) {
            l.pha_mode = 1;
            l.launch_properties.Merge(l.pha_properties);
            std::string new_type = rvn::sys::token(pha_type, 0, ".");
            rvnLog("Reset ApplType b/c a pha file specified its own value");
            rvnLog("Old ApplType = [", l.application_type, "] New ApplType = [", new_type, "]");
            l.application_type = rvn::sys::to_lower(new_type);
            if (l.application_type == "ozme" && l.url.empty()) {
                l.url = l.pha_properties.Get("display_url");
                rvnLog("set url from pha file to: ", l.url);
            }
        }
    }
    l.launch_properties.SetInt("pha_mode", l.pha_mode);

    bool named = !l.start_file.empty();
    if (named) {
        ACF_File named_file(l.start_file, l.load_point.c_str());
        if (!named_file.application_type.empty()) {
            std::string type = rvn::sys::to_lower(named_file.application_type);
            rvnLog("Reset ApplType b/c a psf file was used on the cmd line");
            rvnLog("Old ApplType = [", l.application_type, "] New ApplType = [", type, "]");
            l.application_type = type;
        }
    }

    for (const std::string& name : rvn::sys::list_dir(l.bin_dir, "*.psf")) {
        auto record = std::make_unique<ACF_File>(rvn::sys::join(l.bin_dir, name), l.load_point.c_str());
        if (rvn::sys::to_lower(record->application_type) == l.application_type) {
            l.list.push_back(std::move(record));
        }
    }
    l.launch_properties.SetInt("OzmeConnect", !named || l.list.empty() ? 1 : 0);

    if (l.pha_mode == 1 && !named) {
        std::string wanted = rvn::sys::to_lower(l.pha_properties.Get("psf_filename"));
        if (!wanted.empty()) {
            for (auto& record : l.list) {
                std::string name = rvn::sys::to_lower(rvn::sys::file_name_of(record->file));
                if (name == wanted || rvn::sys::token(name, 0, ".") == wanted) {
                    l.start_file = record->file;
                    l.selected = record.get();
                    rvnLog(".pha psf_filename was found: set Acf to ", record->file);
                    break;
                }
            }
        }
    }
    if (l.selected == nullptr && l.list.size() == 1 && !named) {
        l.selected = l.list.front().get();
        l.start_file = rvn::sys::file_name_of(l.selected->file);
    }
    if (l.selected == nullptr && !l.start_file.empty()) {
        std::string wanted_name = rvn::sys::file_name_of(l.start_file);
        for (auto& record : l.list) {
            std::string name = rvn::sys::file_name_of(record->file);
            if (name == wanted_name || l.start_file == name ||
                rvn::sys::to_upper(l.start_file) == rvn::sys::to_upper(record->file)) {
                l.selected = record.get();
                break;
            }
        }
        if (l.selected != nullptr) {
            rvnLog("We have an Acfptr to call");
        } else {
            rvnLog("A psf file was specified (", l.start_file,
                   "), but it wasn't found in the bin directory (", l.bin_dir, ")");
            rvnLog("An attemp will be made to launch the GUI!!");
        }
    }
}
