// Records the cursor images loaded while a scope lives, passing each load on to the image library.
#pragma once

#include "ui/graphics/base/images.h"

#include <string>
#include <vector>

// Swaps the image library's hook table for a copy whose cursor_load notes the name and then calls
// the saved one; destruction puts the saved table back. The hook finds its recorder through the
// static current, so only one may live at a time. Without a table to copy, nothing is recorded.
class CursorLoads {
public:
    CursorLoads() : saved_(_ui_image_get_hooks()) {
        if (saved_ == nullptr) {
            return;
        }
        hooks_ = *saved_;
        hooks_.cursor_load = [](const char* name, int search_id) {
            loaded().emplace_back(name != nullptr ? name : "");
            return current->saved_->cursor_load(name, search_id);
        };
        current = this;
        loaded().clear();
        _ui_image_set_hooks(&hooks_);
    }
    ~CursorLoads() {
        if (saved_ != nullptr) {
            _ui_image_set_hooks(saved_);
        }
        current = nullptr;
    }
    CursorLoads(const CursorLoads&) = delete;
    CursorLoads& operator=(const CursorLoads&) = delete;
    static std::vector<std::string>& loaded() {
        static std::vector<std::string> names;
        return names;
    }

private:
    static inline CursorLoads* current = nullptr;
    const ui_image_hooks* saved_;
    ui_image_hooks hooks_{};
};
