// A fresh folder under the test's working folder, with small files made in it and objects for them.
#pragma once

#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace plugin_runtime_test {

class ScratchFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::current_path() / "scratch";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    void make(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    pfa* object(const std::string& name) const { return pfa_new_file_from_name((dir_ / name).c_str()); }

    std::filesystem::path dir_;
};

} // namespace plugin_runtime_test
