// Records the image library's loads and destroys while a scope lives, passing each call on.
#pragma once

#include "ui/graphics/base/images.h"

#include <string>
#include <vector>

class ImageCalls {
public:
    ImageCalls() : saved_(_ui_image_get_hooks()) {
        hooks_ = *saved_;
        hooks_.load = [](const char* name, int search_id) {
            log().push_back("image " + std::string(name));
            return current->saved_->load(name, search_id);
        };
        hooks_.cursor_load = [](const char* name, int search_id) {
            log().push_back("cursor " + std::string(name));
            return current->saved_->cursor_load(name, search_id);
        };
        hooks_.destroy_by_name = [](const char* name) {
            log().push_back("destroy " + std::string(name));
            return current->saved_->destroy_by_name(name);
        };
        current = this;
        log().clear();
        _ui_image_set_hooks(&hooks_);
    }
    ~ImageCalls() {
        _ui_image_set_hooks(saved_);
        current = nullptr;
    }
    ImageCalls(const ImageCalls&) = delete;
    ImageCalls& operator=(const ImageCalls&) = delete;
    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }
    // The calls so far for the images whose names start with the prefix, and forgets them all.
    static std::vector<std::string> of(const std::string& prefix) {
        std::vector<std::string> mine;
        for (const std::string& call : log()) {
            if (call.find(" " + prefix) != std::string::npos) {
                mine.push_back(call);
            }
        }
        log().clear();
        return mine;
    }

private:
    static inline ImageCalls* current = nullptr;
    const ui_image_hooks* saved_;
    ui_image_hooks hooks_{};
};
