// For the tests of classes that show images and cursors: while an ImageDrops lives, the watched images
// whose native objects are dropped are noted by name; each drop still goes on to the image table.
#pragma once

#include "ui/graphics/base/images.h"

#include <set>
#include <string>
#include <utility>

class ImageDrops {
public:
    explicit ImageDrops(std::set<std::string> watched) {
        Watched() = std::move(watched);
        Dropped().clear();
        Table() = _ui_image_get_hooks();
        if (Table() != nullptr) {
            hooks_ = *Table();
            hooks_.destroy_by_name = Record;
            _ui_image_set_hooks(&hooks_);
        }
    }
    ~ImageDrops() {
        if (Table() != nullptr) {
            _ui_image_set_hooks(Table());
        }
    }
    ImageDrops(const ImageDrops&) = delete;
    ImageDrops& operator=(const ImageDrops&) = delete;

    bool installed() const { return Table() != nullptr; }
    // The watched names dropped since the last call.
    std::set<std::string> take() { return std::exchange(Dropped(), {}); }

private:
    static const ui_image_hooks*& Table() {
        static const ui_image_hooks* table = nullptr;
        return table;
    }
    static std::set<std::string>& Watched() {
        static std::set<std::string> watched;
        return watched;
    }
    static std::set<std::string>& Dropped() {
        static std::set<std::string> dropped;
        return dropped;
    }
    static int Record(const char* name) {
        if (Watched().count(name) != 0) {
            Dropped().insert(name);
        }
        return Table()->destroy_by_name(name);
    }

    ui_image_hooks hooks_{};
};
