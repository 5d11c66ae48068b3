// Reading what the test log wrote: a folder of its own for each test and the log's bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string fresh_log_folder(const char* name) {
    std::string folder = std::filesystem::current_path().string() + "/" + name + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return {};
    }
    setenv("OZMTOOL_LOG_DIR", folder.c_str(), 1);
    return folder;
}

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
