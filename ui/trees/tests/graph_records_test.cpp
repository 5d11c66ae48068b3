// Node blocks and name hashes, the add and find of nodes, node types and links, and child order.
#include "ui/trees/tests/graph_fixture.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace graph_test {
namespace {

using Records = GraphTest;

TEST_F(Records, BlockAndBucketCountsFollowTheInitialNodeNumber) {
    struct Case {
        int initial;
        int records;
        int buckets;
    };
    // A wanted number of 10 comes out as a block of 50 records, while 1000 stays 1000 and gets a
    // table of 1543 buckets. Each pass replaces the graph, so the part after the loop works on the
    // one built for 1000.
    for (const Case& c : {Case{10, 50, 769}, Case{1000, 1000, 1543}}) {
        uiGraphSettings s;
        s.initial_node_num = c.initial;
        make(s);
        add("first");
        EXPECT_EQ(g->node_slot_count, c.records) << c.initial;
        EXPECT_EQ(g->node_hash_size, c.buckets) << c.initial;
    }
    // Later blocks hold the increment and follow the first in the list, numbered on from it.
    ++g->hold_count;
    // With "first" these make 1001 nodes, one more than the first block of 1000 holds, so a second
    // block must be opened for the last one alone.
    for (int i = 1; i < 1001; ++i) {
        add(("more" + std::to_string(i)).c_str(), false);
    }
    --g->hold_count;
    ASSERT_NE(g->node_blocks, nullptr);
    ASSERT_NE(g->node_blocks->next, nullptr);
    EXPECT_EQ(g->node_blocks->sequence, 1);
    EXPECT_EQ(g->node_blocks->record_count, 1000);
    EXPECT_EQ(g->node_blocks->next->sequence, 2);
    EXPECT_EQ(g->node_blocks->next->record_count, 50);
    EXPECT_EQ(g->node_block_count, 2);
}

TEST_F(Records, TheTableGrowsWhenTheActiveNodesOutnumberTheBuckets) {
    ++g->hold_count; // no drawing while thousands of nodes arrive
    // Seen from outside, the table is rebuilt when a node arrives and more nodes are already
    // active than there are buckets: the 770th finds 769 active against 769 buckets and changes
    // nothing, the 771st finds 770 and moves the table to 1543.
    for (int i = 1; i <= 770; ++i) {
        add(("n" + std::to_string(i)).c_str(), false);
    }
    EXPECT_EQ(g->node_hash_size, 769) << "the 770th node enters without a rebuild";
    add("n771", false);
    EXPECT_EQ(g->node_hash_size, 1543);
    EXPECT_EQ(g->active_node_count, 771);
    // Steps of 97 pick eight names from n1 to n680. They entered before the rebuild, so finding
    // them shows that it carried the old nodes over.
    for (int i = 1; i <= 771; i += 97) {
        EXPECT_NE(node(("n" + std::to_string(i)).c_str()), nullptr) << i;
    }
    --g->hold_count;
}

TEST_F(Records, BucketsAreTheElfHashOfTheSignedBytes) {
    // Buckets out of 769 from a python3 ELF hash over the bytes taken as signed values.
    struct Case {
        const char* name;
        uint32_t bucket;
    };
    // "apple" needs no fold and runs 97, 1664, 26736, 427884, 6846245, each value being sixteen
    // times the last plus the next byte; 6846245 modulo 769 is 607. In the rows with high bytes
    // \xE9 counts as -23, not 233, which is where a hash over unsigned bytes would part from this
    // one.
    const std::vector<Case> cases = {{"apple", 607},
                                     {"Banana", 768},
                                     {"\xE9t\xE9", 400},
                                     {"\xFF\xFE\x80x", 581},
                                     {"node_with_a_much_longer_name_0123456789", 503},
                                     {"z", 122}};
    for (const Case& c : cases) {
        uiGraphNode* n = add(c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(_ui_graph_name_hash(c.name) % 769, c.bucket) << c.name;
        // Hash, chain and lookup are checked apart: the function may give the right number while
        // the node is entered elsewhere, and a lookup would still find it if both used the same
        // wrong bucket.
        bool in_bucket = false;
        for (uiGraphNodeDetail* m = g->node_hash[c.bucket]; m != nullptr; m = m->hash_next) {
            in_bucket = in_bucket || m->node == n;
        }
        EXPECT_TRUE(in_bucket) << c.name;
        EXPECT_EQ(node(c.name), n);
    }
}

TEST_F(Records, EveryBucketMatchesAnIndependentElfHashAfterTheTableGrew) {
    // 1,000 names of bytes 1 to 255, up to 40 long (long names reach the top-nibble fold), hashed
    // again by python3 over the bytes taken as signed values.
    std::vector<std::string> names;
    uint32_t seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        // The number and colon in front keep the names distinct whatever bytes follow, since a
        // second node of the same name would be refused.
        std::string name = std::to_string(i) + ":";
        const int length = 1 + i % 40;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The range 1 to 255 leaves out the zero byte, which would end the name early when it
            // is passed as a C string. The value comes from the upper half of the seed because the
            // low bits of such a generator repeat after few steps.
            name.push_back(static_cast<char>(1 + (seed >> 16) % 255));
        }
        names.push_back(name);
    }
    ++g->hold_count;
    for (const std::string& name : names) {
        ASSERT_NE(add(name.c_str(), false), nullptr);
    }
    --g->hold_count;
    ASSERT_EQ(g->node_hash_size, 1543);
    {
        std::FILE* out = std::fopen("elf_names.txt", "w");
        ASSERT_NE(out, nullptr);
        for (const std::string& name : names) {
            // The names go out as two hex digits a byte, one name a line, because the bytes
            // include newlines and others that a text line could not carry. The cast keeps a
            // negative char from printing as more than two digits.
            for (const char ch : name) {
                std::fprintf(out, "%02x", static_cast<unsigned char>(ch));
            }
            std::fputc('\n', out);
        }
        std::fclose(out);
    }
    // The program stands in single quotes for the shell, so it uses double quotes alone. It makes
    // the bytes signed by hand, 233 becoming 233 - 256 = -23, and the mask brings the sum back
    // into 32 bits. The modulus 1543 is fixed in it, hence the assertion on the table size above.
    std::FILE* pipe = popen("python3 -c '"
                            "import sys\n"
                            "for line in open(\"elf_names.txt\"):\n"
                            "    h = 0\n"
                            "    for b in bytes.fromhex(line.strip()):\n"
                            "        h = ((h << 4) + (b - 256 if b > 127 else b)) & 0xFFFFFFFF\n"
                            "        g = h & 0xF0000000\n"
                            "        if g:\n"
                            "            h ^= (g >> 24) ^ g\n"
                            "    print(h % 1543)\n"
                            "'",
                            "r");
    ASSERT_NE(pipe, nullptr);
    char line[32];
    int checked = 0;
    for (const std::string& name : names) {
        // The script prints one bucket a line in the order of the file, which is the order of
        // names, so reading in step pairs each answer with its name.
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        const long bucket = std::strtol(line, nullptr, 10);
        uiGraphNode* n = node(name.c_str());
        ASSERT_NE(n, nullptr);
        bool in_bucket = false;
        for (uiGraphNodeDetail* m = g->node_hash[bucket]; m != nullptr; m = m->hash_next) {
            in_bucket = in_bucket || m->node == n;
        }
        EXPECT_TRUE(in_bucket) << checked;
        ++checked;
    }
    // pclose returns the exit status of the child, so 0 shows that python3 ran to its end without
    // an error.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(checked, 1000);
    std::remove("elf_names.txt");
}

// Lookups answer first from the nodes last found or entered, and a long name that extends a recent
// node's name carries that node's hash on: after every step each name must be found exactly as a walk
// of the node queue finds it, and every node must sit in the bucket of its whole name's hash.
TEST_F(Records, LookupsOfRecentAndPathNamesAnswerAsAWalkOfTheNodes) {
    const std::string root = "/a_root_with_a_long_enough_name";
    const auto child = [&](int k) { return root + "/child_" + std::to_string(k); };
    const std::string shorter = root + "/c2";
    // The names ending in "/chi" and "/child_" are never added. They are beginnings of live names,
    // so both the walk and the lookup must give null for them even while the longer names are
    // recent.
    std::vector<std::string> names = {root, root + "/chi", root + "/child_", child(1) + "_renamed", shorter,
                                      shorter + "/a_leaf_past_the_old_name"};
    for (int k = 0; k < 6; ++k) {
        names.push_back(child(k));
        names.push_back(child(k) + "/leaf");
    }
    // The reference answer compares whole names along the node queue and uses neither the hash nor
    // anything remembered.
    const auto walk = [&](const std::string& name) -> uiGraphNode* {
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            if (name == n->detail()->name) {
                return n;
            }
        }
        return nullptr;
    };
    const auto rename = [&](const std::string& from, const std::string& to) {
        uiGraphNode* n = node(from.c_str());
        ASSERT_NE(n, nullptr);
        // The node leaves the table while its old name still stands and goes back in after the new
        // one is in place. Entered before that, it would sit in the bucket of the old name.
        _ui_graph_remove_node_hash(g, n);
        graph_text_free(g, n->detail()->name);
        n->detail()->name = graph_text_copy(g, to.c_str());
        _ui_graph_hash_node(g, n);
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a root, its children and a leaf under each, each after its parent was looked up",
         [&] {
             ASSERT_NE(add(root.c_str()), nullptr);
             for (int k = 0; k < 6; ++k) {
                 ASSERT_NE(node(root.c_str()), nullptr);
                 ASSERT_NE(add(child(k).c_str()), nullptr);
                 ASSERT_NE(add((child(k) + "/leaf").c_str()), nullptr);
             }
         }},
        {"a node just found and entered is released",
         [&] {
             ASSERT_NE(node(child(3).c_str()), nullptr);
             ASSERT_EQ(_ui_graph_delete_node(g, node((child(3) + "/leaf").c_str())), 1);
             ASSERT_EQ(_ui_graph_delete_node(g, node(child(3).c_str())), 1);
         }},
        {"its record is taken again under a name that extends a released one",
         [&] { ASSERT_NE(add((child(3) + "/leaf").c_str()), nullptr); }},
        {"a recent node is renamed", [&] { rename(child(1), child(1) + "_renamed"); }},
        {"the released name comes back", [&] { ASSERT_NE(add(child(3).c_str()), nullptr); }},
        {"a node found and entered is renamed shorter, and a child of its new name comes",
         [&] {
             // The new name is shorter than the old and is itself looked up, so a hash remembered
             // for the old length would put the child of the new name into a wrong bucket.
             ASSERT_NE(node(child(2).c_str()), nullptr);
             rename(child(2), shorter);
             ASSERT_NE(node(shorter.c_str()), nullptr);
             ASSERT_NE(add((shorter + "/a_leaf_past_the_old_name").c_str()), nullptr);
         }},
        {"a node is renamed to a name that was released and found since",
         [&] {
             EXPECT_EQ(node(child(5).c_str()), walk(child(5)));
             ASSERT_EQ(_ui_graph_delete_node(g, node((child(5) + "/leaf").c_str())), 1);
             // The name is asked for while no node carries it. When the rename then gives it to
             // another node, that miss must not be what the next lookup answers.
             EXPECT_EQ(node((child(5) + "/leaf").c_str()), nullptr);
             rename(child(4) + "/leaf", child(5) + "/leaf");
         }},
    };
    // Names are looked up after each step whether live or not, with the walk deciding which. These
    // lookups also change which nodes are recent when the next step starts.
    for (const Step& step : steps) {
        step.run();
        for (const std::string& name : names) {
            EXPECT_EQ(node(name.c_str()), walk(name)) << step.what << ": " << name;
        }
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            // The bucket comes from a hash of the whole name made here, so a hash carried on from
            // the wrong parent shows even if the lookup repeats the same error.
            const uint32_t bucket = _ui_graph_name_hash(n->detail()->name) % uint32_t(g->node_hash_size);
            bool in_bucket = false;
            for (uiGraphNodeDetail* m = g->node_hash[bucket]; m != nullptr; m = m->hash_next) {
                in_bucket = in_bucket || m->node == n;
            }
            EXPECT_TRUE(in_bucket) << step.what << ": " << n->detail()->name;
        }
    }
}

TEST_F(Records, RefusedNamesLeaveTheCountAsItWas) {
    add("A");
    struct Case {
        const char* name;
        const char* message;
    };
    // Both refusals give null and a message, and the count stays at 1 for A; a count raised before
    // the name is checked and not taken back would show here.
    for (const Case& c : {Case{"", "_ui_graph_add_node: Node name of zero length"},
                          Case{"A", "_ui_graph_add_node: Node named <A> already exists"}}) {
        uiGraphNode* n = nullptr;
        const std::string out = Messages([&] { n = add(c.name); });
        EXPECT_EQ(n, nullptr);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(g->active_node_count, 1);
    }
}

TEST_F(Records, NodeTypes) {
    uiGraphNode* n = nullptr;
    // An unknown type does not stop the add: the node is made, a message is given and Default is
    // used in its place.
    std::string out = Messages([&] { n = add("A", true, "Folder"); });
    EXPECT_NE(out.find("Unknown NodeType <Folder> for node <A>"), std::string::npos) << out;
    EXPECT_STREQ(n->detail()->type->name, "Default");

    ui_tree_ntype_t d;
    d.name = "Default";
    d.prefix = u"> ";
    // Adding a type under the name Default changes the standing one and returns it. A was entered
    // before, yet its label shows the new prefix, so the prefix is read through the type and not
    // kept with the node.
    out = Messages([&] { EXPECT_EQ(_ui_graph_add_node_type(g, &d), g->types); });
    EXPECT_NE(out.find("Modifying default NodeType \"Default\""), std::string::npos) << out;
    EXPECT_EQ(_ui_graph_get_node_label(g, n), u"> A") << "the default prefix applies";

    d.name = "Folder";
    d.prefix = nullptr;
    uiGraphNodeType* folder = _ui_graph_add_node_type(g, &d);
    ASSERT_NE(folder, nullptr);
    out = Messages([&] { EXPECT_EQ(_ui_graph_add_node_type(g, &d), nullptr); });
    EXPECT_NE(out.find("Node type of name <Folder> already exists"), std::string::npos) << out;

    uiGraphNode* b = add("B", true, "Folder");
    EXPECT_EQ(b->detail()->type, folder);
    out = Messages([&] { EXPECT_EQ(_ui_graph_delete_node_type(g->types, 1), 0); });
    EXPECT_NE(out.find("May not delete default"), std::string::npos);
    // The second argument decides what happens to nodes still of the type: 0 refuses the delete, 1
    // moves them to Default, which then counts 2, A and B. The Default type itself stays even with
    // 1.
    out = Messages([&] { EXPECT_EQ(_ui_graph_delete_node_type(folder, 0), 0); });
    EXPECT_NE(out.find("There are node on Node type queue"), std::string::npos);
    EXPECT_EQ(_ui_graph_delete_node_type(folder, 1), 1);
    EXPECT_EQ(b->detail()->type, g->types) << "a released type's nodes join Default";
    EXPECT_EQ(g->types->node_count, 2);
    EXPECT_EQ(_ui_graph_find_node_type(g, "Folder"), nullptr);

    // A run of nodes asks the type of a node entered just before first: a name that type does not
    // carry, or a type released since, is looked up as before.
    d.name = "Leaf";
    uiGraphNodeType* leaf = _ui_graph_add_node_type(g, &d);
    ASSERT_NE(leaf, nullptr);
    const struct {
        const char* name;
        const char* type;
        uiGraphNodeType* expected;
    } runs[] = {{"L1", "Leaf", leaf}, {"L2", "Leaf", leaf}, {"D1", "Default", g->types}, {"L3", "Leaf", leaf}};
    // The third row asks for Default right after two Leaf nodes and the fourth goes back to Leaf,
    // so the type of the node before is the wrong answer both times.
    for (const auto& run : runs) {
        uiGraphNode* m = add(run.name, true, run.type);
        ASSERT_NE(m, nullptr) << run.name;
        EXPECT_EQ(m->detail()->type, run.expected) << run.name;
    }
    // The last node entered, L3, was a Leaf until this delete. L4 must not get the released type
    // through it and ends as Default with a message.
    EXPECT_EQ(_ui_graph_delete_node_type(leaf, 1), 1);
    out = Messages([&] { n = add("L4", true, "Leaf"); });
    EXPECT_NE(out.find("Unknown NodeType <Leaf> for node <L4>"), std::string::npos) << out;
    EXPECT_EQ(n->detail()->type, g->types);
}

TEST_F(Records, DisplayedTexts) {
    struct Case {
        const char16_t* prefix;
        const char16_t* append;
        const char16_t* label; // null: the name shows
        bool with_child;
        std::u16string expected;
    };
    // A label that starts with the html tag keeps the tag in front and takes the prefix behind it,
    // because text before the tag would leave the label no longer starting with it. The last row
    // fixes the order at the end: first the type's append text, then the dots for the child.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, false, u"n\u00e9ud \u00e9t\u00e9 long"},
        {u"> ", u" <", nullptr, false, u"> n\u00e9ud \u00e9t\u00e9 long <"},
        {u"> ", nullptr, u"Own", false, u"> Own"},
        {u"> ", nullptr, u"<html><b>Own</b>", false, u"<html>> <b>Own</b>"},
        {nullptr, nullptr, u"<html><b>Own</b>", false, u"<html><b>Own</b>"},
        {nullptr, u"!", nullptr, true, u"n\u00e9ud \u00e9t\u00e9 long!..."},
    };
    // The measuring form writes over a buffer still holding a longer text from before.
    std::u16string reused = u"a longer text left in the buffer from an earlier row";
    for (const Case& c : cases) {
        // Each row has a graph of its own, since it changes the Default type and a prefix would
        // carry over into the next row.
        uiGraphSettings s;
        s.rich_text = 2;
        s.indicate_children = 1;
        make(s);
        ui_tree_ntype_t d;
        d.name = "Default";
        d.prefix = c.prefix;
        d.append = c.append;
        Messages([&] { _ui_graph_add_node_type(g, &d); });
        uiGraphNodeRequest r;
        r.name = "n\xE9ud \xE9t\xE9 long"; // Latin-1 bytes widen one for one
        r.mask = c.label != nullptr ? kReqVisible | kReqLabel : kReqVisible;
        r.visible = 1;
        r.label = c.label;
        int added = 0;
        uiGraphNode* n = _ui_graph_add_node(g, &r, &added);
        ASSERT_NE(n, nullptr);
        if (c.with_child) {
            link(n, add("child"));
        }
        EXPECT_EQ(_ui_graph_get_node_label(g, n), c.expected);
        _ui_graph_get_node_label(g, n, &reused);
        EXPECT_EQ(reused, c.expected);
    }
}

// Names, labels and help texts of nodes and links at every size around the steps the graph keeps its
// texts in, and past the largest: changed, let go with half the nodes, and taken again by new nodes,
// every live node and link still reads its own texts.
TEST_F(Records, OwnTextsOfEveryLengthStayWholeThroughChangesAndReuse) {
    // Lengths in characters; a char16_t text of n takes 2n + 2 bytes, a name n + 1.
    const std::vector<size_t> lengths = {0,   1,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,
                                         23,  24,  25,  26,  27,  28,  119, 123, 124, 125, 126, 247, 248, 249,
                                         250, 251, 252, 700};
    // The strings here are the test's own copies, so a text that the graph overwrote is compared
    // with one it cannot have touched.
    struct Want {
        uiGraphNode* node;
        uiGraphLink* link;
        std::string name;
        std::u16string label, help, link_help;
        std::string link_name;
    };
    int serial = 0;
    // The seed in front keeps names distinct, as node names must be. It also sets a least length:
    // asked for 0 characters with seed 12 it still gives "12:", so no node gets an empty name,
    // which the add would refuse.
    auto narrow = [](size_t n, int seed) {
        std::string out = std::to_string(seed) + ":";
        for (size_t i = out.size(); i < n; ++i) {
            out += char('a' + (size_t(seed) * 7 + i) % 26);
        }
        return out;
    };
    // Unlike the names these have exactly n characters, so a 0 gives an empty text that is still
    // passed as a pointer and must read back as empty.
    auto wide = [](size_t n, int seed) {
        std::u16string out;
        for (size_t i = 0; i < n; ++i) {
            out += char16_t(u'A' + (size_t(seed) * 5 + i) % 26);
        }
        return out;
    };
    uiGraphNode* hub = add("hub");
    ASSERT_NE(hub, nullptr);
    std::vector<Want> live;
    // The offsets spread the texts of one node over different lengths. For the first row with
    // shift 0 they are 0 for the label, 6 for the help, 10 for the link's name and 14 for its
    // help. Another shift pairs the lengths anew.
    auto add_round = [&](size_t shift) {
        for (size_t i = 0; i < lengths.size(); ++i) {
            const int seed = ++serial;
            Want w;
            w.name = narrow(lengths[i], seed);
            w.label = wide(lengths[(i + shift) % lengths.size()], seed);
            w.help = wide(lengths[(i + shift + 5) % lengths.size()], seed + 1);
            w.link_name = narrow(lengths[(i + shift + 9) % lengths.size()], seed + 2);
            w.link_help = wide(lengths[(i + shift + 13) % lengths.size()], seed + 3);
            uiGraphNodeRequest r;
            r.name = w.name.c_str();
            r.mask = kReqVisible | kReqLabel | kReqHelpText;
            r.visible = 1;
            r.label = w.label.c_str();
            r.help_text = w.help.c_str();
            int added = 0;
            w.node = _ui_graph_add_node(g, &r, &added);
            ASSERT_NE(w.node, nullptr) << w.name;
            w.link = _ui_graph_add_link(g, w.link_name.c_str(), w.link_help.c_str(), hub, w.node, nullptr, 1);
            ASSERT_NE(w.link, nullptr) << w.name;
            live.push_back(w);
        }
    };
    auto check = [&](const char* when) {
        for (const Want& w : live) {
            const uiGraphNodeDetail* d = w.node->detail();
            EXPECT_EQ(std::string(d->name), w.name) << when;
            EXPECT_EQ(std::u16string(d->label), w.label) << when << ", " << w.name;
            EXPECT_EQ(std::u16string(d->extra().help_text), w.help) << when << ", " << w.name;
            EXPECT_EQ(std::string(w.link->detail()->name), w.link_name) << when << ", " << w.name;
            EXPECT_EQ(std::u16string(w.link->detail()->help_text), w.link_help) << when << ", " << w.name;
            EXPECT_EQ(node(w.name.c_str()), w.node) << when;
        }
    };
    add_round(0);
    check("added");
    // Label and help text both move two places along the list of lengths, the label from k to k +
    // 2 and the help from k + 5 to k + 7, so each is replaced by one of another size.
    for (size_t k = 0; k < live.size(); ++k) {
        Want& w = live[k];
        w.label = wide(lengths[(k + 2) % lengths.size()], ++serial);
        w.help = wide(lengths[(k + 7) % lengths.size()], ++serial);
        uiGraphNodeRequest r;
        r.mask = kReqLabel | kReqHelpText;
        r.label = w.label.c_str();
        r.help_text = w.help.c_str();
        Messages([&] { _ui_graph_modify_node(g, w.node, &r); });
    }
    check("modified");
    std::vector<Want> kept;
    // Every second node goes, so 16 of 32 stay between gaps. The kept list is built beside the
    // walk, and a released node's pointers are dropped with its entry.
    for (size_t k = 0; k < live.size(); ++k) {
        if (k % 2 == 0) {
            _ui_graph_delete_node(g, live[k].node);
        } else {
            kept.push_back(live[k]);
        }
    }
    live = kept;
    check("half released");
    // 64 nodes arrive after 16 were released, so the new ones cannot all live on what was given
    // back.
    add_round(3);
    add_round(8);
    check("added again");
}

// Most nodes set none of the fields kept with a node's extras: a node gets the record only when one
// is set to other than its default, and must answer every field as a node that keeps them all would:
// the default before, the value once set, the default again once reset or once its record went to
// another node. A refused allocation fails the add or modify and leaves the node as it was.
TEST_F(Records, NodeExtrasAnswerTheirDefaultsAndValuesThroughEveryChange) {
    int user_datum = 0;
    // One row a field: the bit that asks for it, and a setter that writes either a value other
    // than the default or the default itself. The popup menu is the one row the add does not take,
    // so there the add must leave the default.
    struct Field {
        const char* name;
        uint32_t mask;
        std::function<void(uiGraphNodeRequest&, bool value)> set; // the value, or else the default
        bool taken_by_add;
    };
    const Field fields[] = {
        {"image", kReqImage, [](uiGraphNodeRequest& r, bool v) { r.image = v ? 7 : kNoImage; }, true},
        {"unselected image", kReqUnselectedImage,
         [](uiGraphNodeRequest& r, bool v) { r.unselected_image = v ? 8 : kNoImage; }, true},
        {"selected image", kReqSelectedImage, [](uiGraphNodeRequest& r, bool v) { r.selected_image = v ? 9 : kNoImage; },
         true},
        {"dont care image", kReqDontCareImage,
         [](uiGraphNodeRequest& r, bool v) { r.dont_care_image = v ? 10 : kNoImage; }, true},
        {"foreground", kReqForeground, [](uiGraphNodeRequest& r, bool v) { r.foreground = v ? 4 : -1; }, true},
        {"background", kReqBackground, [](uiGraphNodeRequest& r, bool v) { r.background = v ? 0 : -1; }, true},
        {"row background", kReqRowBackground, [](uiGraphNodeRequest& r, bool v) { r.row_background = v ? 6 : -1; },
         true},
        {"colour strip", kReqColourStrip, [](uiGraphNodeRequest& r, bool v) { r.colour_strip = v ? 3 : -1; }, true},
        {"font style", kReqFontStyle, [](uiGraphNodeRequest& r, bool v) { r.font_style = v ? 2 : 0; }, true},
        // Any other than 0 stores 1, the default.
        {"image space", kReqImageSpace, [](uiGraphNodeRequest& r, bool v) { r.image_space = v ? 0 : 5; }, true},
        {"popup menu", kReqPopupMenu,
         [](uiGraphNodeRequest& r, bool v) { r.popup_menu = v ? 0x1234 : int32_t(0x80000001u); }, false},
        {"help text", kReqHelpText, [](uiGraphNodeRequest& r, bool v) { r.help_text = v ? u"Help" : nullptr; }, true},
        {"user data", kReqUserData,
         [&user_datum](uiGraphNodeRequest& r, bool v) { r.user_data = v ? &user_datum : nullptr; }, true},
    };
    // Every field as the node answers it: through the node inquiry where it answers one.
    auto answers = [](uiGraphNode* n) {
        // extra() can be read with no record present: fresh has a null extras pointer and still
        // answers the defaults, so this text can be made at each stage of the test.
        const uiGraphNodeExtras& e = n->detail()->extra();
        uiGraphNodeRequest info;
        info.mask = kReqHelpText | kReqUserData | kReqImageSpace;
        _ui_graph_get_node_info(n, &info);
        char text[200];
        std::snprintf(text, sizeof text, "image %d/%d/%d/%d colours %d/%d/%d/%d font %d space %d popup %x data %s",
                      e.image, e.unselected_image, e.selected_image, e.dont_care_image, e.foreground, e.background,
                      e.row_background, e.colour_strip, e.font_style, info.image_space, unsigned(e.popup_menu),
                      info.user_data != nullptr ? "set" : "null");
        std::string help;
        for (char16_t c : info.help_text_out) {
            help += char(c);
        }
        return std::string(text) + " help <" + help + ">";
    };
    uiGraphNode* fresh = add("fresh");
    ASSERT_NE(fresh, nullptr);
    const std::string defaults = answers(fresh);
    EXPECT_EQ(fresh->detail()->extras, nullptr);
    // The literal fixes the defaults themselves. Without it the later comparisons would pass with
    // other defaults too, as they hold nodes against fresh.
    EXPECT_EQ(defaults, "image -2147483647/-2147483647/-2147483647/-2147483647 colours -1/-1/-1/-1 font 0 space 1 "
                        "popup 80000001 data null help <>");
    static int asked = 0;
    auto refuse_all = [](size_t) { ++asked; return true; };
    // Taking a record can fail only when the graph has none left to hand out: use them up.
    int serial = 0;
    auto use_up = [&] {
        // Records come from the released list or from the rest of the current chunk, and the loop
        // ends when both are spent. Each filler takes one by setting a colour and stays alive, so
        // its record does not come back to the list.
        while (g->free_extras != nullptr || g->extras_at != g->extras_end) {
            uiGraphNode* filler = add(("f" + std::to_string(++serial)).c_str(), false);
            ASSERT_NE(filler, nullptr);
            uiGraphNodeRequest colour;
            colour.mask = kReqForeground;
            colour.foreground = 1;
            Messages([&] { _ui_graph_modify_node(g, filler, &colour); });
            ASSERT_NE(filler->detail()->extras, nullptr);
        }
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        const std::string name = "m" + std::to_string(++serial);
        uiGraphNode* n = add(name.c_str());
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->detail()->extras, nullptr) << "a reused record keeps no extras";
        uiGraphNodeRequest r;
        r.mask = f.mask;
        use_up();

        // Its default asks for no record, even when every allocation would be refused.
        f.set(r, false);
        // Zero calls to the refusal show that storing a default does not even try to allocate; the
        // return value alone would not tell.
        asked = 0;
        graph_set_alloc_refusal(refuse_all);
        Messages([&] { EXPECT_EQ(_ui_graph_modify_node(g, n, &r), 1); });
        graph_set_alloc_refusal(nullptr);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(n->detail()->extras, nullptr);
        EXPECT_EQ(answers(n), defaults);

        // Refused, the modify fails and changes nothing else it was asked to.
        f.set(r, true);
        // A label is asked for together with the field. It is kept outside the extras, so if it
        // were set before the allocation fails, the node would be left half changed.
        r.mask |= kReqLabel;
        r.label = u"changed";
        graph_set_alloc_refusal(refuse_all);
        const std::string refused = Messages([&] { EXPECT_EQ(_ui_graph_modify_node(g, n, &r), 0); });
        graph_set_alloc_refusal(nullptr);
        EXPECT_NE(refused.find("_ui_graph_modify_node: Failed to allocate for Node <" + name + ">"), std::string::npos)
            << refused;
        EXPECT_EQ(n->detail()->extras, nullptr);
        EXPECT_EQ(n->detail()->label, nullptr);
        EXPECT_EQ(answers(n), defaults);

        // Set, it answers its value and leaves every other field at its default.
        r.mask = f.mask;
        Messages([&] { _ui_graph_modify_node(g, n, &r); });
        ASSERT_NE(n->detail()->extras, nullptr);
        const std::string set = answers(n);
        EXPECT_NE(set, defaults);
        // The node has a record now, so writing the other fields' defaults meets one that already
        // holds a value. None of them may touch the field under test.
        for (const Field& other : fields) {
            if (&other != &f) {
                uiGraphNodeRequest o;
                o.mask = other.mask;
                other.set(o, false);
                Messages([&] { _ui_graph_modify_node(g, n, &o); });
            }
        }
        EXPECT_EQ(answers(n), set) << "another field's default changed this one";
        f.set(r, false);
        Messages([&] { _ui_graph_modify_node(g, n, &r); });
        EXPECT_EQ(answers(n), defaults) << "reset";

        // The add takes the same value, or fails as a whole when the record is refused.
        const std::string added_name = "a" + std::to_string(serial);
        uiGraphNodeRequest a;
        a.name = added_name.c_str();
        a.mask = f.mask;
        f.set(a, true);
        int added = 0;
        if (f.taken_by_add) {
            use_up();
            const int before = g->active_node_count;
            // Static, so that the lambda needs no capture. Refusing just requests of the size of a
            // whole chunk lets other allocations of the add succeed, so the failure comes at the
            // extras and the add has to take back what it did: the count and the name in the
            // table.
            static size_t chunk_bytes = 0;
            chunk_bytes = size_t(g->extras_chunk) * sizeof(uiGraphNodeExtras);
            graph_set_alloc_refusal([](size_t bytes) { return bytes == chunk_bytes; });
            Messages([&] { EXPECT_EQ(_ui_graph_add_node(g, &a, &added), nullptr); });
            graph_set_alloc_refusal(nullptr);
            EXPECT_EQ(added, 0);
            EXPECT_EQ(g->active_node_count, before);
            EXPECT_EQ(node(added_name.c_str()), nullptr);
        }
        uiGraphNode* b = nullptr;
        // The same request again, this time without refusal. Nothing left from the failed add may
        // stand in its way, such as the name already being taken.
        Messages([&] { b = _ui_graph_add_node(g, &a, &added); });
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(answers(b), f.taken_by_add ? set : defaults);
        EXPECT_EQ(b->detail()->extras != nullptr, f.taken_by_add);

        // Released, the node's record serves the next node that sets a field, which answers only that.
        const Field& next = fields[serial % std::size(fields)];
        uiGraphNodeRequest nr;
        nr.mask = next.mask;
        next.set(nr, true);
        // A node that sets just this one field shows what the reuse must answer; a value left in
        // the record from its last owner would make the two differ.
        uiGraphNode* control = add(("c" + std::to_string(serial)).c_str());
        ASSERT_NE(control, nullptr);
        Messages([&] { _ui_graph_modify_node(g, control, &nr); });
        const std::string next_set = answers(control);
        f.set(r, true);
        Messages([&] { _ui_graph_modify_node(g, n, &r); });
        const uiGraphNodeExtras* released[] = {n->detail()->extras, b->detail()->extras};
        ASSERT_EQ(_ui_graph_delete_node(g, n), 1);
        ASSERT_EQ(_ui_graph_delete_node(g, b), 1);
        uiGraphNode* reuse = add(("r" + std::to_string(serial)).c_str());
        ASSERT_NE(reuse, nullptr);
        EXPECT_EQ(reuse->detail()->extras, nullptr);
        EXPECT_EQ(answers(reuse), defaults);
        Messages([&] { _ui_graph_modify_node(g, reuse, &nr); });
        EXPECT_TRUE(reuse->detail()->extras == released[0] || reuse->detail()->extras == released[1])
            << "a released record is taken again first";
        EXPECT_EQ(answers(reuse), next_set);
    }
    // fresh was never changed, so a write into defaults shared between nodes would show here at
    // the end.
    EXPECT_EQ(answers(fresh), defaults);
}

// A record leaves its bucket's chain through the word that points at it, without the chain being
// walked, and a released one stays in its chain, marked, until a lookup meets it, it is taken again,
// the table is rebuilt or the last node goes: wherever it stood in its chain (first, between others,
// last), through rebuilds, renames and the table's emptying, every chain must hold exactly the live
// nodes of its bucket and marked released records (as many as the graph counts), each live node
// found by name, and released names gone.
TEST_F(Records, RemovalsFromAnywhereInAChainLeaveEveryBucketWhole) {
    struct Live {
        std::string name;
        uiGraphNode* node;
    };
    std::vector<Live> live;
    std::vector<std::string> gone;
    int serial = 0;
    const auto add_some = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // serial never goes back, so a released name is not given to a later node and the list
            // of gone names stays valid to the end.
            const std::string name = "r" + std::to_string(serial++);
            uiGraphNode* n = add(name.c_str(), false);
            ASSERT_NE(n, nullptr);
            live.push_back({name, n});
        }
    };
    int firsts = 0, betweens = 0, lasts = 0;
    // Where the record stands in its chain before it goes, counted so that the test shows it reached each place.
    const auto note_place = [&](uiGraphNode* n) {
        const uint32_t b = n->detail()->name_hash % static_cast<uint32_t>(g->node_hash_size);
        const uiGraphNodeDetail* first = g->node_hash[b];
        if (first == n->detail()) {
            ++firsts;
        } else if (n->detail()->hash_next == nullptr) {
            ++lasts;
        } else {
            ++betweens;
        }
    };
    uint32_t seed = 99;
    const auto release_some = [&](size_t count) {
        for (size_t i = 0; i < count && !live.empty(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits of a fixed generator pick the victim, so the deletes are scattered
            // over the chains but the same on each run. The live.empty() test in the loop keeps
            // the modulus from being zero.
            const size_t k = (seed >> 16) % live.size();
            note_place(live[k].node);
            ASSERT_EQ(_ui_graph_delete_node(g, live[k].node), 1);
            gone.push_back(live[k].name);
            live.erase(live.begin() + static_cast<long>(k));
        }
    };
    const auto check = [&](const char* when) {
        const uint32_t size = static_cast<uint32_t>(g->node_hash_size);
        // The expected chains are built from the names with a hash made anew, not from the stored
        // name_hash, so a wrong stored value cannot confirm itself.
        std::vector<std::vector<const uiGraphNodeDetail*>> want(size);
        for (const Live& l : live) {
            want[_ui_graph_name_hash(l.name.c_str()) % size].push_back(l.node->detail());
        }
        int buried = 0;
        for (uint32_t b = 0; b < size; ++b) {
            std::vector<const uiGraphNodeDetail*> chain;
            // A whole chain holds no more records than are live or gone, so this bound ends the
            // walk even if the links form a loop.
            size_t walked = 0;
            // back follows the word that points at the current record: the bucket itself for the
            // first, the hash_next of the one before for the others. hash_pprev has to hold
            // exactly that address, since a removal writes through it.
            uiGraphNodeDetail* const* back = &g->node_hash[b];
            for (const uiGraphNodeDetail* m = g->node_hash[b]; m != nullptr && walked <= live.size() + gone.size();
                 back = &m->hash_next, m = m->hash_next, ++walked) {
                ASSERT_EQ(m->hash_pprev, back) << when << ", bucket " << b;
                // A stored hash at or above kGraphBuriedHash is the mark of a released record.
                // Such a record must also carry kNodeReleased, and it is counted and kept out of
                // the comparison with the live nodes.
                if (m->name_hash >= kGraphBuriedHash) {
                    ASSERT_NE(m->node->flags & kNodeReleased, 0) << when << ", bucket " << b;
                    ++buried;
                } else {
                    chain.push_back(m);
                }
            }
            // Order within a chain is not part of the rule, so both sides are sorted by address
            // before they are compared.
            std::sort(chain.begin(), chain.end());
            std::sort(want[b].begin(), want[b].end());
            ASSERT_EQ(chain, want[b]) << when << ", bucket " << b;
        }
        ASSERT_EQ(buried, g->buried_count) << when;
        // Lookups only on whole chains: a broken one may loop.
        for (const Live& l : live) {
            ASSERT_EQ(node(l.name.c_str()), l.node) << when << ", " << l.name;
        }
        for (const std::string& name : gone) {
            ASSERT_EQ(node(name.c_str()), nullptr) << when << ", released " << name;
        }
    };
    // Each step, then the check; a broken chain stops the test before a lookup could loop on it.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"added", [&] { add_some(700); }}, // chains of one to several in 769 buckets
        {"released from their chains", [&] { release_some(250); }},
        {"renamed",
         [&] {
             // A renamed node leaves the table and enters it again under the new name, first in a chain.
             for (size_t k = 0; k < live.size(); k += 7) {
                 // 450 nodes are live here and each seventh is renamed, 65 in all. The old name
                 // joins the gone ones before the new is set, so the check looks for both.
                 _ui_graph_remove_node_hash(g, live[k].node);
                 _ui_graph_remove_node_hash(g, live[k].node); // out of the table already: nothing changes
                 gone.push_back(live[k].name);
                 live[k].name = "renamed " + std::to_string(k);
                 graph_text_free(g, live[k].node->detail()->name);
                 live[k].node->detail()->name = graph_text_copy(g, live[k].name.c_str());
                 _ui_graph_hash_node(g, live[k].node);
             }
         }},
        {"rebuilt",
         [&] {
             // 450 live nodes and 900 new ones make 1350, past 769 buckets but within 1543, so one
             // rebuild is enough.
             add_some(900);
             ASSERT_EQ(g->node_hash_size, 1543);
         }},
        {"released after the rebuild", [&] { release_some(700); }},
        {"records taken again", [&] { add_some(200); }},
        {"released with records in their chains, then rebuilt",
         [&] {
             // 850 nodes less 60 leave 790 in 1543 buckets, so no rebuild is due by count. The
             // direct call goes to the next size, 3079, while newly released records can still
             // stand in their chains.
             release_some(60);
             _ui_graph_rehash_nodes(g);
             ASSERT_EQ(g->node_hash_size, 3079);
         }},
        {"all released", [&] { release_some(live.size()); }},
        // Records marked before the table emptied hold chain links into it: taken again, they must
        // not unchain through them.
        {"taken again after the table emptied", [&] { add_some(300); }},
        {"some released again", [&] { release_some(120); }},
        {"all released again", [&] { release_some(live.size()); }},
    };
    ++g->hold_count;
    for (const auto& [when, step] : steps) {
        step();
        // An ASSERT inside a step or the check returns from that lambda and not from the test, so
        // the failure is asked for after each call before going on.
        ASSERT_FALSE(HasFatalFailure()) << when;
        check(when);
        ASSERT_FALSE(HasFatalFailure()) << when;
    }
    --g->hold_count;
    // Without these counts the test could pass with names that seldom put a record in the middle
    // or at the end of a chain.
    EXPECT_GT(firsts, 20);
    EXPECT_GT(betweens, 20);
    EXPECT_GT(lasts, 20);
    // With the last node gone the buckets hold nothing, not even marked records. This is stricter
    // than the check, which would accept those.
    for (uint32_t b = 0; b < static_cast<uint32_t>(g->node_hash_size); ++b) {
        EXPECT_EQ(g->node_hash[b], nullptr) << b;
    }
}

TEST_F(Records, LinksBetweenTheSameNodes) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    ASSERT_NE(link(a, b), nullptr);
    uiGraphLink* second = nullptr;
    // Two nodes may have one link without a name. The second is refused with null, while a named
    // one between the same two is taken and can be found by its name.
    const std::string out = Messages([&] { second = link(a, b); });
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(out.find("Link <> (Or one with no name) exists between nodes <A> & <B>"), std::string::npos)
        << out;
    uiGraphLink* named = _ui_graph_add_link(g, "x", nullptr, a, b, nullptr, 1);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(_ui_graph_find_link(g, a, b, "x"), named);
    EXPECT_EQ(_ui_graph_find_link(g, a, b, "y"), nullptr);
    EXPECT_EQ(a->ring.child_count, 2);
    EXPECT_EQ(g->active_link_count, 2);
}

// The node inquiry lists parents and children in ring order, an empty list without any.
TEST_F(Records, OffspringListsInRingOrder) {
    uiGraphNode* root = add("root");
    uiGraphNode* a = add("a");
    uiGraphNode* b = add("b");
    ASSERT_NE(_ui_graph_add_link(g, "ra", nullptr, root, a, nullptr, 1), nullptr);
    ASSERT_NE(link(root, b), nullptr);
    ASSERT_NE(link(a, b), nullptr);
    // An unnamed entry prints as "-", so an empty name in the list cannot be mistaken for an empty
    // list.
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) {
            text += (text.empty() ? "" : ",") + (n.empty() ? std::string("-") : n);
        }
        return text;
    };
    uiGraphNodeRequest info;
    info.mask = kReqChildren | kReqParent;
    ASSERT_EQ(_ui_graph_get_node_info(b, &info), 1);
    EXPECT_EQ(joined(info.parents), "root,a");
    EXPECT_EQ(joined(info.children), "") << "a node without children: an empty list";
    ASSERT_EQ(_ui_graph_get_node_info(root, &info), 1);
    EXPECT_EQ(joined(info.children), "a,b");
}

TEST(GraphPages, TakesAreLineAlignedAndNeverOverlap) {
    // Sequences of block sizes: small graphs, a graph crossing into the large regions, a block that
    // fills a region to its last byte, and one larger than a region.
    const size_t region = kGraphPagesRegion;
    std::vector<std::vector<size_t>> cases = {
        {1, 63, 64, 65},
        {region - 64, 8, region - 64},
        {region, 100, region + 1},
    };
    std::vector<size_t> growing;
    for (int i = 0; i < 400; ++i) {
        growing.push_back(std::vector<size_t>{6400, 9200, 10400}[size_t(i % 3)]);
    }
    cases.push_back(growing);
    for (size_t c = 0; c < cases.size(); ++c) {
        uiGraphPages pages;
        std::vector<std::pair<unsigned char*, size_t>> taken;
        for (size_t bytes : cases[c]) {
            const size_t before = pages.taken;
            auto* p = static_cast<unsigned char*>(graph_pages_take(&pages, bytes));
            ASSERT_NE(p, nullptr) << c;
            // A record of two lines then lies in one pair, which memory hands over together.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 128, 0u) << c << " " << bytes;
            // For 65 bytes the sum is two lines of 64 for the block and one of header, 192; for 63
            // it is 64 + 64 = 128. The rule is checked as long as the graph was still small before
            // the take.
            if (before < kGraphPagesSmallLimit) {
                // A small graph pays its own size and one line of header, no more.
                EXPECT_EQ(pages.taken - before, (bytes + 63) / 64 * 64 + 64) << c << " " << bytes;
            }
            // Each block is filled with its own number at once and read back after the last take,
            // so a later block laid over an earlier one shows. The number wraps at 256, so blocks
            // 256 takes apart carry the same byte.
            std::memset(p, int(taken.size() & 0xFF), bytes);
            taken.emplace_back(p, bytes);
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            const auto [p, bytes] = taken[i];
            for (size_t at : {size_t{0}, bytes / 2, bytes - 1}) {
                ASSERT_EQ(p[at], (unsigned char)(i & 0xFF)) << "case " << c << ", take " << i << " was overwritten";
            }
        }
        graph_pages_release(&pages);
        EXPECT_EQ(pages.regions, nullptr);
        EXPECT_EQ(pages.taken, 0u);
    }
}

TEST(GraphPages, PairTakesNeverOverlapAndKeepTheirFrontsDense) {
    // Pairs as link blocks take them ({front, back}; a back of 0 is a plain take between them): a
    // small graph's, a graph crossing into the large regions, pairs that fill a region to its last
    // line, and a pair larger than a region.
    const size_t region = kGraphPagesRegion;
    std::vector<std::vector<std::pair<size_t, size_t>>> cases = {
        {{3200, 2000}, {64, 0}, {1, 1}},
        {{region / 2 - 64, region / 2 - 64}, {64, 64}, {region / 2, region / 2 - 128}},
        {{region, 64}},
    };
    std::vector<std::pair<size_t, size_t>> growing;
    // Each seventh take is a plain one, so the fronts run in stretches of six pairs with a single
    // block between them.
    for (int i = 0; i < 2000; ++i) {
        growing.emplace_back(3200, i % 7 == 0 ? 0 : 2000);
    }
    cases.push_back(growing);
    for (size_t c = 0; c < cases.size(); ++c) {
        uiGraphPages pages;
        std::vector<std::pair<unsigned char*, size_t>> taken;
        unsigned char* last_front = nullptr;
        size_t last_front_bytes = 0;
        int dense = 0, next_to_last = 0;
        for (const auto& [front_bytes, back_bytes] : cases[c]) {
            const char* region_before = pages.base;
            void* back = nullptr;
            auto* front = static_cast<unsigned char*>(
                back_bytes == 0 ? graph_pages_take(&pages, front_bytes)
                                : graph_pages_take_pair(&pages, front_bytes, back_bytes, &back));
            ASSERT_NE(front, nullptr) << c;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(front) % 128, 0u) << c << " " << front_bytes;
            taken.emplace_back(front, front_bytes);
            // A plain take may lie between two fronts, so the chain of neighbours starts over
            // after it.
            if (back_bytes == 0) {
                last_front = nullptr;
            } else {
                ASSERT_NE(back, nullptr) << c;
                auto* b = static_cast<unsigned char*>(back);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u) << c << " " << back_bytes;
                // A link reaches its detail with a 32-bit offset.
                const ptrdiff_t reach = b > front ? b - front : front - b;
                EXPECT_LT(size_t(reach), std::max(region, front_bytes + back_bytes + 128)) << c;
                taken.emplace_back(b, back_bytes);
                const auto* base = reinterpret_cast<unsigned char*>(pages.base);
                if (pages.base == region_before && last_front != nullptr && base != nullptr && front >= base &&
                    last_front >= base) {
                    ++next_to_last;
                    // The next front is due at the last one plus its size rounded up to 128: 3200
                    // bytes are 25 such steps, so it follows 3200 further on, while a front of 1
                    // byte would still take 128.
                    dense += front == last_front + (last_front_bytes + 127) / 128 * 128 ? 1 : 0;
                }
                last_front = front;
                last_front_bytes = front_bytes;
            }
        }
        // The blocks are filled after the last take, in the order taken, so where two overlap the
        // later fill shows in the earlier block.
        for (size_t i = 0; i < taken.size(); ++i) {
            std::memset(taken[i].first, int(i & 0xFF), taken[i].second);
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            const auto [p, bytes] = taken[i];
            for (size_t at : {size_t{0}, bytes / 2, bytes - 1}) {
                ASSERT_EQ(p[at], (unsigned char)(i & 0xFF)) << "case " << c << ", take " << i << " was overwritten";
            }
        }
        // In a large region a pair's front follows the last pair's front: their backs lie elsewhere.
        EXPECT_EQ(dense, next_to_last) << c;
        // dense and next_to_last would also agree at zero. The growing case therefore has to reach
        // a large region and compare more than 500 fronts there.
        if (c + 1 == cases.size()) {
            EXPECT_GT(next_to_last, 500) << c;
        }
        graph_pages_release(&pages);
        EXPECT_EQ(pages.regions, nullptr);
        EXPECT_EQ(pages.taken, 0u);
    }
}

// Takes from `pages` until it holds `regions` large regions; the bases of those regions.
std::vector<char*> take_large_regions(uiGraphPages* pages, int regions) {
    std::vector<char*> bases;
    // The first takes may come from small regions and leave base as it is. It changes when a new
    // large region is opened, which is what the loop counts.
    while (int(bases.size()) < regions) {
        const char* before = pages->base;
        if (graph_pages_take(pages, 64 * 1024) == nullptr) {
            break;
        }
        if (pages->base != before) {
            bases.push_back(pages->base);
        }
    }
    return bases;
}

// Fills every kept region with a pattern, so that what is built on them next starts from garbage
// instead of the zeros a fresh mapping would give.
void scribble_over_kept_regions() {
    // All kept regions are taken before the first is given back. Returned at once, a region would
    // be kept again, the count would not reach zero and the loop would not end.
    std::vector<void*> regions;
    while (graph_pages_kept_count() > 0) {
        regions.push_back(graph_pages_take_region());
    }
    for (void* r : regions) {
        std::memset(r, 0xA5, kGraphPagesRegion);
        graph_pages_give_region(r);
    }
}

TEST(GraphPages, ReleasedRegionsAreTakenAgainButNeverByTwoAtOnce) {
    // The kept regions are shared between graphs, so what earlier tests left is dropped first to
    // start the count at zero.
    graph_pages_drop_kept();
    uiGraphPages first;
    const std::vector<char*> released = take_large_regions(&first, 5);
    ASSERT_EQ(released.size(), 5u);
    graph_pages_release(&first);
    EXPECT_EQ(graph_pages_kept_count(), 5);

    // Two graphs and a lone table take more than was kept: the kept regions first, each once.
    uiGraphPages second, third;
    // Three regions for each graph and one alone make 7 against 5 kept, so the kept ones run out
    // and 2 have to be new.
    std::vector<char*> live = take_large_regions(&second, 3);
    const std::vector<char*> more = take_large_regions(&third, 3);
    live.insert(live.end(), more.begin(), more.end());
    char* lone = static_cast<char*>(graph_pages_take_region());
    live.push_back(lone);
    EXPECT_EQ(graph_pages_kept_count(), 0);
    ASSERT_EQ(live.size(), 7u);
    // Once they are sorted by address it is enough to compare neighbours: starts at least one
    // region apart mean that none overlap.
    std::sort(live.begin(), live.end());
    for (size_t i = 1; i < live.size(); ++i) {
        EXPECT_GE(live[i], live[i - 1] + kGraphPagesRegion) << "regions " << i - 1 << " and " << i << " overlap";
    }
    int reused = 0;
    for (char* r : released) {
        reused += std::binary_search(live.begin(), live.end(), r) ? 1 : 0;
    }
    EXPECT_EQ(reused, 5);
    graph_pages_give_region(lone);
    graph_pages_release(&second);
    graph_pages_release(&third);
    graph_pages_drop_kept();
    EXPECT_EQ(graph_pages_kept_count(), 0);
}

TEST(GraphPages, TheKeptRegionsStayWithinTheirBound) {
    graph_pages_drop_kept();
    struct Case {
        int graph_regions; // large regions of the graph released
        int lone_regions;  // regions given back one by one after it
        int kept;
    };
    // The rows reach the bound from both sides: one below it and filled by a lone region, three
    // above it in one release, and two lone regions offered when it is already full. What exceeds
    // the bound is not kept.
    const std::vector<Case> cases = {
        {1, 0, 1},
        {kGraphPagesKeptLimit - 1, 1, kGraphPagesKeptLimit},
        {kGraphPagesKeptLimit + 3, 0, kGraphPagesKeptLimit},
        {kGraphPagesKeptLimit, 2, kGraphPagesKeptLimit},
    };
    for (const Case& c : cases) {
        uiGraphPages pages;
        ASSERT_EQ(int(take_large_regions(&pages, c.graph_regions).size()), c.graph_regions);
        std::vector<void*> lone;
        // The lone regions are taken while the graph still holds its own, so they are different
        // ones, and they go back one by one after the graph's.
        for (int i = 0; i < c.lone_regions; ++i) {
            lone.push_back(graph_pages_take_region());
        }
        graph_pages_release(&pages);
        for (void* r : lone) {
            graph_pages_give_region(r);
        }
        EXPECT_EQ(graph_pages_kept_count(), c.kept) << c.graph_regions << " + " << c.lone_regions;
        graph_pages_drop_kept();
        EXPECT_EQ(graph_pages_kept_count(), 0);
    }
}

TEST(GraphPages, ThreadsSharingTheKeptRegionsNeverHoldTheSameOne) {
    graph_pages_drop_kept();
    std::mutex lock;
    std::set<char*> held;
    std::vector<std::string> faults;
    // insert reports false for a pointer already in the set, which means that another holder has
    // not let go of it yet. The lock covers both the set and the list of faults.
    auto hold = [&](char* r, bool on) {
        std::lock_guard<std::mutex> locked(lock);
        if (on && !held.insert(r).second) {
            faults.push_back("a region was handed to two holders");
        } else if (!on) {
            held.erase(r);
        }
    };
    auto work = [&](int id) {
        for (int round = 0; round < 40; ++round) {
            uiGraphPages pages;
            std::vector<char*> mine = take_large_regions(&pages, 1 + (id + round) % 3);
            mine.push_back(static_cast<char*>(graph_pages_take_region()));
            for (char* r : mine) {
                hold(r, true);
                std::memset(r + 64, id, 4096);
            }
            for (char* r : mine) {
                // The first and the last of the 4096 bytes written are compared. Ids start at 1,
                // so a region whose bytes went back to zero is noticed as well.
                if (std::memchr(r + 64, id, 4096) != r + 64 || r[64 + 4095] != char(id)) {
                    std::lock_guard<std::mutex> locked(lock);
                    faults.push_back("a region was written by another thread");
                }
                // The region leaves the set before it is really given back. The other way round
                // another thread could take it at once and find it still listed, a false alarm.
                hold(r, false);
            }
            graph_pages_give_region(mine.back());
            graph_pages_release(&pages);
        }
    };
    std::vector<std::thread> threads;
    for (int id = 1; id <= 4; ++id) {
        threads.emplace_back(work, id);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_LE(graph_pages_kept_count(), kGraphPagesKeptLimit);
    graph_pages_drop_kept();
}

// A graph and a Tree's node records built on regions a released graph left full of garbage start as
// those built on fresh memory do.
TEST_F(Records, RecordsOnRegionsTakenAgainStartAsOnFreshOnes) {
    constexpr int kCount = 40000; // past 2 MiB of records, and a name table of a region of its own
    auto build = [&](bool labelled) {
        make(uiGraphSettings{});
        ++g->hold_count;
        std::vector<uiGraphNode*> nodes;
        for (int i = 0; i < kCount; ++i) {
            uiGraphNodeRequest r;
            const std::string name = "n" + std::to_string(i);
            const std::u16string label = u"label " + std::u16string(size_t(i % 40), u'x');
            r.name = name.c_str();
            r.mask = kReqVisible;
            r.visible = 1;
            if (labelled) {
                r.label = label.c_str();
                r.mask |= kReqLabel;
            }
            int added = 0;
            nodes.push_back(_ui_graph_add_node(g, &r, &added));
            // Node i goes under node (i - 1) / 3, so nodes 1 to 3 are children of 0 and 4 to 6 of
            // 1: one tree with a single root.
            if (i > 0) {
                link(nodes[size_t(i - 1) / 3], nodes.back());
            }
        }
        _ui_graph_end_hold(g);
        return nodes;
    };
    auto describe = [&](const std::vector<uiGraphNode*>& nodes, TreeData* data) {
        // The text holds no addresses: pointers appear as set or not set, or as names, so two
        // graphs at different places in memory can give the same text. Node 0, without a parent
        // link, reads "root".
        std::string out;
        for (size_t i = 0; i < nodes.size(); ++i) {
            uiGraphNode* n = nodes[i];
            uiGraphNodeDetail* d = n->detail();
            uiGraphLink* l = _ui_graph_parent_link(n);
            uiTreeNode* t = tree_node_of(data, n);
            out += std::string(d->name) + (node(d->name) == n ? "" : " not found") + " " +
                   std::to_string(n->flags) + " " + std::to_string(n->x) + "," + std::to_string(n->y) + " " +
                   std::to_string(n->width) + "x" + std::to_string(n->height) + " " +
                   std::to_string(n->ring.child_count) + "/" + std::to_string(n->ring.parent_count) + " " +
                   (d->label == nullptr ? "-" : "label") + (d->type == g->types ? "" : " type?") + " " +
                   std::to_string(d->extra().foreground) + " " + std::to_string(d->extra().popup_menu) + " " +
                   std::to_string(d->text_height) +
                   (l == nullptr ? std::string(" root") : " " + std::string(l->parent->detail()->name)) +
                   (l == nullptr || l->detail()->name == nullptr ? "" : " named") + " " +
                   std::to_string(t->cells.size()) + " " + std::to_string(t->flags) +
                   (t->node == n && t->next == nullptr ? "" : " tree node?") + "\n";
            // A cell added to a record taken again must grow a vector of its own.
            t->cells.emplace_back();
        }
        return out;
    };
    auto with_tree = [&](const std::vector<uiGraphNode*>& nodes) {
        TreeData* data = _ui_tree_alloc_tree_data();
        data->graph = g;
        // The Tree data hangs on the graph while the nodes are deleted, together with the function
        // set for freeing a node's tree record. The graph's pointer is cleared before the data is
        // freed, so it does not point at freed memory.
        g->tree_data = data;
        g->tree_data_free = _ui_tree_node_tree_free;
        const std::string out = describe(nodes, data);
        ++g->hold_count;
        // The queue is a ring closed by the header, so it is empty when the header's next is the
        // header. The first node is read anew each time, as the delete changes the queue.
        while (g->header.queue_next != &g->header) {
            _ui_graph_delete_node(g, g->header.queue_next);
        }
        --g->hold_count;
        g->tree_data = nullptr;
        _ui_tree_free_tree_data(&data);
        return out;
    };
    // Without kept regions the first build gets new ones, which makes its description the measure
    // for the second.
    graph_pages_drop_kept();
    const std::string fresh = with_tree(build(false));
    // The labelled graph and its Tree records leave their regions kept; then garbage goes over them.
    with_tree(build(true));
    // A new empty graph replaces the labelled one, whose regions are kept after its release. The
    // assertion makes sure there are some, as otherwise nothing would be overwritten and the
    // comparison would prove little.
    make(uiGraphSettings{});
    ASSERT_GT(graph_pages_kept_count(), 0);
    scribble_over_kept_regions();
    const std::string again = with_tree(build(false));
    EXPECT_EQ(again, fresh);
    graph_pages_drop_kept();
}

TEST_F(Records, AGraphGrownIntoLargeRegionsKeepsEveryRecordItsOwn) {
    ++g->hold_count;
    constexpr int kCount = 20000; // 2.5 MB of node records, about 8 MB with their links and details
    std::vector<uiGraphNode*> nodes;
    for (int i = 0; i < kCount; ++i) {
        nodes.push_back(add(("n" + std::to_string(i)).c_str(), false));
        ASSERT_NE(nodes.back(), nullptr) << i;
        // Node i is linked under (i - 1) / 2, a binary tree: the children of i are 2i + 1 and 2i +
        // 2.
        if (i > 0) {
            ASSERT_NE(link(nodes[size_t(i - 1) / 2], nodes.back()), nullptr) << i;
        }
    }
    _ui_graph_end_hold(g);
    // Each kind of record past its first 2 MiB lies in large regions of its own kind.
    for (const uiGraphPages* pages : {&g->pages, &g->link_pages, &g->detail_pages}) {
        bool large = false;
        for (uiGraphPages::Region* r = pages->regions; r != nullptr; r = r->next) {
            large = large || r->large;
        }
        EXPECT_EQ(large, pages->taken > kGraphPagesSmallLimit) << pages->taken;
    }
    ASSERT_GT(g->pages.taken, kGraphPagesSmallLimit);
    // Within a large region a block's node records follow the last block's: a walk in taken order
    // reads one run of memory, not the details between.
    auto region_of = [&](const void* p) -> const char* {
        for (uiGraphPages::Region* r = g->pages.regions; r != nullptr; r = r->next) {
            if (r->large && p >= r->base && p < r->base + kGraphPagesRegion) {
                return r->base;
            }
        }
        return nullptr;
    };
    int boundaries = 0;
    // i is the first node of a later block and i - 1 the last of the block before. In one large
    // region the two have to be neighbours in memory. Pairs that lie in small regions, or on both
    // sides of a change of region, are left out.
    for (int i = g->node_block_initial; i < kCount; i += g->node_block_increment) {
        const char* region = region_of(nodes[size_t(i - 1)]);
        if (region == nullptr || region != region_of(nodes[size_t(i)])) {
            continue;
        }
        ++boundaries;
        EXPECT_EQ(nodes[size_t(i)], nodes[size_t(i - 1)] + 1) << i;
    }
    EXPECT_GT(boundaries, 0);
    for (int i = 0; i < kCount; ++i) {
        uiGraphNode* n = nodes[size_t(i)];
        ASSERT_EQ(node(("n" + std::to_string(i)).c_str()), n) << i;
        EXPECT_EQ(n->detail()->node, n) << i;
        EXPECT_EQ(std::string(n->detail()->name), "n" + std::to_string(i));
        EXPECT_EQ(n->ring.parent_count, i > 0 ? 1 : 0) << i;
        // Children exist up to node 19999: node 9998 has two, 9999 has one (19999 - 19998 = 1),
        // and from 10000 on the difference is negative and is raised to 0.
        EXPECT_EQ(n->ring.child_count, std::max(0, std::min(2, kCount - 1 - 2 * i))) << i;
        if (i > 0) {
            uiGraphLink* l = _ui_graph_parent_link(n);
            ASSERT_NE(l, nullptr) << i;
            EXPECT_EQ(l->parent, nodes[size_t(i - 1) / 2]) << i;
            EXPECT_EQ(l->detail()->name, nullptr) << i;
        }
    }
    EXPECT_EQ(g->active_link_count, kCount - 1);
}

using Order = GraphTest;

TEST_F(Order, ChildOrders) {
    struct Case {
        int order;
        std::vector<const char*> children;
        const char* before_child; // inserted last, in front of this one
        const char* expected;
    };
    // Order 1 appends, 2 puts in front, 3 and 4 sort. Order 3 places apple before Banana, so a
    // capital does not decide between different words; order 4 goes by character value, where B
    // (66) comes before a (97). In the second row b is linked in front of a, giving c,b,a.
    const std::vector<Case> cases = {
        {1, {"c", "a", "b"}, nullptr, "c,a,b"},
        {1, {"c", "a", "b"}, "a", "c,b,a"},
        {2, {"c", "a", "b"}, nullptr, "b,a,c"},
        {3, {"banana", "Banana", "apple"}, nullptr, "apple,Banana,banana"},
        {4, {"banana", "apple", "Banana"}, nullptr, "Banana,apple,banana"},
    };
    for (const Case& c : cases) {
        uiGraphSettings s;
        s.child_order = c.order;
        make(s);
        uiGraphNode* root = add("root");
        for (size_t i = 0; i < c.children.size(); ++i) {
            uiGraphNode* before =
                i + 1 == c.children.size() && c.before_child != nullptr ? node(c.before_child) : nullptr;
            link(root, add(c.children[i]), before);
        }
        EXPECT_EQ(children_of(root), c.expected) << "order " << c.order;
        EXPECT_EQ(root->ring.child_count, static_cast<int>(c.children.size()));
    }
}

TEST_F(Order, ASelfLinkCountsOnceEachWay) {
    uiGraphNode* a = add("A");
    uiGraphLink* l = nullptr;
    Messages([&] { l = link(a, a); });
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(a->ring.child_count, 1);
    EXPECT_EQ(a->ring.self_link_count, 1);
    EXPECT_EQ(a->ring.parent_count, 1);
    // The self link is counted as child and as parent, yet it stands in the ring once, through its
    // parent side; the null child_next shows that the other pair is not used. A ring walk would
    // otherwise meet it twice.
    EXPECT_EQ(l->child_next, nullptr);
    _ui_graph_unlink_link(l);
    EXPECT_EQ(l->parent_next, nullptr);
    EXPECT_EQ(l->parent_prev, nullptr);
    EXPECT_EQ(l->detail()->child_prev, nullptr);
    EXPECT_EQ(a->ring.child_count, 0);
    EXPECT_EQ(a->ring.self_link_count, 0);
    EXPECT_EQ(a->ring.parent_count, 0);
    // An empty ring points back at itself, not at null, so walks that end at graph_ring stop at
    // once.
    EXPECT_EQ(a->ring.parent_next, graph_ring(a));
}

TEST_F(Order, ChangingWithActiveNodesIsRefused) {
    add("A");
    // One active node is enough to refuse the change, even with no link made. The insert method
    // stays the one that appends.
    const std::string out = Messages([&] { _ui_graph_set_childorder(g, 2); });
    EXPECT_NE(out.find("_ui_graph_set_childorder: Cannot change, there are active nodes"), std::string::npos);
    EXPECT_EQ(g->insert, _ui_graph_link_link_end);
}

// A node linked under a parent after it got children of its own: its last child has no next sibling,
// and certainly not the node itself.
TEST_F(Order, AParentLinkMadeAfterTheChildLinksLeavesTheSiblingsAlone) {
    for (const int order : {1, 2, 3, 4}) {
        uiGraphSettings s;
        s.child_order = order;
        make(s);
        uiGraphNode* root = add("root");
        uiGraphNode* a = add("a");
        uiGraphNode* a1 = add("a1");
        uiGraphNode* a2 = add("a2");
        link(a, a1);
        link(a, a2);
        // The ring of a holds its child links and now also the link from root. Followed blindly
        // from the last child, it can lead to a link whose child is a itself, which must not be
        // taken for a sibling.
        link(root, a);
        // Order 2 puts a2 in front of a1, so the last child is a1. The others leave a2 at the end,
        // 3 and 4 because a1 sorts before a2.
        uiGraphNode* last = order == 2 ? a1 : a2;
        EXPECT_EQ(_ui_graph_next_sibling(last), nullptr) << "order " << order;
        EXPECT_EQ(_ui_graph_first_child(a), order == 2 ? a2 : a1) << "order " << order;
        EXPECT_EQ(_ui_graph_parent_link(a)->parent, root);
    }
}

TEST_F(Order, AnUnknownOrderKeepsTheMethod) {
    // No node is active yet, so 3 is accepted. The 9 is reported and the method set by the 3
    // stays.
    _ui_graph_set_childorder(g, 3);
    const std::string out = Messages([&] { _ui_graph_set_childorder(g, 9); });
    EXPECT_NE(out.find("_ui_graph_set_childorder: Unknown child order flag 9"), std::string::npos) << out;
    EXPECT_EQ(g->insert, _ui_graph_link_link_alpha);
}

// A released node and link are left as their last use left them and set up again when taken: a record
// taken again after carrying every field starts as one from a new block.
TEST_F(Records, ARecordTakenAgainAfterItsReleaseStartsAsANewOne) {
    auto describe = [](uiGraphNode* n, uiGraphLink* l) {
        const uiGraphNodeDetail* d = n->detail();
        // Pointers are turned into "set" or "-", so records at different addresses can be
        // compared.
        auto text = [](const void* p) { return std::string(p == nullptr ? "-" : "set"); };
        std::string out = std::string(d->name) + " flags " + std::to_string(n->flags) + " at " +
                          std::to_string(n->x) + "," + std::to_string(n->y) + " new " + std::to_string(n->new_x) +
                          "," + std::to_string(n->new_y) + " size " + std::to_string(n->width) + "x" +
                          std::to_string(n->height) + "/" + std::to_string(n->measured_width) + " queued " +
                          text(n->redraw_next) + text(n->redraw_prev) + " ring " +
                          std::to_string(n->ring.child_count) + std::to_string(n->ring.visible_child_count) +
                          std::to_string(n->ring.parent_count) + std::to_string(n->ring.self_link_count) + " " +
                          std::to_string(n->ring.flags) + (n->ring.parent == n ? "" : " owner?") +
                          (d->node == n ? "" : " back?") + " type " + d->type->name + " hash " +
                          std::to_string(d->name_hash) + text(d->hash_pprev) + " texts " + text(d->label) +
                          text(d->extra().help_text) + text(d->extra().style_name) + " style " + std::to_string(d->extra().style_id) +
                          " images " + std::to_string(d->extra().image) + " " + std::to_string(d->extra().unselected_image) + " " +
                          std::to_string(d->extra().selected_image) + " " + std::to_string(d->extra().dont_care_image) +
                          " colours " + std::to_string(d->extra().foreground) + " " + std::to_string(d->extra().background) + " " +
                          std::to_string(d->extra().row_background) + " " + std::to_string(d->extra().colour_strip) + " font " +
                          std::to_string(d->extra().font_style) + " space " + std::to_string(d->extra().image_space) + " popup " +
                          std::to_string(d->extra().popup_menu) + " user " + text(d->extra().user_data) + " tree " +
                          text(d->tree_node) + " extras " + text(d->extras) + " selection " + text(d->selection_prev) + text(d->selection_next) +
                          " text height " + std::to_string(d->text_height);
        out += " | link flags " + std::to_string(l->flags) + " queued " + text(l->redraw_next) +
               text(l->redraw_prev) + " name " + text(l->detail()->name) + " help " + text(l->detail()->help_text) +
               " data " + text(l->detail()->data) + " selection " + text(l->detail()->selection_next) +
               (l->detail()->child_prev == graph_ring(n) && l->child_next == graph_ring(n) ? "" : " child ring?");
        return out;
    };
    auto plain = [&](uiGraphNode* parent) {
        uiGraphNode* n = add("taker");
        return std::make_pair(n, link(parent, n));
    };
    const std::pair<uiGraphNode*, uiGraphLink*> fresh = plain(add("parent"));
    const std::string expected = describe(fresh.first, fresh.second);

    make(uiGraphSettings{});
    uiGraphNode* parent = add("parent");
    const std::u16string label = u"a label", help = u"a help text";
    uiGraphNodeRequest r;
    r.name = "carrier";
    r.label = label.c_str();
    r.help_text = help.c_str();
    r.style = "bold";
    r.image = 7;
    r.unselected_image = 8;
    r.selected_image = 9;
    r.dont_care_image = 10;
    r.foreground = 1;
    r.background = 2;
    r.row_background = 3;
    r.colour_strip = 4;
    r.font_style = 2;
    r.image_space = 5;
    r.popup_menu = 11;
    r.user_data = &r;
    r.visible = r.expanded = r.sensitive = r.check_state = r.drag_site = r.fixed_height = 1;
    r.check_sensitive = r.check_visible = r.indicate_children = 1;
    // The complement asks for all bits but the six named, so the carrier takes as many values as
    // it can away from the defaults. Selection is left out because it is done by a call of its own
    // below.
    r.mask = ~(kReqParent | kReqNodeType | kReqChildCount | kReqChildren | kReqTypeResolver | kReqSelected);
    r.second_mask = kReq2Style | kReq2HighlightStyle;
    int added = 0;
    uiGraphNode* carrier = _ui_graph_add_node(g, &r, &added);
    ASSERT_NE(carrier, nullptr);
    const std::u16string link_help = u"link help";
    uiGraphLink* carried = _ui_graph_add_link(g, "named", link_help.c_str(), parent, carrier, nullptr, 1);
    ASSERT_NE(carried, nullptr);
    carried->detail()->data = std::malloc(16); // the release frees it
    // Node and link are both selected, so the delete also has to take them out of the selection
    // lists. The count of selected links at the end shows that it did for the link.
    _ui_graph_select_node(g, carrier, 1, 0);
    _ui_graph_add_link_select(g, carried);
    // The names differ anyway and are cut off, 7 characters here and 5 there. The rest must differ
    // too, or the carrier would have left nothing to set up again and the final comparison would
    // prove nothing.
    ASSERT_NE(describe(carrier, carried).substr(std::strlen("carrier")), expected.substr(std::strlen("taker")));
    _ui_graph_delete_node(g, carrier);

    const std::pair<uiGraphNode*, uiGraphLink*> taken = plain(parent);
    // The same addresses as before show that the released records were really taken again; with
    // new ones the comparison would pass without testing the reuse.
    ASSERT_EQ(taken.first, carrier);
    ASSERT_EQ(taken.second, carried);
    EXPECT_EQ(describe(taken.first, taken.second), expected);
    EXPECT_EQ(g->selected_link_count, 0);
}

} // namespace
} // namespace graph_test
