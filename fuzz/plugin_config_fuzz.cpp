// The plug-in's configuration files: byte 0 picks the file (options, hole types, the main table
// format, a further table format, thread names); the rest is the file, read
// from the user configuration folder by the plug-in's own reader, inside a host that the plug-in is
// attached to as in its tests. The options file also goes through the configuration dialog's option
// page: its lines kept and written back, and the written file read again.
#include "fuzz/support.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/ui/component.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        const std::filesystem::path root = fuzz::scratch_dir() / "plugin";
        std::filesystem::create_directories(root / "install" / "text" / "usascii");
        std::filesystem::create_directories(root / "config" / "holechart_formats");
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        // The plug-in keeps the host's text folder as given, so it must outlive the session.
        static const std::string install = (root / "install").string();
        fake_host::attach("31", "2012130", install.c_str(), 6);
        setenv("TVQ_USER_CONFIG_PATH", (root / "config").c_str(), 1);
        g_Options = SOptions();
        g_Options.VersionTexts[5] = u"Tavolix";
        g_Options.VersionTexts[6] = u"10.0";
        g_Options.VersionTexts[2] = u"10.0.0.1";
        return true;
    }();
    (void)ready;
    if (size < 1) {
        return 0;
    }
    const uint8_t* file = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 5) {
    case 0: {
        fuzz::write_scratch("plugin/config/holechart_options.cfg", file, length);
        SOptions options;
        FileData::ReadDefOptions(options);
        CDlg_Cfg_Main_OzmUi page;
        FileData::ReadDefOptions(page.m_Options);
        page.FillOptionList();
        page.WriteOptions();
        FileData::ReadDefOptions(options);
        break;
    }
    case 1: {
        fuzz::write_scratch("plugin/config/holechart_types.cfg", file, length);
        int count = 0;
        FileData::ReadDefTypes(&count);
        break;
    }
    case 2: {
        fuzz::write_scratch("plugin/config/holechart_tables.cfg", file, length);
        STabColumnList format;
        FileData::ReadDefTable(u"holechart_tables.cfg", format);
        break;
    }
    case 3: {
        fuzz::write_scratch("plugin/config/holechart_formats/fz.txt", file, length);
        STabColumnList format;
        FileData::ReadDefTable(u"holechart_formats/fz.txt", format);
        break;
    }
    default: {
        fuzz::write_scratch("plugin/config/holechart_threadnames.cfg", file, length);
        CKRZ_TKUIComponent component;
        FileData::ReadThreadNames(component);
        break;
    }
    }
    return 0;
}
