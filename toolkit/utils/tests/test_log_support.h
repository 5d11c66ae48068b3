// Reading what the test log and the printers wrote: a folder of its own for each test, a file's bytes
// and what a printer wrote into a temporary file.
#pragma once

#include <cstdio>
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

// What `print` (given an open file) wrote.
template <class Print> std::string printed(Print print) {
    FILE* file = std::tmpfile();
    print(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}
