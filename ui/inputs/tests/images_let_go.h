// Records the images let go by name while a scope lives, passing each release on to the image
// library: for the tests that a component lets go of what it loaded.
#pragma once

#include "ui/graphics/base/images.h"

#include <algorithm>
#include <string>
#include <vector>

class ImagesLetGo {
public:
    ImagesLetGo() : saved_(_ui_image_get_hooks()) {
        if (saved_ == nullptr) {
            return;
        }
        hooks_ = *saved_;
        hooks_.destroy_by_name = [](const char* name) {
            names().emplace_back(name != nullptr ? name : "");
            return current->saved_->destroy_by_name(name);
        };
        current = this;
        names().clear();
        _ui_image_set_hooks(&hooks_);
    }
    ~ImagesLetGo() {
        if (saved_ != nullptr) {
            _ui_image_set_hooks(saved_);
        }
        current = nullptr;
    }
    ImagesLetGo(const ImagesLetGo&) = delete;
    ImagesLetGo& operator=(const ImagesLetGo&) = delete;
    bool Holds(const std::string& name) const {
        return std::find(names().begin(), names().end(), name) != names().end();
    }

private:
    static std::vector<std::string>& names() {
        static std::vector<std::string> let_go;
        return let_go;
    }
    static inline ImagesLetGo* current = nullptr;
    const ui_image_hooks* saved_;
    ui_image_hooks hooks_{};
};
