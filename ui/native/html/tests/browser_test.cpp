// The block boxes of the reviewed snippet laid out at 400 pixels beside those that a browser (headless
// chromium, in the same face and size) gives the same elements: each position and height, and the
// width of the table, within 20 % or 8 pixels. Skips, saying why, where chromium is not installed or
// cannot start.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/tags.h"
#include "ui/native/html/tests/support.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {


// The browser's part: the page at 400 pixels in 9-point DejaVu Sans with the margins the renderer
// gives a document, and a script that writes each block's rectangle into the page.
const char* const kBrowserFrame =
    "<style>html { width: 400px } body { margin: 10px; font-family: 'DejaVu Sans'; font-size: 12px }</style>"
    "<script>addEventListener('load', function () { var out = '';"
    " for (var e of document.body.children) { if (e.tagName == 'SCRIPT' || e.tagName == 'STYLE' || e.tagName == 'IMG') continue;"
    " var r = e.getBoundingClientRect(); out += 'BOX ' + e.tagName + ' ' + Math.round(r.x) + ' ' +"
    " Math.round(r.y) + ' ' + Math.round(r.width) + ' ' + Math.round(r.height) + '\\n'; }"
    " var p = document.createElement('pre'); p.textContent = out; document.body.appendChild(p); });</script>";

struct Block {
    std::string tag;
    int x, y, width, height;
};

// The blocks as chromium lays them out; empty with the reason in *why when it cannot be asked.
std::vector<Block> BrowserBlocks(std::string* why) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        *why = "chromium is not installed";
        return {};
    }
    const std::string page = "browser_snippet.html";
    std::ofstream(page) << kBrowserFrame << html_snippet();
    char* cwd = realpath(".", nullptr);
    const std::string url = std::string("file://") + cwd + "/" + page;
    std::free(cwd);
    const std::string command = "timeout 90 chromium --headless --no-sandbox --disable-gpu --dump-dom '" + url +
                                "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *why = "chromium could not be started";
        return {};
    }
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    std::vector<Block> blocks;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The first line follows the page's markup.
        const size_t start = line.find("BOX ");
        if (start == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(start));
        std::string word;
        Block b{};
        if (fields >> word && word == "BOX" && fields >> b.tag >> b.x >> b.y >> b.width >> b.height) {
            blocks.push_back(b);
        }
    }
    if (blocks.empty()) {
        *why = "chromium did not lay the page out (status " + std::to_string(status) + ")";
    }
    return blocks;
}

bool Near(int ours, int theirs) {
    const int slack = std::max(8, std::abs(theirs) / 5);
    return std::abs(ours - theirs) <= slack;
}

TEST(HtmlBrowser, BlockBoxesOfTheSnippetMatchChromium) {
    ASSERT_TRUE(ui_testing::start());
    std::string why;
    const std::vector<Block> theirs = BrowserBlocks(&why);
    if (theirs.empty()) {
        GTEST_SKIP() << why;
    }
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiHtmlStyle style = creation_style();
    style.face = "DejaVu Sans";
    uiHtmlBox* doc = nullptr;
    _ui_html_build_boxes(markup_parse_text(arena, html_snippet()), &style, &doc);
    _ui_html_layout(doc, 400);
    const uiHtmlRect at{0, 0, 400, 0};
    _ui_html_place(doc, &at);
    std::vector<const uiHtmlBox*> ours;
    for (int32_t i = 0; i < _ui_html_child_count(doc); ++i) {
        const uiHtmlBox* child = doc->children[i];
        if (child->type >= UI_HTML_BOX_INDENT && child->type != UI_HTML_BOX_ROOT) {
            ours.push_back(child);
        }
    }
    ASSERT_EQ(ours.size(), theirs.size()) << "one block box for each block element";
    for (size_t i = 0; i < ours.size(); ++i) {
        const uiHtmlBox* b = ours[i];
        const Block& t = theirs[i];
        const std::string where = t.tag + " " + std::to_string(i) + ": ours " + std::to_string(b->x) + "," +
                                  std::to_string(b->y) + " " + std::to_string(b->width) + "x" +
                                  std::to_string(b->height) + ", chromium " + std::to_string(t.x) + "," +
                                  std::to_string(t.y) + " " + std::to_string(t.width) + "x" +
                                  std::to_string(t.height);
        EXPECT_TRUE(Near(b->x, t.x)) << where;
        EXPECT_TRUE(Near(b->y, t.y)) << where;
        // A flowing block is as wide as its widest line here, a browser's as wide as its container:
        // only tables share a rule for their width.
        if (b->type == UI_HTML_BOX_TABLE) {
            EXPECT_TRUE(Near(b->width, t.width)) << where;
        }
        EXPECT_TRUE(Near(b->height, t.height)) << where;
    }
    _ui_html_free_boxes(&doc);
    arena_destroy(arena);
}

} // namespace
