#include "coretools/build_code.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"
#include "platform/module/module.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const char* const kBuildCode = "M-01-00";
const char* const kDateCode = "2019292";
const char* const kReleaseNumber = "35.0";
const char* const kProductTitle = "Ulmar Toolkit";

constexpr int32_t kReleaseRows = 35;
constexpr int32_t kBuildRows = 302;
constexpr int32_t kBuildRowsNamed = 120;
constexpr int32_t kLastBuildCode = -100000;

struct ReleaseRow {
    const char* internal_name;
    const char* external_name;
};

constexpr ReleaseRow kReleaseNames[kReleaseRows] = {
    {"Illegal Internal Version", "Illegal External Version"},
    {"1", "1"},
    {"2", "2"},
    {"3", "3"},
    {"4", "4"},
    {"5", "5"},
    {"6", "6"},
    {"7", "7"},
    {"8", "8"},
    {"9", "9"},
    {"10", "10"},
    {"11", "11"},
    {"12", "12"},
    {"13", "13"},
    {"14", "14"},
    {"15", "15"},
    {"16", "16"},
    {"17", "17"},
    {"18", "18"},
    {"19", "19"},
    {"20", "20"},
    {"21", "Kormo 2000"},
    {"Illegal Internal Version", "Illegal External Version"},
    {"23", "Kormo 2000 R2"},
    {"24", "Kormo 2001"},
    {"25", "Kormo Atlas"},
    {"26", "Kormo Atlas 2"},
    {"27", "Kormo Atlas 3"},
    {"28", "Kormo Atlas 4"},
    {"29", "Kormo Atlas 5"},
    {"30", "Kormo Vane 1"},
    {"31", "Kormo Vane 2"},
    {"32", "Kormo Vane 3"},
    {"33", "Kormo Vane 4"},
    {"34", "Kormo Vane 5"},
};

struct BuildRow {
    char name[16];
    int32_t datecode;
};

// Weekly builds going back from this build's date code, the newest with
// maintenance-build names, the old ones unreleased; the last row ends the walk.
const std::array<BuildRow, kBuildRows>& build_rows() {
    static const std::array<BuildRow, kBuildRows> rows = [] {
        std::array<BuildRow, kBuildRows> r{};
        int32_t year = 2019;
        int32_t week = 29;
        for (int32_t i = 0; i < kBuildRows - 1; ++i) {
            if (i < kBuildRowsNamed) {
                std::snprintf(r[i].name, sizeof r[i].name, "M%03d", kBuildRowsNamed - i);
            } else {
                std::snprintf(r[i].name, sizeof r[i].name, "Unreleased");
            }
            r[i].datecode = year * 1000 + week * 10;
            if (--week == 0) {
                week = 52;
                --year;
            }
        }
        std::snprintf(r[kBuildRows - 1].name, sizeof r[kBuildRows - 1].name, "Unreleased");
        r[kBuildRows - 1].datecode = kLastBuildCode;
        return r;
    }();
    return rows;
}

std::string narrow_name(const char16_t* name) {
    std::string out;
    if (name == nullptr) {
        return out;
    }
    size_t length = 0;
    while (name[length] != 0) {
        ++length;
    }
    out.resize(length * 3 + 1);
    if (ct_wcs_to_mbs(out.data(), name) == nullptr) {
        return std::string();
    }
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The number of the last system error, or "[unidentified]" when there is none.
std::string os_error_text(int error) {
    return error != 0 ? std::to_string(error) : std::string("[unidentified]");
}

void report_symbol_failure(int error, const char* symbol, const char16_t* library) {
    dbg_order_msg("dll_get_func_ptr_msgq", "OS error %s while getting ptr to '%s' in '%s'",
                  os_error_text(error).c_str(), symbol != nullptr ? symbol : "",
                  narrow_name(library).c_str());
}

int symbol_lookup(void* handle, const char* symbol, void** pointer, int* error) {
    *pointer = nullptr;
    if (handle == nullptr || symbol == nullptr) {
        *error = EINVAL;
        return 0;
    }
    void* found = plat::module::symbol(handle, symbol);
    if (found == nullptr) {
        *error = ENOENT;
        return 0;
    }
    *pointer = found;
    return 1;
}

std::atomic<int32_t> mouse_animation{0};
std::atomic<int32_t> ui_option_b{1};
std::atomic<int32_t> ui_nesting{0};

} // namespace

extern "C" const char* build_code_string() {
    static char buffer[16];
    static const bool formatted = (std::snprintf(buffer, sizeof buffer, "%s", kBuildCode), true);
    (void)formatted;
    return buffer;
}

extern "C" char* datecode_normalize(const char* code, char* out) {
    std::strcpy(out, "INVALID");
    if (code == nullptr) {
        return out;
    }
    const long value = std::strtol(code, nullptr, 10);
    int digits = 0;
    for (long v = value; v > 0; v /= 10) {
        ++digits;
    }
    if (value <= 0 || digits < 4 || digits > 7) {
        return out;
    }
    long rest = value;
    int build = 0;
    if (digits == 5 || digits == 7) {
        build = static_cast<int>(rest % 10);
        rest /= 10;
    }
    long year = rest / 100;
    const long week = rest % 100;
    if (digits <= 5) {
        year += year < 85 ? 2000 : 1900;
    }
    if (year >= 1985 && year <= 2084 && week < 54) {
        std::snprintf(out, 8, "%04ld%02ld%1d", year, week, build);
    }
    return out;
}

extern "C" const char* datecode_string() {
    static char buffer[8];
    static const bool formatted = (datecode_normalize(kDateCode, buffer), true);
    (void)formatted;
    return buffer;
}

extern "C" const char* release_string() {
    static char buffer[32];
    static const bool formatted =
        (std::snprintf(buffer, sizeof buffer, "%-d%s",
                       static_cast<int>(std::strtod(kReleaseNumber, nullptr) * 10 + 0.5), datecode_string()),
         true);
    (void)formatted;
    return buffer;
}

extern "C" const char* app_name_get() {
    return "";
}

extern "C" const char* release_name_by_version(int32_t version) {
    if (version < 0 || version >= kReleaseRows) {
        return nullptr;
    }
    return kReleaseNames[version].external_name;
}

extern "C" const char* build_name_by_datecode(int32_t code) {
    const auto& rows = build_rows();
    for (const BuildRow& row : rows) {
        if (row.datecode < code) {
            return row.name;
        }
    }
    return rows.back().name;
}

extern "C" int dll_load(const char* path, void** handle) {
    *handle = nullptr;
    errno = 0;
    void* loaded = path != nullptr ? plat::module::open(path, plat::module::kNow) : nullptr;
    if (loaded != nullptr) {
        *handle = loaded;
        return 1;
    }
    // The loader keeps its reason in its own text and need not leave errno; a file
    // that cannot be read gives the number of that failure.
    int error = errno;
    if (path == nullptr) {
        error = EINVAL;
    } else if (error == 0 && std::strchr(path, '/') != nullptr && btk_access(path, kBtkAccessRead) != 0) {
        error = errno;
    }
    if (std::getenv("OZM_TK_DBG_DLL_LOAD") != nullptr) {
        ct_printf("%s: OS error %s while loading '%s'\n\n", kProductTitle, os_error_text(error).c_str(),
                  path != nullptr ? path : "");
    } else {
        dbg_order_msg("dll_load", "OS error %s while loading '%s'", os_error_text(error).c_str(),
                      path != nullptr ? path : "");
    }
    return 0;
}

extern "C" int dll_unload(void* handle, const char16_t* name) {
    if (handle != nullptr && plat::module::close(handle) == 0) {
        return 1;
    }
    dbg_order_msg("dll_unload", "OS error %s while unloading '%s'",
                  os_error_text(handle == nullptr ? EINVAL : 0).c_str(), narrow_name(name).c_str());
    return 0;
}

extern "C" int dll_get_func_ptr_msgq(void* handle, const char16_t* library, const char* symbol,
                                     void** pointer) {
    int error = 0;
    if (symbol_lookup(handle, symbol, pointer, &error)) {
        return 1;
    }
    report_symbol_failure(error, symbol, library);
    return 0;
}

extern "C" int dll_get_func_ptr(void* handle, const char16_t* library, const char* symbol, void** pointer) {
    static const bool loud = std::getenv("D_PDEV_DLLSYM_MSGS") != nullptr;
    int error = 0;
    if (symbol_lookup(handle, symbol, pointer, &error)) {
        return 1;
    }
    if (loud) {
        report_symbol_failure(error, symbol, library);
    }
    return 0;
}

extern "C" int32_t btk_dll_close(void* handle) {
    if (handle == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    return plat::module::close(handle) == 0 ? 0 : btk_status_from_last_error();
}

extern "C" void* btk_dll_symbol(void* handle, const char* name) {
    if (handle == nullptr || name == nullptr) {
        return nullptr;
    }
    return plat::module::symbol(handle, name);
}

extern "C" void btk_sleep_seconds(uint32_t seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

extern "C" int32_t mouse_animation_get() {
    return mouse_animation.load();
}
extern "C" int32_t mouse_animation_set(int32_t on) {
    return mouse_animation.exchange(on);
}
extern "C" int32_t ui_option_word(int32_t /*index*/) {
    return 0;
}
extern "C" int32_t ui_option_a_get() {
    return 1;
}
extern "C" int32_t ui_option_b_get() {
    return ui_option_b.load();
}
extern "C" int32_t ui_option_b_set(int32_t value) {
    return ui_option_b.exchange(value);
}
extern "C" int32_t current_platform_key() {
    return 29;
}
extern "C" const char* ui_setting_text(int32_t /*index*/) {
    return "";
}
extern "C" int32_t ui_nesting_get() {
    return ui_nesting.load();
}
extern "C" void ui_nesting_set(int32_t value) {
    ui_nesting.store(value);
}
extern "C" int32_t file_access_option_get() {
    return 1;
}
