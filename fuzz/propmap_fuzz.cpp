// Property maps: the tagged text form read into a map, written out and read again, typed values
// set from text, a query by example with a second map as the pattern, and the file form loaded.
// The input is the map's text, a NUL and the pattern's text.
#include "basictk/baselib/streamsrc/propmap.h"
#include "fuzz/support.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, second] = fuzz::split_at_nul(data, size);

    btkPropertyMap map;
    map.Deserialize(text.c_str(), btkPropertyMap::kFileOpen, btkPropertyMap::kFileClose);
    std::string written;
    map.Serialize(&written, btkPropertyMap::kFileOpen, btkPropertyMap::kFileClose);
    btkPropertyMap again;
    again.Deserialize(written.c_str(), btkPropertyMap::kFileOpen, btkPropertyMap::kFileClose);
    map.Deserialize(text.c_str(), '(', ')');

    btkPropertyMap pattern;
    pattern.Deserialize(second.c_str(), btkPropertyMap::kFileOpen, btkPropertyMap::kFileClose);
    pattern.SetFromText(second.c_str(), text.c_str());
    map.SetFromText("kind", second.c_str());
    int32_t status = 0;
    if (btkPropertyMap* found = map.Select(&pattern, &status)) {
        found->AddRef();
        found->Release();
    }

    btkPropertyMap loaded;
    loaded.LoadFromFile(fuzz::write_scratch("fz.map", data, size).c_str());
    return 0;
}
