// Logging configuration files: any bytes loaded as a logging file, every key it set dumped back in
// file syntax and read through the typed getters, and the directives' tables listed.
#include "basictk/baselib/streamsrc/logging_config.h"
#include "fuzz/support.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    btkLogFileConfig config;
    config.Load(fuzz::write_scratch("fz_logging.cfg", data, size).c_str());
    std::vector<std::string> keys;
    btkProperties::Iter* iter = config.NewIterator();
    while (iter->Next()) {
        keys.emplace_back(iter->Field()->name.c_str());
    }
    delete iter;
    for (const std::string& key : keys) {
        btkString dumped;
        config.DumpKey(key.c_str(), &dumped);
        std::string text;
        config.GetText(key.c_str(), &text);
        int32_t number = 0;
        config.GetInt(key.c_str(), &number);
        bool flag = false;
        config.GetBool(key.c_str(), &flag);
        config.HoldsTyped(key.c_str());
    }
    for (const char* directive : {"enable", "disable", "tie", "untie"}) {
        config.Entries(directive);
    }
    return 0;
}
