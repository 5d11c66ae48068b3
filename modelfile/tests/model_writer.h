// A small writer of model files for tests: header, banner, a table of
// contents (the structure form up to version 1250, else the line form) and raw chapters, with offsets and sums worked out here rather
// than by the reader under test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace modelfile_test {

inline void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Chapter {
    std::string tag;
    std::string bytes;
    // The entry's format word: raw, plain data unless a test says otherwise.
    int32_t format = 0x11;
    // The entry's version: the file's unless a test says otherwise.
    int32_t version = 1883;
    // Structures the entry counts; only entry lines of table version 1 carry it.
    int32_t struct_count = 1;
    // The entry's plain length; -1: the chapter's length.
    int32_t datlen = -1;
};

// The two running sums over the bytes, written out independently of the library.
inline void sums(const std::string& bytes, int32_t* check1, int32_t* check2) {
    uint32_t a = 0;
    uint32_t b = 0;
    for (const unsigned char c : bytes) {
        a = (a + c) % 65536;
        b = (b + a) % 65536;
    }
    *check1 = int32_t(a);
    *check2 = int32_t(b);
}

struct ModelFile {
    std::string first_line = "#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab";
    std::vector<std::string> header_lines = {"#- PROD Ozm", "#-END_OF_UGC_HEADER"};
    std::string banner = "#Ozm/ENGINEER Release 9.0";
    std::vector<Chapter> chapters;
    int32_t slots = 4;
    // 2: entry lines with the plain length; 1: with the structure count (and the format in decimal).
    int32_t toc_version = 2;
    // Files before version 960 count chapter offsets from the file's start, not from the banner.
    bool absolute_offsets = false;
    // Entries whose sums are spoiled on purpose, by index.
    std::vector<size_t> spoiled;

    std::string header() const {
        std::string text = first_line + "\n";
        for (const std::string& line : header_lines) {
            text += line + "\n";
        }
        return text;
    }

    // Fixed-width entry lines: each is exactly `width` bytes with its "\n".
    static constexpr int32_t width = 80;

    static std::string slot(const std::string& text) {
        std::string line = text;
        line.resize(width - 1, ' ');
        return line + "\n";
    }

    // The file version the first line gives.
    int32_t file_version() const {
        char kind[32] = {};
        int32_t version = 0;
        return std::sscanf(first_line.c_str(), "#UGC:%*d %31s %d", kind, &version) == 2 ? version : 0;
    }

    // Files up to version 1250 hold the structure form: "@Toc ", the
    // structure's record line and 128 strings of 80 characters, each after its
    // level id; "#" marks an empty one. Entry lines of the first format.
    std::string structure_text() const {
        const std::string head = header();
        constexpr int kStrings = 128;
        const auto block = [](const std::vector<std::string>& strings) {
            std::string text = "@Toc 1\n0 1\n";
            for (int n = 1; n <= kStrings; ++n) {
                std::string s = size_t(n) <= strings.size() ? strings[size_t(n) - 1] : "#";
                s.resize(80, ' ');
                text += "2 " + std::to_string(n) + " " + s + "\n";
            }
            return text;
        };
        size_t at = banner.size() + 1 + block({}).size() + (absolute_offsets ? head.size() : 0);
        std::vector<std::string> lines;
        for (const Chapter& c : chapters) {
            int32_t c1 = 0;
            int32_t c2 = 0;
            sums(c.bytes, &c1, &c2);
            char line[128];
            std::snprintf(line, sizeof line, "%s %x %x %d %d %d %d %04x %04x", c.tag.c_str(), unsigned(at),
                          unsigned(c.bytes.size()), c.struct_count, c.version, c.format, -1, unsigned(c1),
                          unsigned(c2));
            lines.push_back(line);
            at += c.bytes.size();
        }
        std::string out = head + banner + "\n" + block(lines);
        for (const Chapter& chapter : chapters) {
            out += chapter.bytes;
        }
        return out + "#END_OF_UGC\n";
    }

    std::string text() const {
        if (file_version() > 0 && file_version() <= 1250) {
            return structure_text();
        }
        const std::string head = header();
        const std::string toc_header = "#UGC_TOC " + std::to_string(toc_version) + " " +
                                       std::to_string(slots) + " " + std::to_string(width) + " 17\n";
        // Offsets count from the start of the banner line.
        size_t at = banner.size() + 1 + toc_header.size() + size_t(slots) * width +
                    (absolute_offsets ? head.size() : 0);
        std::string entries;
        for (size_t i = 0; i < chapters.size(); ++i) {
            int32_t c1 = 0;
            int32_t c2 = 0;
            sums(chapters[i].bytes, &c1, &c2);
            for (const size_t bad : spoiled) {
                c1 += bad == i ? 1 : 0;
            }
            char line[128];
            if (toc_version == 1) {
                std::snprintf(line, sizeof line, "%s %x %x %d %d %d %d %04x %04x", chapters[i].tag.c_str(),
                              unsigned(at), unsigned(chapters[i].bytes.size()), chapters[i].struct_count,
                              chapters[i].version, chapters[i].format, -1, unsigned(c1), unsigned(c2));
            } else {
                const int32_t datlen =
                    chapters[i].datlen >= 0 ? chapters[i].datlen : int32_t(chapters[i].bytes.size());
                std::snprintf(line, sizeof line, "%s %x %x %x %d %x %d %x %x", chapters[i].tag.c_str(),
                              unsigned(at), unsigned(chapters[i].bytes.size()), unsigned(datlen),
                              chapters[i].version, unsigned(chapters[i].format), -1, unsigned(c1),
                              unsigned(c2));
            }
            entries += slot(line);
            at += chapters[i].bytes.size();
        }
        for (size_t i = chapters.size(); i < size_t(slots); ++i) {
            entries += slot("#");
        }
        std::string out = head + banner + "\n" + toc_header + entries;
        for (const Chapter& chapter : chapters) {
            out += chapter.bytes;
        }
        return out + "#END_OF_UGC\n";
    }
};

} // namespace modelfile_test
