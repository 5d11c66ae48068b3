#include "modelfile/format/ug_file_cache.h"

#include <map>
#include <mutex>
#include <string>

struct ug_file_cache {
    std::mutex lock;
    std::map<std::u16string, std::string> answers;
};

ug_file_cache* ug_file_cache_new() {
    return new ug_file_cache;
}

const char* ug_file_cache_find(ug_file_cache* cache, const char16_t* path) {
    if (cache == nullptr || path == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(cache->lock);
    const auto it = cache->answers.find(path);
    return it == cache->answers.end() ? nullptr : it->second.c_str();
}

void ug_file_cache_add(ug_file_cache* cache, const char16_t* path, const char* answer) {
    if (cache == nullptr || path == nullptr || answer == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(cache->lock);
    cache->answers[path] = answer;
}

int32_t string_to_author(const char16_t* author) {
    // The author table comes with the model format's reader; until then no
    // name is known.
    (void)author;
    return -1;
}
