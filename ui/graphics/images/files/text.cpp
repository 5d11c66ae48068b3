// The toolkit's own image text: property lines and hexadecimal data, run-length coded for palette
// depths and LZSS-compressed for deep ones.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

// A power of two, so `& (kWindow - 1)` wraps a position, and 12 bits of a reference can name every
// slot.
constexpr size_t kWindow = 4096;
// Decoder and encoder both write the first byte at this slot. References carry absolute slots, not
// distances, so a different start on one side would make every reference point at the wrong bytes.
constexpr size_t kWindowStart = 4080;
// Characters of a line beyond this count are ignored by the reader; the rest of the line is
// skipped, not taken as a new line.
constexpr size_t kLongestLine = 255;
// The decoder may produce up to 18 bytes from a two-byte reference, so a stream can never give more.
constexpr size_t kMostPerByte = 9;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The first word (one opening parenthesis in front dropped) and the value word of a line.
struct Words {
    std::string first;
    std::string value;
};

Words split(const char* line, size_t length) {
    Words words;
    size_t i = 0;
    while (i < length && is_blank(line[i])) {
        ++i;
    }
    if (i < length && line[i] == '(') {
        ++i;
    }
    const size_t first = i;
    while (i < length && !is_blank(line[i])) {
        ++i;
    }
    words.first.assign(line + first, i - first);
    while (i < length && is_blank(line[i])) {
        ++i;
    }
    const size_t value = i;
    while (i < length && !is_blank(line[i])) {
        ++i;
    }
    words.value.assign(line + value, i - value);
    return words;
}

// A decimal property value; the ")" closing the property line is not part of it.
bool decimal(const std::string& word, int64_t& out) {
    // Nine digits at most keep the value at or below 999,999,999, so the reader's later cast to
    // int32_t cannot overflow. A sign, a second ")" or an empty word fails, and out is then left
    // as it was.
    size_t end = word.size();
    if (end > 0 && word[end - 1] == ')') {
        --end;
    }
    if (end == 0 || end > 9) {
        return false;
    }
    int64_t value = 0;
    for (size_t i = 0; i < end; ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
        value = value * 10 + (word[i] - '0');
    }
    out = value;
    return true;
}

// Uppercase digits only: anything else counts as 0, so a lowercase text reads as wrong bytes.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

bool valid_depth(int64_t depth) {
    return depth == 1 || depth == 2 || depth == 3 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
}

// Palette data as it arrives: count digits then a value give a run.
struct Runs {
    size_t total = 0;
    uint64_t count = 0;
    int digits = 0;
    std::vector<uint8_t>* pixels = nullptr;

    // Takes one byte of the stream; false means the data cannot fit the frame. A value byte
    // repeats count + 3 times after count digits, and once without them.
    bool add(uint8_t byte) {
        // Each count digit carries five bits, lowest group first. A run of 40 has count 37: C5
        // gives 5, C1 adds 1 << 5, and the value byte that follows is stored 37 + 3 times. 0xFF
        // lies outside the range and is an ordinary value.
        if (byte >= 0xC0 && byte <= 0xFE) {
            // Six digits make 30 bits; refusing a seventh bounds the shift and the run length.
            if (digits >= 6) {
                return false;
            }
            count |= static_cast<uint64_t>(byte & 0x1F) << (5 * digits++);
            return true;
        }
        const uint64_t run = digits ? count + 3 : 1;
        count = 0, digits = 0;
        // The subtraction cannot wrap, because this very check keeps the pixel count from passing
        // total.
        if (run > total - pixels->size()) {
            return false;
        }
        pixels->insert(pixels->end(), static_cast<size_t>(run), byte);
        return true;
    }
};

// Where the line reader stands: before the "Image" line, directly inside the image, inside its
// property list, or inside its data. A ")" line leads from either inner block back to kImage, and
// from there ends the image.
enum class State { kBefore, kImage, kResources, kData };

} // namespace

// Returns the number of bytes written, which is below capacity when the input runs out first; the
// caller compares it with the size it needs. Input left over once out is full is not read.
size_t _ui_image_lzss_decode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity) {
    uint8_t window[kWindow];
    // A reference to a slot not written yet yields spaces, so this fill is part of the format.
    std::memset(window, ' ', sizeof window);
    size_t r = kWindowStart, at = 0, done = 0;
    while (at < size && done < capacity) {
        const unsigned flags = in[at++];
        for (int bit = 0; bit < 8 && at < size && done < capacity; ++bit) {
            // Flag bits are used from the lowest up: 1 announces a literal byte, 0 a two-byte
            // reference.
            if (flags & (1u << bit)) {
                out[done++] = window[r] = in[at++];
                r = (r + 1) & (kWindow - 1);
                continue;
            }
            // A reference cut off after its first byte ends the decoding with what was produced so
            // far.
            if (size - at < 2) {
                return done;
            }
            // The first byte holds the low eight bits of the slot, the high nibble of the second
            // the upper four, and its low nibble the length less 3. F0 F2 means slot 0xFF0 (4080)
            // and 5 bytes.
            const size_t position = in[at] | (static_cast<size_t>(in[at + 1] & 0xF0) << 4);
            const size_t length = (in[at + 1] & 0x0F) + 3u;
            at += 2;
            for (size_t k = 0; k < length && done < capacity; ++k) {
                // Copying byte by byte matters when source and target overlap: after a single 'A'
                // at slot 4080, a reference to 4080 of length 5 reads each 'A' it has just written
                // and yields five more.
                out[done++] = window[r] = window[(position + k) & (kWindow - 1)];
                r = (r + 1) & (kWindow - 1);
            }
        }
    }
    return done;
}

namespace {

// The strings already in the window, one sorted tree of window positions under each first byte: a
// new position finds its longest match on the way down and is then put in the tree (in the place of
// an equal string of full length, which it supersedes).
class LzssTree {
public:
    static constexpr size_t kLongest = 16;
    static constexpr int kNone = static_cast<int>(kWindow);

    LzssTree() {
        std::fill(std::begin(parent_), std::end(parent_), kNone);
        std::fill(std::begin(greater_), std::end(greater_), kNone);
        std::fill(std::begin(smaller_), std::end(smaller_), kNone);
    }

    // The window, with the first bytes mirrored after its end so that strings read straight on.
    uint8_t text[kWindow + kLongest - 1] = {};
    size_t match_length = 0;
    int match_position = 0;

    // Puts the string at r in the tree and leaves the longest match found on the way in
    // match_length and match_position. The match may run past the end of the real input, so the
    // caller has to cut it to the bytes it still holds.
    void insert(int r) {
        // Starting with a positive cmp makes the first step take greater_ of the root slot. Roots
        // have no smaller_ entry, as that array ends at kNone.
        int cmp = 1;
        const uint8_t* key = &text[r];
        int p = static_cast<int>(kWindow) + 1 + key[0];
        greater_[r] = smaller_[r] = kNone;
        match_length = 0;
        for (;;) {
            int& next = cmp >= 0 ? greater_[p] : smaller_[p];
            if (next == kNone) {
                next = r;
                parent_[r] = p;
                return;
            }
            p = next;
            // All strings under one root share their first byte, so comparison starts at the
            // second.
            size_t i = 1;
            for (; i < kLongest; ++i) {
                cmp = int(key[i]) - int(text[size_t(p) + i]);
                if (cmp != 0) {
                    break;
                }
            }
            if (i > match_length) {
                match_position = p;
                match_length = i;
                if (i >= kLongest) {
                    break;
                }
            }
        }
        // A full-length match: r takes p's place.
        parent_[r] = parent_[p];
        smaller_[r] = smaller_[p];
        greater_[r] = greater_[p];
        // p may lack a child; the write then lands in parent_[kNone], which no lookup uses.
        parent_[smaller_[p]] = r;
        parent_[greater_[p]] = r;
        (greater_[parent_[p]] == p ? greater_[parent_[p]] : smaller_[parent_[p]]) = r;
        // Marks p as out of the tree, so a later remove(p) returns at once.
        parent_[p] = kNone;
    }

    // Takes position p out of its tree; a position that is not in one is left alone, which lets
    // the encoder call this for slots it has not filled yet.
    void remove(int p) {
        if (parent_[p] == kNone) {
            return;
        }
        int q = 0;
        if (greater_[p] == kNone) {
            q = smaller_[p];
        } else if (smaller_[p] == kNone) {
            q = greater_[p];
        } else {
            // With two children, p is replaced by the largest string below its smaller child,
            // which keeps the order of the tree.
            q = smaller_[p];
            if (greater_[q] != kNone) {
                do {
                    q = greater_[q];
                } while (greater_[q] != kNone);
                // The replacement has no greater child, so its smaller child can move up into its
                // place before it takes over p's smaller side.
                greater_[parent_[q]] = smaller_[q];
                parent_[smaller_[q]] = parent_[q];
                smaller_[q] = smaller_[p];
                parent_[smaller_[p]] = q;
            }
            greater_[q] = greater_[p];
            parent_[greater_[p]] = q;
        }
        // When p had no children q is kNone, and the parent's link simply becomes empty.
        parent_[q] = parent_[p];
        (greater_[parent_[p]] == p ? greater_[parent_[p]] : smaller_[parent_[p]]) = q;
        parent_[p] = kNone;
    }

private:
    // Positions 0 to 4095 are window positions; kNone (4096) stands for no node and 4097 + b is the
    // root of the strings that start with byte b. The "none" slot absorbs writes to a missing child.
    int parent_[kWindow + 1] = {};
    int greater_[kWindow + 257] = {};
    int smaller_[kWindow + 1] = {};
};

} // namespace

// Keeps up to 16 bytes of lookahead at r and writes a literal or a reference for its front. Six
// 'A' bytes give 01 41 F0 F2: flags with bit 0 set, the literal, then slot 4080 with length 5.
// Empty input gives an empty stream.
std::vector<uint8_t> _ui_image_lzss_encode(const uint8_t* in, size_t size) {
    constexpr size_t kLongest = LzssTree::kLongest, kShortest = 3;
    std::vector<uint8_t> out;
    auto tree = std::make_unique<LzssTree>();
    uint8_t* text = tree->text;
    // s is the slot the next input byte overwrites, 16 ahead of r modulo the window; both advance
    // together. len counts the real bytes in the lookahead.
    size_t s = 0, r = kWindowStart, read = 0, len = 0;
    for (; len < kLongest && read < size; ++len) {
        text[r + len] = in[read++];
    }
    if (len == 0) {
        return out;
    }
    // Only positions written from the data are in the tree: the spaces the window starts with are
    // never referenced.
    tree->insert(int(r));
    size_t flag_at = 0;
    int bit = 8;
    while (len > 0) {
        // Near the end of the input the lookahead is followed by stale or zero bytes, which a
        // match may include; they must not be coded.
        if (tree->match_length > len) {
            tree->match_length = len;
        }
        if (bit == 8) {
            // The flag byte is reserved now and filled in over the next eight items. It is kept as
            // an index because push_back may move the buffer.
            flag_at = out.size();
            out.push_back(0);
            bit = 0;
        }
        // The length nibble stores length - 3, so one or two matching bytes cannot be a reference;
        // a single literal is written and the rest is matched again.
        if (tree->match_length < kShortest) {
            tree->match_length = 1;
            out[flag_at] |= static_cast<uint8_t>(1u << bit);
            out.push_back(text[r]);
        } else {
            const size_t position = size_t(tree->match_position);
            out.push_back(static_cast<uint8_t>(position & 0xFF));
            out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (tree->match_length - kShortest)));
        }
        ++bit;
        // Saved because each insert below overwrites match_length.
        const size_t coded = tree->match_length;
        size_t i = 0;
        for (; i < coded && read < size; ++i) {
            // The string at s must leave the tree before its byte changes, or the tree's order
            // would no longer fit its contents.
            tree->remove(int(s));
            text[s] = in[read++];
            // Comparisons read up to 15 bytes past a position without wrapping, so the first 15
            // slots are kept up to date in the mirror too.
            if (s < kLongest - 1) {
                text[s + kWindow] = text[s];
            }
            s = (s + 1) & (kWindow - 1);
            r = (r + 1) & (kWindow - 1);
            tree->insert(int(r));
        }
        // The input is used up: the lookahead shrinks instead of being refilled, and nothing is
        // inserted once it is empty.
        for (; i < coded; ++i) {
            tree->remove(int(s));
            s = (s + 1) & (kWindow - 1);
            r = (r + 1) & (kWindow - 1);
            if (--len > 0) {
                tree->insert(int(r));
            }
        }
    }
    return out;
}

// Reads one image line by line. Returns 0 with the pixels in frame, -2 when no "Image" line was
// found, and -1 for empty, faulty or incomplete text. From there on, consumed is set on failure as
// well; after a closed image it points just past the closing line, where another image may follow.
int _ui_image_text_read(const char* text, size_t length, Frame& frame, size_t* consumed) {
    if (consumed) {
        *consumed = 0;
    }
    if (text == nullptr || length == 0) {
        return -1;
    }
    frame = Frame{};
    State state = State::kBefore;
    bool faulty = false, closed = false, complete = false;
    size_t total = 0;
    int64_t hot_index = 0;
    std::vector<uint8_t> stream;
    Runs runs;
    uint8_t pending = 0;
    size_t at = 0;
    while (at < length && !faulty && !closed) {
        const char* line = text + at;
        const char* end = static_cast<const char*>(std::memchr(line, '\n', length - at));
        const size_t full = end ? static_cast<size_t>(end - line) : length - at;
        // Advanced before the line is interpreted, so every continue below still moves on.
        at += full + (end ? 1 : 0);
        const size_t used = std::min(full, kLongestLine);
        if (state == State::kData) {
            size_t i = 0;
            while (i < used && is_blank(line[i])) {
                ++i;
            }
            if (i < used && line[i] == ')') {
                if (frame.depth < 24) {
                    // Palette data must fill the frame exactly; too many pixels have already been
                    // refused by Runs::add.
                    complete = frame.pixels.size() == total;
                } else {
                    frame.pixels.assign(total, 0);
                    complete = _ui_image_lzss_decode(stream.data(), stream.size(), frame.pixels.data(),
                                                     total) == total;
                }
                faulty = !complete;
                state = State::kImage;
                continue;
            }
            for (; i < used; ++i) {
                if (is_blank(line[i])) {
                    continue;
                }
                // Pairs do not span blanks or lines: a single digit before either ends the line's
                // data, so "0A 1 2B" yields just 0A.
                if (i + 1 >= used || is_blank(line[i + 1])) {
                    break;
                }
                pending = static_cast<uint8_t>(hex_digit(line[i]) << 4 | hex_digit(line[i + 1]));
                ++i;
                if (frame.depth < 24) {
                    // After the first refused byte the short circuit stops further adds, and the
                    // outer loop ends with this line.
                    faulty = faulty || !runs.add(pending);
                } else {
                    stream.push_back(pending);
                }
            }
            continue;
        }
        const Words words = split(line, used);
        if (words.first.empty()) {
            continue;
        }
        if (state == State::kBefore) {
            if (words.first == "Image") {
                state = State::kImage;
            }
        } else if (state == State::kImage) {
            if (words.first == "Resources") {
                state = State::kResources;
            } else if (words.first == ")") {
                closed = true;
            } else if (words.first == "Data") {
                // The buffer size follows from width, height and depth, so all three must have
                // been read before the data.
                if ((frame.flags & kRead) != (kWidth | kHeight | kDepth)) {
                    faulty = true;
                    continue;
                }
                total = frame_bytes(frame.width, frame.height, frame.depth);
                frame.flags |= kPixels;
                runs.total = total;
                runs.pixels = &frame.pixels;
                state = State::kData;
            }
        } else if (words.first == ")") {
            state = State::kImage;
        } else {
            int64_t value = 0;
            const bool number = decimal(words.value, value);
            // The data already read hold the pixels of the size and depth stated before them: a
            // change now would leave a frame whose buffer does not match it.
            const int32_t* stated = words.first == ".Width"    ? &frame.width
                                    : words.first == ".Height" ? &frame.height
                                    : words.first == ".Depth"  ? &frame.depth
                                                               : nullptr;
            // Repeating the same value after the data is accepted: with a width of 32, another
            // ".Width 32" passes and ".Width 33" fails.
            if ((frame.flags & kPixels) && stated != nullptr && (!number || value != *stated)) {
                faulty = true;
            } else if (words.first == ".Width" || words.first == ".Height") {
                faulty = !number || value < 1 || value > kMaxSide;
                (words.first == ".Width" ? frame.width : frame.height) = static_cast<int32_t>(value);
                frame.flags |= words.first == ".Width" ? kWidth : kHeight;
            } else if (words.first == ".Depth") {
                faulty = !number || !valid_depth(value);
                frame.depth = static_cast<int32_t>(value);
                frame.flags |= kDepth;
            } else if (words.first == ".HotSpot") {
                // The hot spot is a pixel index counted row by row, so it needs both sides first.
                // The product is taken in 64 bits to avoid overflow.
                faulty = !number || (frame.flags & (kWidth | kHeight)) != (kWidth | kHeight) ||
                         value >= static_cast<int64_t>(frame.width) * frame.height;
                if (!faulty) {
                    hot_index = value;
                    frame.flags |= kHotspot;
                }
            }
        }
    }
    if (consumed) {
        *consumed = at;
    }
    if (state == State::kBefore) {
        return -2;
    }
    // The index names a pixel of the image as finally sized: a size given after it may leave it out.
    if ((frame.flags & kHotspot) && !faulty) {
        faulty = hot_index >= static_cast<int64_t>(frame.width) * frame.height;
        if (!faulty) {
            // At width 32, index 101 is x = 5, y = 3. The width is at least 1 here, as a smaller
            // one would have set faulty.
            frame.hot_x = static_cast<int32_t>(hot_index % frame.width);
            frame.hot_y = static_cast<int32_t>(hot_index / frame.width);
        }
    }
    // complete is set by the ")" that ends the data, so a text that stops before the image's own
    // ")" is still accepted. On failure the pixels are freed and kPixels is cleared, while the
    // other fields keep what was read.
    if (faulty || !complete) {
        frame.pixels.clear();
        frame.pixels.shrink_to_fit();
        frame.flags &= ~kPixels;
        return -1;
    }
    return 0;
}

// Writes the form _ui_image_text_read takes back. Refuses a missing name, an unsupported depth or
// too few pixels with -1, leaving out empty.
int _ui_image_text_write(const char* name, const Frame& frame, std::string& out) {
    out.clear();
    const size_t total = frame_bytes(frame.width, frame.height, frame.depth);
    if (name == nullptr || *name == '\0' || total == 0 || !valid_depth(frame.depth) ||
        frame.pixels.size() < total) {
        return -1;
    }
    std::vector<uint8_t> data;
    if (frame.depth < 24) {
        for (size_t i = 0; i < total;) {
            const uint8_t value = frame.pixels[i];
            // Such a pixel would be read back as a count digit, and the run coding has no escape
            // for it, so the whole frame is refused.
            if (value >= 0xC0 && value <= 0xFE) {
                return -1;
            }
            size_t run = 1;
            while (i + run < total && frame.pixels[i + run] == value) {
                ++run;
            }
            i += run;
            // A coded run stands for at least 3 pixels, so one or two are written out plainly.
            if (run < 3) {
                data.insert(data.end(), run, value);
                continue;
            }
            size_t count = run - 3;
            // Runs at least once: a run of 3 has count 0 and still needs the digit C0, without
            // which it would read as a single pixel.
            do {
                data.push_back(static_cast<uint8_t>(0xC0 | (count & 0x1F)));
                count >>= 5;
            } while (count);
            data.push_back(value);
        }
    } else {
        data = _ui_image_lzss_encode(frame.pixels.data(), total);
    }
    // Holds just the fixed property words and a number; the image name, of any length, is appended
    // to out directly.
    char line[96];
    const auto put = [&](const char* format, const char* word, long value) {
        std::snprintf(line, sizeof line, format, word, value);
        out += line;
    };
    out += "(Image ";
    out += name;
    out += "\n    (Resources\n";
    // The order matters to the reader, which refuses a hot spot before both sides and data before
    // all three properties.
    put("        (%s     %ld)\n", ".Width", frame.width);
    put("        (%s    %ld)\n", ".Height", frame.height);
    put("        (%s     %ld)\n", ".Depth", frame.depth);
    if ((frame.flags & kHotspot) && frame.hot_x >= 0 && frame.hot_y >= 0) {
        put("        (%s   %ld)\n", ".HotSpot", static_cast<long>(frame.hot_y) * frame.width + frame.hot_x);
    }
    out += "    )\n    (Data";
    // Two digits per byte plus a line break and eight blanks per row of 32; an estimate that saves
    // reallocations, as the string grows by itself if needed.
    out.reserve(out.size() + data.size() * 2 + data.size() / 32 * 9 + 16);
    // Uppercase is required, since hex_digit reads lowercase letters as 0.
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < data.size(); ++i) {
        // A row is 8 blanks and 64 digits, well under kLongestLine, beyond which the reader would
        // drop data.
        if (i % 32 == 0) {
            out += "\n        ";
        }
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    // The first ")" ends the data and triggers the reader's size check, the second ends the image.
    out += "\n    )\n)\n";
    return 0;
}

} // namespace ui::image_files
