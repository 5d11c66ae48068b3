// The graph's records: blocks and free lists, the name hashes, nodes, links and node types, and the
// displayed and help texts of a node.
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph.h"
#include "ui/trees/graph_pages.h"
#include "ui/trees/graph_detail.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t kPrimes[] = {53,     97,      193,     389,     769,      1543,    3079,
                                6151,   12289,   24593,   49157,   98317,    196613,  393241,
                                786433, 1572869, 3145739, 6291469, 12582917, 25165843};
constexpr uint32_t kLargestPrime = 25165843;

uiGraphAllocRefusal alloc_refusal = nullptr;

// False when a test refuses the allocation.
bool may_allocate(size_t bytes) {
    return alloc_refusal == nullptr || !alloc_refusal(bytes);
}

uint32_t next_prime(uint32_t above) {
    for (uint32_t p : kPrimes) {
        if (p > above) {
            return p;
        }
    }
    return kLargestPrime;
}

// The list keeps its last block, so that growing stays constant time however many blocks there are.
void append_block(uiGraphBlock** list, uiGraphBlock** last, uiGraphBlock* block) {
    block->sequence = *last != nullptr ? (*last)->sequence + 1 : 1;
    block->next = nullptr;
    (*last != nullptr ? (*last)->next : *list) = block;
    *last = block;
}

// A record as a new block holds it: its detail, an empty ring, free-list links left to the caller.
// The same for a block's fresh memory and for a released record taken again.
void set_up_node_record(uiGraphNode* n, uiGraphNodeDetail* d) {
    new (n) uiGraphNode;
    new (d) uiGraphNodeDetail;
    n->ring.detail = d;
    d->node = n;
    n->ring.parent_next = n->ring.parent_prev = graph_ring(n);
    n->ring.parent = n;
    n->ring.flags = kLinkRingHeader;
}

void set_up_link_record(uiGraphLink* l, uiGraphLinkDetail* d) {
    new (l) uiGraphLink;
    new (d) uiGraphLinkDetail;
    l->detail_offset = int32_t(reinterpret_cast<char*>(d) - reinterpret_cast<char*>(l));
}

bool grow_nodes(uiGraphTop* g) {
    const int count = g->node_blocks == nullptr ? g->node_block_initial : g->node_block_increment;
    auto* block = may_allocate(sizeof(uiGraphBlock)) ? new (std::nothrow) uiGraphBlock : nullptr;
    const size_t record_bytes = size_t(count) * sizeof(uiGraphNode);
    const size_t detail_bytes = size_t(count) * sizeof(uiGraphNodeDetail);
    void* record_memory =
        block == nullptr || !may_allocate(record_bytes) ? nullptr : graph_pages_take(&g->pages, record_bytes);
    void* detail_memory = record_memory == nullptr || !may_allocate(detail_bytes)
                              ? nullptr
                              : graph_pages_take(&g->detail_pages, detail_bytes);
    if (detail_memory == nullptr) {
        delete block;
        return false;
    }
    auto* records = static_cast<uiGraphNode*>(record_memory);
    auto* details = static_cast<uiGraphNodeDetail*>(detail_memory);
    block->kind = 1;
    block->record_count = count;
    block->record_size = sizeof(uiGraphNode);
    block->records = records;
    block->details = details;
    for (int i = count - 1; i >= 0; --i) {
        set_up_node_record(&records[i], &details[i]);
        records[i].queue_next = g->free_nodes;
        g->free_nodes = &records[i];
    }
    append_block(&g->node_blocks, &g->last_node_block, block);
    ++g->node_block_count;
    g->node_slot_count += count;
    return true;
}

bool grow_links(uiGraphTop* g) {
    const int count = g->link_blocks == nullptr ? g->link_block_initial : g->link_block_increment;
    auto* block = may_allocate(sizeof(uiGraphBlock)) ? new (std::nothrow) uiGraphBlock : nullptr;
    // The links, and their detail records where a link's 32-bit offset reaches them: the walks read
    // the links one block after another, the details seldom.
    const size_t bytes = size_t(count) * (sizeof(uiGraphLink) + sizeof(uiGraphLinkDetail));
    void* detail_memory = nullptr;
    void* memory = block == nullptr || !may_allocate(bytes)
                       ? nullptr
                       : graph_pages_take_pair(&g->link_pages, size_t(count) * sizeof(uiGraphLink),
                                               size_t(count) * sizeof(uiGraphLinkDetail), &detail_memory);
    if (memory == nullptr) {
        delete block;
        return false;
    }
    auto* records = static_cast<uiGraphLink*>(memory);
    auto* details = static_cast<uiGraphLinkDetail*>(detail_memory);
    block->kind = 2;
    block->record_count = count;
    block->record_size = sizeof(uiGraphLink) + sizeof(uiGraphLinkDetail);
    block->records = records;
    for (int i = count - 1; i >= 0; --i) {
        set_up_link_record(&records[i], &details[i]);
        records[i].parent_next = g->free_links;
        g->free_links = &records[i];
    }
    append_block(&g->link_blocks, &g->last_link_block, block);
    ++g->link_block_count;
    g->link_slot_count += count;
    return true;
}

uiGraphNodeType* default_type(uiGraphTop* g, const char* who) {
    if (g->types == nullptr) {
        _ui_msg_error(4, "%s: Bad Nodetype queue", who);
        return nullptr;
    }
    if ((g->types->flags & kTypeDefault) == 0) {
        _ui_msg_error(4, "%s: First NodeType not default", who);
        return nullptr;
    }
    return g->types;
}

const char16_t* type_text(uiGraphNode* n, char16_t* uiGraphNodeType::*field, const char* who) {
    if (n->detail()->type != nullptr && n->detail()->type->*field != nullptr) {
        return n->detail()->type->*field;
    }
    uiGraphNodeType* d = default_type(n->graph, who);
    return d == nullptr ? nullptr : d->*field;
}

void enter_type_queue(uiGraphNodeType* t, uiGraphNode* n) {
    uiGraphNode* head = &t->queue;
    n->detail()->type_next = head;
    n->detail()->type_prev = head->detail()->type_prev;
    head->detail()->type_prev->detail()->type_next = n;
    head->detail()->type_prev = n;
    n->detail()->type = t;
    ++t->node_count;
}

} // namespace

char* graph_strdup(const char* s) {
    if (s == nullptr) {
        return nullptr;
    }
    const size_t n = std::strlen(s) + 1;
    auto* copy = may_allocate(n) ? static_cast<char*>(std::malloc(n)) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, s, n);
    }
    return copy;
}

char16_t* graph_wcsdup(const char16_t* s) {
    if (s == nullptr) {
        return nullptr;
    }
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    auto* copy = may_allocate((n + 1) * sizeof(char16_t))
                     ? static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)))
                     : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, s, (n + 1) * sizeof(char16_t));
    }
    return copy;
}

// Slots in steps of 16 bytes up to 256, each behind a 4-byte head naming its size class, cut from
// chunks of the graph's block storage (so that a big graph's texts reuse the regions a graph released
// before left, and go with the graph's blocks). A freed slot waits on its class's list for the next text of that size, so a
// collapse and the next expansion trade slots without the heap, whose small-block merging the freed
// copies of a whole branch would otherwise pay. Longer texts are heap blocks behind the same head.
// The head's upper half is a fixed tag, so that a text copied elsewhere and freed here stops the
// program as the heap would, instead of entering a free list. The head is short so that a name of up to
// 11 characters fits the smallest slot; a free slot keeps its list link on the slot's second 8 bytes.
struct uiGraphTexts {
    static constexpr size_t kHead = 4, kStep = 16, kClasses = 16, kLink = 8;
    static constexpr uint32_t kTag = uint32_t{0x6754} << 16;
    static constexpr uint32_t kHeapClass = kTag | 0xFFFF;
    static constexpr size_t kFirstChunk = 1024, kLargestChunk = 64 * 1024;
    void* free_slots[kClasses] = {};
    char* at = nullptr;
    char* end = nullptr;
    size_t next_chunk = kFirstChunk;
};

namespace {

void* text_take(uiGraphTop* g, size_t bytes) {
    using S = uiGraphTexts;
    if (!may_allocate(bytes)) {
        return nullptr;
    }
    S* s = g->texts;
    if (s == nullptr) [[unlikely]] {
        s = g->texts = new (std::nothrow) S;
        if (s == nullptr) {
            return nullptr;
        }
    }
    const size_t whole = bytes + S::kHead;
    if (whole > S::kStep * S::kClasses) [[unlikely]] {
        auto* head = static_cast<uint32_t*>(std::malloc(whole));
        if (head == nullptr) {
            return nullptr;
        }
        *head = S::kHeapClass;
        return head + 1;
    }
    const size_t cls = (whole - 1) / S::kStep;
    if (char* slot = static_cast<char*>(s->free_slots[cls]); slot != nullptr) {
        s->free_slots[cls] = *reinterpret_cast<void**>(slot + S::kLink);
        return slot + S::kHead;
    }
    const size_t size = (cls + 1) * S::kStep;
    if (size_t(s->end - s->at) < size) {
        // What is left of the old chunk is too short for this class; it stays unused.
        // A chunk starts on 128 bytes, so its slots lie on 16.
        const size_t chunk_bytes = s->next_chunk;
        auto* chunk = static_cast<char*>(graph_pages_take(&g->detail_pages, chunk_bytes));
        if (chunk == nullptr) {
            return nullptr;
        }
        s->at = chunk;
        s->end = chunk + chunk_bytes;
        s->next_chunk = std::min(chunk_bytes * 2, S::kLargestChunk);
    }
    char* head = s->at;
    s->at += size;
    *reinterpret_cast<uint32_t*>(head) = S::kTag | uint32_t(cls);
    return head + S::kHead;
}

// The `length` characters of `s` and its terminator, in the store; null when memory runs out.
template <typename C> C* text_copy(uiGraphTop* g, const C* s, size_t length) {
    const size_t bytes = (length + 1) * sizeof(C);
    auto* copy = static_cast<C*>(text_take(g, bytes));
    if (copy != nullptr) {
        std::memcpy(copy, s, bytes);
    }
    return copy;
}

} // namespace

char* graph_text_copy(uiGraphTop* g, const char* s) {
    return s != nullptr ? text_copy(g, s, std::strlen(s)) : nullptr;
}

char16_t* graph_text_copy(uiGraphTop* g, const char16_t* s) {
    if (s == nullptr) {
        return nullptr;
    }
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return text_copy(g, s, n);
}

void graph_text_free(uiGraphTop* g, void* text) {
    if (text == nullptr) {
        return;
    }
    using S = uiGraphTexts;
    auto* head = static_cast<uint32_t*>(text) - 1;
    if (*head == S::kHeapClass) {
        std::free(head);
        return;
    }
    const uint32_t cls = *head ^ S::kTag;
    if (cls >= S::kClasses) [[unlikely]] {
        std::abort();
    }
    S* s = g->texts;
    char* slot = reinterpret_cast<char*>(head);
    *reinterpret_cast<void**>(slot + S::kLink) = s->free_slots[cls];
    s->free_slots[cls] = slot;
}

void graph_texts_release(uiGraphTop* g) {
    // The chunks go with the graph's block storage.
    delete g->texts;
    g->texts = nullptr;
}

const uiGraphNodeExtras kGraphNodeDefaultExtras{};

namespace {

constexpr int32_t kLargestExtrasChunk = 512; // records

} // namespace

uiGraphNodeExtras* graph_take_extras(uiGraphTop* g) {
    // As with the nodes, only cutting new memory can fail: a released record is taken first.
    uiGraphNodeExtras* e = g->free_extras;
    if (e != nullptr) {
        g->free_extras = static_cast<uiGraphNodeExtras*>(e->user_data);
    } else {
        if (g->extras_at == g->extras_end) {
            const size_t bytes = size_t(g->extras_chunk) * sizeof(uiGraphNodeExtras);
            void* chunk = may_allocate(bytes) ? graph_pages_take(&g->detail_pages, bytes) : nullptr;
            if (chunk == nullptr) {
                return nullptr;
            }
            g->extras_at = static_cast<uiGraphNodeExtras*>(chunk);
            g->extras_end = g->extras_at + g->extras_chunk;
            g->extras_chunk = std::min(g->extras_chunk * 2, kLargestExtrasChunk);
        }
        e = g->extras_at++;
    }
    return new (e) uiGraphNodeExtras;
}

void graph_give_extras(uiGraphTop* g, uiGraphNodeExtras* e) {
    if (e == nullptr) {
        return;
    }
    graph_text_free(g, e->style_name);
    graph_text_free(g, e->help_text);
    e->user_data = g->free_extras;
    g->free_extras = e;
}

uiGraphNodeExtras* graph_node_extras(uiGraphTop* g, uiGraphNode* n) {
    uiGraphNodeDetail* d = n->detail();
    if (d->extras == nullptr) {
        d->extras = graph_take_extras(g);
    }
    return d->extras;
}

void graph_release_extras(uiGraphTop* g, uiGraphNode* n) {
    graph_give_extras(g, n->detail()->extras);
    n->detail()->extras = nullptr;
}

bool graph_request_sets_extras(uiGraphTop* g, const uiGraphNodeRequest* r, bool add) {
    const uint32_t m = r->mask;
    const uiGraphNodeExtras& none = kGraphNodeDefaultExtras;
    auto sets = [m](uint32_t bit, int32_t value, int32_t fallback) { return (m & bit) != 0 && value != fallback; };
    if (sets(kReqImage, r->image, none.image) || sets(kReqUnselectedImage, r->unselected_image, none.unselected_image) ||
        sets(kReqSelectedImage, r->selected_image, none.selected_image) ||
        sets(kReqDontCareImage, r->dont_care_image, none.dont_care_image) ||
        sets(kReqForeground, r->foreground, none.foreground) || sets(kReqBackground, r->background, none.background) ||
        sets(kReqRowBackground, r->row_background, none.row_background) ||
        sets(kReqColourStrip, r->colour_strip, none.colour_strip) ||
        sets(kReqFontStyle, r->font_style, none.font_style) ||
        sets(kReqImageSpace, r->image_space != 0 ? 1 : 0, none.image_space) ||
        ((m & kReqHelpText) != 0 && r->help_text != nullptr) || ((m & kReqUserData) != 0 && r->user_data != nullptr)) {
        return true;
    }
    // The add takes no popup menu.
    if (!add && sets(kReqPopupMenu, r->popup_menu, none.popup_menu)) {
        return true;
    }
    if ((r->second_mask & kReq2Style) != 0 && r->style != nullptr) {
        const int index = graph_style_index(g, r->style);
        return index != -1 && index != none.style_id;
    }
    return false;
}

void graph_leave_type_queue(uiGraphNode* n) {
    if (n->detail()->type == nullptr) {
        return;
    }
    n->detail()->type_prev->detail()->type_next = n->detail()->type_next;
    n->detail()->type_next->detail()->type_prev = n->detail()->type_prev;
    --n->detail()->type->node_count;
    n->detail()->type = nullptr;
    n->detail()->type_next = n->detail()->type_prev = nullptr;
}

void graph_enter_type_queue(uiGraphNodeType* t, uiGraphNode* n) {
    enter_type_queue(t, n);
}

void graph_set_alloc_refusal(uiGraphAllocRefusal refusal) {
    alloc_refusal = refusal;
}

namespace {

// The hash goes on from the value of a prefix: a name's hash is its prefix's hash carried over the rest.
uint32_t name_hash_from(uint32_t h, const char* rest) {
    for (const char* p = rest; *p != 0; ++p) {
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h = h ^ (g >> 24) ^ g;
        }
    }
    return h;
}

// A recent node holding exactly this name (each is in the table: leaving it, a node leaves these too).
// Names are unique in the table, so at most one entry answers: the found entry written last (the
// parent of a run of inserts) is asked first, then the others in turn.
uiGraphNodeDetail* recent_named(const uiGraphTop* g, const char* name) {
    const int last_found = (g->recent_slot & 1) != 0 ? 0 : 1;
    for (const int i : {last_found, 1 - last_found, 2, 3}) {
        uiGraphNodeDetail* d = g->recent[i];
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, name) == 0) {
            return d;
        }
    }
    return nullptr;
}

// Two entries for nodes found and two for nodes entered, so that a run of new children does not push
// out the parent they are added under. Bit 0 of the slot word picks the found entry to replace next,
// bit 1 the entered one.
// `length` is the length of the node's name when the caller has it, else SIZE_MAX.
void remember(uiGraphTop* g, uiGraphNodeDetail* d, bool entered, size_t length = SIZE_MAX) {
    static_assert(sizeof(uiGraphTop::recent) == 4 * sizeof(uiGraphNodeDetail*));
    for (uiGraphNodeDetail* r : g->recent) {
        if (r == d) {
            return;
        }
    }
    const int32_t bit = entered ? 2 : 1;
    const int slot = (entered ? 2 : 0) + ((g->recent_slot & bit) != 0 ? 1 : 0);
    g->recent[slot] = d;
    // A name changes only out of the table, and so out of these entries: its length holds while it stays.
    if (length == SIZE_MAX) {
        length = d->name != nullptr ? std::strlen(d->name) : 0;
    }
    g->recent_length[slot] = uint32_t(length);
    g->recent_slot ^= bit;
}

uiGraphNodeDetail* find_in_table(uiGraphTop* g, const char* name, uint32_t h) {
    for (uiGraphNodeDetail* d = g->node_hash[h % static_cast<uint32_t>(g->node_hash_size)]; d != nullptr;) {
        uiGraphNodeDetail* next = d->hash_next;
        if (graph_buried(d)) {
            graph_unchain_node_hash(g, d); // its line is read already
        } else if (d->name_hash == h && std::strcmp(d->name, name) == 0) {
            return d;
        }
        d = next;
    }
    return nullptr;
}

// Puts a record at the head of a bucket's chain, with the back links that let it leave in one step.
void chain_in(uiGraphNodeDetail** bucket, uiGraphNodeDetail* d) {
    d->hash_next = *bucket;
    if (d->hash_next != nullptr) {
        d->hash_next->hash_pprev = &d->hash_next;
    }
    d->hash_pprev = bucket;
    *bucket = d;
}

void hash_node_with(uiGraphTop* g, uiGraphNode* n, uint32_t h, size_t name_length = SIZE_MAX) {
    if (g->node_hash_size < g->active_node_count &&
        static_cast<uint32_t>(g->node_hash_size) < kLargestPrime) {
        _ui_graph_rehash_nodes(g);
    }
    uiGraphNodeDetail* d = n->detail();
    d->name_hash = h;
    chain_in(&g->node_hash[d->name_hash % static_cast<uint32_t>(g->node_hash_size)], d);
    remember(g, d, true, name_length);
}

} // namespace

uint32_t _ui_graph_name_hash(const char* name) {
    return name_hash_from(0, name);
}

// Names in a tree are often paths, a child's name its parent's and more: a long name that starts with
// the whole name of a recent node carries that node's hash over the rest instead of hashing it all.
uint32_t graph_name_hash_near(uiGraphTop* g, const char* name) {
    constexpr size_t kWorthIt = 24;
    const size_t length = std::strlen(name);
    uint32_t h = 0;
    size_t from = 0;
    if (length >= kWorthIt) {
        for (size_t i = 0; i < std::size(g->recent); ++i) {
            const uiGraphNodeDetail* d = g->recent[i];
            if (d == nullptr || d->name == nullptr) {
                continue;
            }
            const size_t prefix = g->recent_length[i];
            // Siblings differ at their ends: the last byte rules most of them out before the comparison.
            if (prefix > from && prefix < length && d->name[prefix - 1] == name[prefix - 1] &&
                std::memcmp(d->name, name, prefix) == 0) {
                h = d->name_hash;
                from = prefix;
            }
        }
    }
    return name_hash_from(h, name + from);
}

void graph_forget_recent(uiGraphTop* g, const uiGraphNodeDetail* d) {
    for (uiGraphNodeDetail*& r : g->recent) {
        if (r == d) {
            r = nullptr;
        }
    }
}

uiGraphNode* graph_find_node_hashed(uiGraphTop* g, const char* name, uint32_t hash) {
    uiGraphNodeDetail* d = find_in_table(g, name, hash);
    if (d == nullptr) {
        return nullptr;
    }
    remember(g, d, false);
    return d->node;
}

namespace {

// A name table this large has a region of the block storage to itself: a big graph's tables, which
// the table's growth replaces several times, then reuse the pages of regions released before.
constexpr size_t kNodeTableRegionBytes = size_t{256} * 1024;

bool node_table_in_region(size_t size) {
    const size_t bytes = sizeof(uiGraphNodeDetail*) * size;
    return bytes >= kNodeTableRegionBytes && bytes <= kGraphPagesRegion;
}

// `size` empty buckets; null when memory runs out.
uiGraphNodeDetail** node_table_new(size_t size) {
    const size_t bytes = sizeof(uiGraphNodeDetail*) * size;
    if (!node_table_in_region(size)) {
        return new (std::nothrow) uiGraphNodeDetail*[size]();
    }
    void* region = graph_pages_take_region();
    if (region == nullptr) {
        return nullptr;
    }
    std::memset(region, 0, bytes);
    return static_cast<uiGraphNodeDetail**>(region);
}

void node_table_delete(uiGraphNodeDetail** table, size_t size) {
    if (node_table_in_region(size)) {
        graph_pages_give_region(table);
    } else {
        delete[] table;
    }
}

} // namespace

int _ui_graph_node_hash_size(uiGraphTop* g) {
    if (g->node_block_initial < 769) {
        return 769;
    }
    return static_cast<int>(next_prime(static_cast<uint32_t>(g->node_block_initial)));
}

uiGraphTop* _ui_graph_alloc_top(int initial_node_count) {
    auto* g = new (std::nothrow) uiGraphTop;
    if (g == nullptr) {
        return nullptr;
    }
    g->node_block_initial = initial_node_count > 50 ? initial_node_count : 50;
    g->header.queue_next = g->header.detail()->queue_prev = &g->header;
    g->header.flags = kNodeHeader;
    g->header.graph = g;
    g->header.ring.parent_next = g->header.ring.parent_prev = graph_ring(&g->header);
    g->header.ring.parent = &g->header;
    g->node_queue = &g->header;
    g->type_hash = new uiGraphNodeType*[g->type_hash_size]();
    uiGraphNodeType* d = _ui_graph_alloc_node_type(g, "Default");
    d->flags |= kTypeDefault;
    _ui_graph_set_selpol(g, 3);
    _ui_graph_set_childorder(g, 1);
    g->node_redraw_fn = _ui_graph_default_node_redraw;
    g->link_redraw_fn = _ui_graph_default_link_redraw;
    g->layout = _ui_graph_default_layout;
    g->node_at = _ui_graph_default_node_at;
    g->link_loc = _ui_graph_default_link_loc;
    g->link_in_area = _ui_graph_default_link_in_area;
    g->node_changed = _ui_graph_default_node_changed;
    g->area_redraw = _ui_graph_default_area_redraw;
    g->node_hash_size = _ui_graph_node_hash_size(g);
    g->node_hash = node_table_new(size_t(g->node_hash_size));
    if (g->node_hash == nullptr) {
        _ui_graph_free_top(&g);
        return nullptr;
    }
    return g;
}

void _ui_graph_rehash_nodes(uiGraphTop* g) {
    const uint32_t size = next_prime(static_cast<uint32_t>(g->node_hash_size));
    // Without room for a larger table the chains grow longer but every lookup still answers.
    uiGraphNodeDetail** table =
        may_allocate(sizeof(uiGraphNodeDetail*) * size) ? node_table_new(size) : nullptr;
    if (table == nullptr) {
        return;
    }
    // The chains' records lie all over memory: fetch the heads a few buckets ahead so that their
    // waits overlap instead of following one another.
    constexpr int kAhead = 16;
    for (int i = 0; i < g->node_hash_size; ++i) {
        if (i + kAhead < g->node_hash_size && g->node_hash[i + kAhead] != nullptr) {
            __builtin_prefetch(g->node_hash[i + kAhead]);
        }
        for (uiGraphNodeDetail* d = g->node_hash[i]; d != nullptr;) {
            uiGraphNodeDetail* next = d->hash_next;
            if (graph_buried(d)) {
                d->hash_next = nullptr;
                d->hash_pprev = nullptr;
            } else {
                chain_in(&table[d->name_hash % size], d);
            }
            d = next;
        }
    }
    g->buried_count = 0;
    node_table_delete(g->node_hash, size_t(g->node_hash_size));
    g->node_hash = table;
    g->node_hash_size = static_cast<int32_t>(size);
}

void _ui_graph_rehash_node_types(uiGraphTop* g) {
    const uint32_t size = next_prime(static_cast<uint32_t>(g->type_hash_size));
    auto* table = new uiGraphNodeType*[size]();
    for (int i = 0; i < g->type_hash_size; ++i) {
        for (uiGraphNodeType* t = g->type_hash[i]; t != nullptr;) {
            uiGraphNodeType* next = t->hash_next;
            const uint32_t b = _ui_graph_name_hash(t->name) % size;
            t->hash_next = table[b];
            table[b] = t;
            t = next;
        }
    }
    delete[] g->type_hash;
    g->type_hash = table;
    g->type_hash_size = static_cast<int32_t>(size);
}

void _ui_graph_hash_node(uiGraphTop* g, uiGraphNode* n) {
    hash_node_with(g, n, graph_name_hash_near(g, n->detail()->name));
}

uiGraphNode* _ui_graph_find_node(uiGraphTop* g, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    // Inserts ask for the same parent and the node made just before again and again.
    if (uiGraphNodeDetail* d = recent_named(g, name); d != nullptr) {
        return d->node;
    }
    return graph_find_node_hashed(g, name, graph_name_hash_near(g, name));
}

void _ui_graph_hash_node_type(uiGraphTop* g, uiGraphNodeType* t) {
    if (g->type_hash_size < g->type_count && static_cast<uint32_t>(g->type_hash_size) < kLargestPrime) {
        _ui_graph_rehash_node_types(g);
    }
    const uint32_t b = _ui_graph_name_hash(t->name) % static_cast<uint32_t>(g->type_hash_size);
    t->hash_next = g->type_hash[b];
    g->type_hash[b] = t;
}

uiGraphNodeType* _ui_graph_find_node_type(uiGraphTop* g, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const uint32_t b = _ui_graph_name_hash(name) % static_cast<uint32_t>(g->type_hash_size);
    for (uiGraphNodeType* t = g->type_hash[b]; t != nullptr; t = t->hash_next) {
        if (std::strcmp(t->name, name) == 0) {
            return t;
        }
    }
    return nullptr;
}

namespace {

// Nodes come in runs of one type: the type of a node entered just before answers first. A live node's
// type is a live type (a type released hands its nodes to the default type first).
uiGraphNodeType* type_near(uiGraphTop* g, const char* name) {
    for (const uiGraphNodeDetail* d : {g->recent[2], g->recent[3]}) {
        if (d != nullptr && d->type != nullptr && d->type->name != nullptr && std::strcmp(d->type->name, name) == 0) {
            return d->type;
        }
    }
    return _ui_graph_find_node_type(g, name);
}

uiGraphNode* alloc_node_hashed(uiGraphTop* g, const char* name, uint32_t hash, const char* type_name,
                               uiGraphTypeResolver resolver) {
    // The name is copied before a block is added, so that a failure leaves the graph as it was.
    const size_t length = std::strlen(name);
    char* copy = text_copy(g, name, length);
    if (copy == nullptr || (g->free_nodes == nullptr && !grow_nodes(g))) {
        graph_text_free(g, copy);
        _ui_msg_error(4, "_ui_graph_alloc_node: Node allocation failed");
        return nullptr;
    }
    // A new block's records are set up; a released one is as its last use left it.
    uiGraphNode* n = g->free_nodes;
    g->free_nodes = n->queue_next;
    if ((n->flags & kNodeReleased) != 0) {
        if (graph_in_name_table(g, n->detail())) {
            graph_unchain_node_hash(g, n->detail());
        }
        set_up_node_record(n, n->detail());
    }
    n->queue_next = nullptr;
    n->graph = g;
    n->detail()->name = copy;
    hash_node_with(g, n, hash, length);
    n->queue_next = &g->header;
    n->detail()->queue_prev = g->header.detail()->queue_prev;
    g->header.detail()->queue_prev->queue_next = n;
    g->header.detail()->queue_prev = n;

    uiGraphNodeType* t = type_name == nullptr ? g->types : type_near(g, type_name);
    if (t == nullptr && type_name != nullptr) {
        int answer = 1;
        if (resolver != nullptr) {
            ui_tree_ntype_t wanted;
            wanted.name = type_name;
            answer = resolver(graph_device_name(g), graph_component_name(g), &wanted);
            if (answer == 0 && graph_add_type_operation(g, &wanted) == 0) {
                t = _ui_graph_find_node_type(g, type_name);
            }
        }
        if (t == nullptr) {
            _ui_msg_error(4, "Unknown NodeType <%s> for node <%s>", type_name, name);
            t = g->types;
        }
    }
    enter_type_queue(t, n);
    n->flags = kNodeInitialFlags;
    ++g->active_node_count;
    g->shown_node_count += (kNodeInitialFlags & kNodeVisible) != 0 ? 1 : 0;
    return n;
}

} // namespace

uiGraphNode* _ui_graph_alloc_node(uiGraphTop* g, const char* name, const char* type_name,
                                  uiGraphTypeResolver resolver) {
    if (name == nullptr) {
        _ui_msg_error(4, "_ui_graph_alloc_node: bad name (Null)");
        return nullptr;
    }
    return alloc_node_hashed(g, name, graph_name_hash_near(g, name), type_name, resolver);
}

namespace {

// The texts a new node takes, copied before the node is allocated so that a failed copy fails the add
// with the graph as it was.
struct AddTexts {
    char16_t* label = nullptr;
    char16_t* help_text = nullptr;
    char* style_name = nullptr;
    uiGraphNodeExtras* extras = nullptr; // when the add sets one of its fields to other than its default
    bool ok = true;

    uiGraphTop* g;

    AddTexts(uiGraphTop* graph, const uiGraphNodeRequest* r) : g(graph) {
        if (r->label != nullptr) {
            label = graph_text_copy(g, r->label);
            ok = label != nullptr;
        }
        if (ok && (r->mask & kReqHelpText) != 0 && r->help_text != nullptr) {
            help_text = graph_text_copy(g, r->help_text);
            ok = help_text != nullptr;
        }
        if (ok && (r->second_mask & kReq2Style) != 0 && r->style != nullptr) {
            style_name = graph_text_copy(g, r->style);
            ok = style_name != nullptr;
        }
        if (ok && graph_request_may_set_extras(r) && graph_request_sets_extras(g, r, true)) {
            extras = graph_take_extras(g);
            ok = extras != nullptr;
        }
    }
    AddTexts(const AddTexts&) = delete;
    AddTexts& operator=(const AddTexts&) = delete;
    ~AddTexts() {
        graph_text_free(g, label);
        graph_text_free(g, help_text);
        graph_text_free(g, style_name);
        if (extras != nullptr) {
            graph_give_extras(g, extras);
        }
    }
    template <typename C> static C* take(C** field) {
        C* taken = *field;
        *field = nullptr;
        return taken;
    }
};

void apply_add_members(uiGraphTop* g, uiGraphNode* n, const uiGraphNodeRequest* r, AddTexts* texts) {
    const uint32_t m = r->mask;
    // Without extras the request sets their fields only to the defaults the new node answers already.
    uiGraphNodeExtras* e = n->detail()->extras = AddTexts::take(&texts->extras);
    auto put = [e](auto uiGraphNodeExtras::*field, auto value) {
        if (e != nullptr) {
            e->*field = value;
        }
    };
    if ((m & kReqSelected) != 0 && r->selected != 0) {
        _ui_graph_select_node(g, n, 1, 0);
    }
    if ((m & kReqVisible) != 0) {
        _ui_graph_set_node_shown(n, r->visible);
    }
    if ((m & kReqExpanded) != 0) {
        _ui_graph_set_node_expanded(n, r->expanded);
    }
    if ((m & kReqHelpText) != 0) {
        put(&uiGraphNodeExtras::help_text, AddTexts::take(&texts->help_text));
    }
    if ((m & kReqUserData) != 0) {
        put(&uiGraphNodeExtras::user_data, r->user_data);
    }
    auto flag = [n](bool on, int32_t bit) { n->flags = on ? (n->flags | bit) : (n->flags & ~bit); };
    // Most adds set none of these: one test passes each group by.
    constexpr uint32_t kFlagsAndColours = kReqSensitive | kReqCheckSensitive | kReqCheckVisible | kReqCheckState |
                                          kReqForeground | kReqBackground | kReqRowBackground | kReqColourStrip |
                                          kReqFontStyle | kReqImageSpace | kReqDragSite;
    if ((m & kFlagsAndColours) != 0) {
        if ((m & kReqSensitive) != 0) {
            flag(r->sensitive != 0, kNodeSensitive);
        }
        if ((m & kReqCheckSensitive) != 0) {
            flag(r->check_sensitive != 0, kNodeCheckSensitive);
        }
        if ((m & kReqCheckVisible) != 0) {
            flag(r->check_visible != 0, kNodeCheckVisible);
        }
        if ((m & kReqCheckState) != 0) {
            flag(r->check_state == 1, kNodeChecked);
            flag(r->check_state == 2, kNodeDontCare);
        }
        if ((m & kReqForeground) != 0) {
            put(&uiGraphNodeExtras::foreground, r->foreground);
        }
        if ((m & kReqBackground) != 0) {
            put(&uiGraphNodeExtras::background, r->background);
        }
        if ((m & kReqRowBackground) != 0) {
            put(&uiGraphNodeExtras::row_background, r->row_background);
            if (graph_real_colour(r->row_background)) {
                n->flags |= kNodeOwnBackground;
            }
        }
        if ((m & kReqColourStrip) != 0) {
            put(&uiGraphNodeExtras::colour_strip, r->colour_strip);
        }
        if ((m & kReqFontStyle) != 0) {
            put(&uiGraphNodeExtras::font_style, r->font_style);
        }
        if ((m & kReqImageSpace) != 0) {
            put(&uiGraphNodeExtras::image_space, r->image_space != 0 ? 1 : 0);
        }
        if ((m & kReqDragSite) != 0) {
            flag(r->drag_site != 0, kNodeDragSite);
        }
    }
    if ((m & kReqIndicateChildren) != 0) {
        flag(r->indicate_children != 0, kNodeIndicateChildren);
    }
    constexpr uint32_t kImagesAndHeight =
        kReqImage | kReqUnselectedImage | kReqSelectedImage | kReqDontCareImage | kReqFixedHeight;
    if ((m & kImagesAndHeight) != 0) {
        if ((m & kReqImage) != 0) {
            put(&uiGraphNodeExtras::image, r->image);
            _ui_graph_watch_node_image(g, n);
        }
        if ((m & kReqUnselectedImage) != 0) {
            put(&uiGraphNodeExtras::unselected_image, r->unselected_image);
        }
        if ((m & kReqSelectedImage) != 0) {
            put(&uiGraphNodeExtras::selected_image, r->selected_image);
        }
        if ((m & kReqDontCareImage) != 0) {
            put(&uiGraphNodeExtras::dont_care_image, r->dont_care_image);
        }
        if ((m & kReqFixedHeight) != 0) {
            flag(r->fixed_height == 0, kNodeOwnHeight);
        }
    }
    if ((r->second_mask & kReq2HighlightStyle) != 0) {
        if (r->highlight_style != 0) {
            n->flags &= ~kNodeHighlightWholeRow;
        } else {
            n->flags |= kNodeHighlightWholeRow | kNodeOwnBackground;
        }
    }
    if ((r->second_mask & kReq2Style) != 0 && r->style != nullptr) {
        const int index = graph_style_index(g, r->style);
        if (index != -1 && index != 0) {
            put(&uiGraphNodeExtras::style_name, AddTexts::take(&texts->style_name));
            put(&uiGraphNodeExtras::style_id, index);
            if (graph_style_has_row_background(index)) {
                n->flags |= kNodeOwnBackground;
            }
        }
    }
    if (r->label != nullptr) {
        n->detail()->label = AddTexts::take(&texts->label);
    }
}

} // namespace

uiGraphNode* _ui_graph_add_node(uiGraphTop* g, const uiGraphNodeRequest* r, int* added) {
    return graph_add_node_hashed(g, r, added, nullptr);
}

uiGraphNode* graph_add_node_hashed(uiGraphTop* g, const uiGraphNodeRequest* r, int* added, const uint32_t* given) {
    *added = 0;
    if (r->name == nullptr) {
        _ui_msg_error(4, "_ui_graph_add_node: No name given for Node");
        return nullptr;
    }
    if (r->name[0] == 0) {
        _ui_msg_error(4, "_ui_graph_add_node: Node name of zero length");
        return nullptr;
    }
    // One hash for the lookup and the entry.
    const uint32_t hash = given != nullptr ? *given : graph_name_hash_near(g, r->name);
    if (find_in_table(g, r->name, hash) != nullptr) {
        _ui_msg_error(4, "_ui_graph_add_node: Node named <%s> already exists", r->name);
        return nullptr;
    }
    AddTexts texts(g, r);
    uiGraphNode* n = texts.ok ? alloc_node_hashed(g, r->name, hash, r->node_type,
                                                  (r->mask & kReqTypeResolver) != 0 ? r->type_resolver : nullptr)
                              : nullptr;
    if (n == nullptr) {
        _ui_msg_error(4, "_ui_graph_add_node: Failed to allocate Node <%s>", r->name);
        return nullptr;
    }
    *added = 1;
    apply_add_members(g, n, r, &texts);
    if ((n->flags & kNodeVisible) != 0) {
        _ui_graph_relayout(g);
    }
    if (g->current == nullptr || (g->current->flags & kNodeHiddenRow) != 0) {
        _ui_graph_set_current_node(g, n, 1, 0);
    }
    return n;
}

uiGraphLink* _ui_graph_alloc_link(uiGraphTop* g, const char* name) {
    // The name is copied first, so that a failure leaves the graph as it was.
    char* copy = graph_text_copy(g, name);
    if ((name != nullptr && copy == nullptr) || (g->free_links == nullptr && !grow_links(g))) {
        graph_text_free(g, copy);
        _ui_msg_error(4, "_ui_graph_alloc_link: Link allocation failed");
        return nullptr;
    }
    uiGraphLink* l = g->free_links;
    g->free_links = l->parent_next;
    if ((l->flags & kLinkReleased) != 0) {
        set_up_link_record(l, l->detail());
    }
    l->parent_next = nullptr;
    l->flags = kLinkShown;
    l->detail()->name = copy;
    ++g->active_link_count;
    return l;
}

namespace {

bool shows_mark_or_touched(uiGraphTop* g, uiGraphNode* p) {
    return g->expander_at != nullptr &&
           ((p->flags & kNodeIndicateChildren) != 0 || p->ring.visible_child_count > 0 ||
            ((p->flags & kNodeExpanded) == 0 && p->ring.child_count > 0));
}

} // namespace

uiGraphLink* _ui_graph_add_link(uiGraphTop* g, const char* name, const char16_t* help, uiGraphNode* parent,
                                uiGraphNode* child, uiGraphNode* before, int check_duplicates) {
    if (check_duplicates != 0 && _ui_graph_find_link(g, parent, child, name) != nullptr) {
        _ui_msg_error(4, "%s: Link <%s> (Or one with no name) exists between nodes <%s> & <%s>",
                      "_ui_graph_add_link", name != nullptr ? name : "", parent->detail()->name, child->detail()->name);
        return nullptr;
    }
    char16_t* help_copy = graph_text_copy(g, help);
    uiGraphLink* l = help != nullptr && help_copy == nullptr ? nullptr : _ui_graph_alloc_link(g, name);
    if (l == nullptr) {
        graph_text_free(g, help_copy);
        _ui_msg_error(4, "%s: Failed to allocate Link <%s>", "_ui_graph_add_link",
                      name != nullptr ? name : "");
        return nullptr;
    }
    l->detail()->help_text = help_copy;
    const bool had_mark = _ui_graph_shows_children_mark(g, parent);
    const bool touched = shows_mark_or_touched(g, parent);
    g->insert(l, parent, child, before, before != nullptr ? 1 : 0);
    if ((l->flags & kLinkShown) != 0 && (parent->flags & kNodeVisible) != 0 &&
        (child->flags & kNodeVisible) != 0) {
        _ui_graph_draw_link(g, l);
    }
    if (!had_mark && _ui_graph_shows_children_mark(g, parent)) {
        parent->measured_width = 0;
        g->node_changed(parent);
        _ui_graph_draw_node(g, parent);
    } else if (!touched && shows_mark_or_touched(g, parent)) {
        _ui_graph_draw_node(g, parent);
    }
    return l;
}

uiGraphLink* _ui_graph_find_link(uiGraphTop* g, uiGraphNode* parent, uiGraphNode* child, const char* name) {
    (void)g;
    uiGraphLink* head = graph_ring(parent);
    for (uiGraphLink* l = head->parent_next; l != head;) {
        if (l->parent == parent) {
            if (l->child == child &&
                (name == nullptr || (l->detail()->name != nullptr && std::strcmp(l->detail()->name, name) == 0))) {
                return l;
            }
            l = l->parent_next;
        } else if (l->child == parent) {
            l = l->child_next;
        } else {
            _ui_msg_error(4, "_ui_graph_find_link: Link queue corrupt");
            return nullptr;
        }
    }
    return nullptr;
}

uiGraphNodeType* _ui_graph_alloc_node_type(uiGraphTop* g, const char* name) {
    if (name == nullptr) {
        _ui_msg_error(4, "_ui_graph_alloc_node_type: name is NULL");
        return nullptr;
    }
    auto* t = new (std::nothrow) uiGraphNodeType;
    char* copy = graph_strdup(name);
    if (t == nullptr || copy == nullptr) {
        delete t;
        std::free(copy);
        _ui_msg_error(4, "_ui_graph_alloc_node_type: memory allocation failed");
        return nullptr;
    }
    t->graph = g;
    t->name = copy;
    t->queue.detail()->type_next = t->queue.detail()->type_prev = &t->queue;
    if (g->types == nullptr) {
        g->types = t;
    } else {
        t->next = g->types->next;
        g->types->next = t;
    }
    ++g->type_count;
    _ui_graph_hash_node_type(g, t);
    return t;
}

namespace {

template <typename C> void replace(C** field, const C* value, C* (*copy)(const C*)) {
    std::free(*field);
    *field = copy(value);
}

} // namespace

uiGraphNodeType* _ui_graph_add_node_type(uiGraphTop* g, const ui_tree_ntype_t* d) {
    if (d->name == nullptr) {
        _ui_msg_error(4, "_ui_graph_add_node_type: No name for node type");
        return nullptr;
    }
    uiGraphNodeType* t = _ui_graph_find_node_type(g, d->name);
    if (t != nullptr) {
        if ((t->flags & kTypeDefault) == 0) {
            _ui_msg_error(4, "%s: Node type of name <%s> already exists", "_ui_graph_add_node_type", d->name);
            return nullptr;
        }
        _ui_msg_info(4, "%s: Modifying default NodeType \"%s\"", "_ui_graph_add_node_type", d->name);
    } else {
        t = _ui_graph_alloc_node_type(g, d->name);
        if (t == nullptr) {
            return nullptr;
        }
    }
    replace(&t->help_text, d->help_text, graph_wcsdup);
    replace(&t->prefix, d->prefix, graph_wcsdup);
    replace(&t->append, d->append, graph_wcsdup);
    replace(&t->image_name, d->image_name, graph_strdup);
    replace(&t->second_image_name, d->second_image_name, graph_strdup);
    graph_remeasure_type(t);
    return t;
}

int _ui_graph_delete_node_type(uiGraphNodeType* t, int force) {
    if ((t->flags & kTypeDefault) != 0) {
        _ui_msg_error(4, "_ui_graph_delete_node_type: May not delete default");
        return 0;
    }
    if (t->queue.detail()->type_next == &t->queue || force != 0) {
        _ui_graph_release_node_type(t, 0);
        return 1;
    }
    _ui_msg_info(4, "%s: There are node on Node type queue - Node type not deleted",
                 "_ui_graph_delete_node_type");
    return 0;
}

const char16_t* _ui_graph_get_node_helptext(uiGraphNode* n) {
    if (n->detail()->extra().help_text != nullptr) {
        return n->detail()->extra().help_text;
    }
    return type_text(n, &uiGraphNodeType::help_text, "_ui_graph_get_node_helptext");
}

bool _ui_graph_shows_children_mark(uiGraphTop* g, uiGraphNode* n) {
    return (g->flags & kGraphIndicateChildren) != 0 && !g->children_mark.empty() &&
           (n->ring.child_count > 0 || (n->flags & kNodeIndicateChildren) != 0) && (n->flags & kNodeExpanded) == 0;
}

void _ui_graph_get_node_label(uiGraphTop* g, uiGraphNode* n, std::u16string* out) {
    constexpr size_t kHtmlMarkerLength = 6;
    const char16_t* prefix = type_text(n, &uiGraphNodeType::prefix, "_ui_graph_get_node_prefix");
    const bool has_prefix = prefix != nullptr && prefix[0] != 0;
    const char16_t* own_label = n->detail()->label;
    // The type's texts join an HTML label as rich text, behind its marker.
    const bool html = own_label != nullptr && g->settings.rich_text == 2 && graph_text_is_html(own_label);
    std::u16string& text = *out;
    text.clear();
    if (own_label != nullptr) {
        std::u16string_view label(own_label);
        if (has_prefix) {
            if (html) {
                text = label.substr(0, kHtmlMarkerLength);
                label.remove_prefix(kHtmlMarkerLength);
                graph_append_converted(g, prefix, &text);
            } else {
                text += prefix;
            }
        }
        text += label;
    } else {
        // Measuring runs this for every shown node of a layout: at most one allocation, no copy of a copy.
        if (has_prefix) {
            text = prefix;
        }
        const size_t length = std::strlen(n->detail()->name);
        text.reserve(text.size() + length + 8);
        for (const char* p = n->detail()->name; *p != 0; ++p) {
            text.push_back(static_cast<unsigned char>(*p));
        }
    }
    const char16_t* append = type_text(n, &uiGraphNodeType::append, "_ui_graph_get_node_append");
    if (append != nullptr && append[0] != 0) {
        if (html) {
            graph_append_converted(g, append, &text);
        } else {
            text += append;
        }
    }
    if (_ui_graph_shows_children_mark(g, n)) {
        text += g->children_mark;
    }
}

std::u16string _ui_graph_get_node_label(uiGraphTop* g, uiGraphNode* n) {
    std::u16string text;
    _ui_graph_get_node_label(g, n, &text);
    return text;
}

int _ui_graph_compare_names(const char* a, const char* b, uiGraphTop* g) {
    if (g != nullptr && g->insert == _ui_graph_link_link_alpha) {
        const int c = graph_stricmp(a, b);
        if (c != 0) {
            return c;
        }
    }
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
}

void _ui_graph_add_node_select(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeSelected) != 0) {
        _ui_msg_info(4, "_ui_graph_add_node_select: node %s already selected", n->detail()->name);
        return;
    }
    n->detail()->selection_next = nullptr;
    n->detail()->selection_prev = g->selected_tail;
    if (g->selected_tail != nullptr) {
        g->selected_tail->detail()->selection_next = n;
    } else {
        g->selected_head = n;
    }
    g->selected_tail = n;
    n->flags |= kNodeSelected;
    ++g->selected_count;
}

void _ui_graph_add_link_select(uiGraphTop* g, uiGraphLink* l) {
    if ((l->flags & kLinkSelected) != 0) {
        _ui_msg_info(4, "_ui_graph_add_link_select: link already selected");
        return;
    }
    l->detail()->selection_next = nullptr;
    uiGraphLink** tail = &g->selected_links;
    while (*tail != nullptr) {
        tail = &(*tail)->detail()->selection_next;
    }
    *tail = l;
    l->flags |= kLinkSelected;
    ++g->selected_link_count;
}

namespace {

uiGraphNode* sibling_or_parent_for_current(uiGraphNode* n) {
    if (uiGraphNode* s = _ui_graph_next_sibling(n)) {
        return s;
    }
    if (uiGraphNode* s = _ui_graph_prev_sibling(n)) {
        return s;
    }
    uiGraphLink* p = _ui_graph_parent_link(n);
    return p == nullptr ? nullptr : p->parent;
}

} // namespace

int _ui_graph_delete_node(uiGraphTop* g, uiGraphNode* n) {
    // Releasing many nodes mostly runs along the queue, the blocks' order, and touches every line
    // of a record: ask for a later record's lines now.
    for (long line = 0; line < long(sizeof(uiGraphNode)); line += 64) {
        graph_prefetch_at(n, kGraphPrefetchAhead / 2 * long(sizeof(uiGraphNode)) + line);
    }
    for (long line = 0; line < long(sizeof(uiGraphNodeDetail)); line += 64) {
        graph_prefetch_at(n->detail(), kGraphPrefetchAhead / 2 * long(sizeof(uiGraphNodeDetail)) + line);
    }
    if (uiGraphNodeExtras* e = n->detail()->extras; e != nullptr && e->image != kNoImage) {
        graph_unwatch_node_image(g, n);
        graph_destroy_image(g, e->image);
        e->image = kNoImage;
    }
    graph_forget_cell_selection(g, n);
    if (g->current == n) {
        if (uiGraphNode* next = sibling_or_parent_for_current(n)) {
            _ui_graph_set_current_node(g, next, 0, 0);
            if (g->current == n) {
                g->current = nullptr;
            }
        } else {
            uiGraphNode* first = g->header.queue_next;
            g->current = (first == n || first == &g->header) ? nullptr : first;
        }
    }
    const bool never_placed = n->x == -1 && n->y == -1;
    while (n->ring.parent_next != graph_ring(n)) {
        uiGraphLink* l = n->ring.parent_next;
        uiGraphNode* parent = l->parent;
        if (never_placed) {
            l->flags &= ~kLinkDrawn;
        }
        const bool had_visible_child = parent->ring.visible_child_count > 0;
        _ui_graph_release_link(g, l);
        if (parent == n) {
            continue;
        }
        const bool keep = parent->ring.child_count > 0 && (!had_visible_child || parent->ring.visible_child_count > 0);
        const bool marked = (g->flags & kGraphIndicateChildren) != 0 && !g->children_mark.empty() &&
                            (parent->ring.child_count > 0 || (parent->flags & kNodeIndicateChildren) != 0) &&
                            (parent->flags & kNodeExpanded) == 0;
        if (!keep && !marked) {
            parent->measured_width = 0;
            g->node_changed(parent);
            _ui_graph_draw_node(g, parent);
        }
    }
    _ui_graph_release_node(g, n);
    return 1;
}

int _ui_graph_delete_graph(uiGraphTop* g) {
    g->current = nullptr;
    g->deleting_all = true;
    ++g->hold_count;
    for (uiGraphNode* n = g->header.queue_next; n != &g->header;) {
        uiGraphNode* next = n->queue_next;
        g->shown_node_count -= (n->flags & kNodeVisible) != 0 ? 1 : 0;
        n->flags &= ~kNodeVisible;
        n->x = n->y = -1;
        _ui_graph_delete_node(g, n);
        n = next;
    }
    --g->hold_count;
    _uiGraphUnrealize(g);
    _ui_graph_free_top(&g);
    return 1;
}

namespace {

// Frees the blocks of one kind; a block of another kind is reported and stays in the list.
void free_blocks(uiGraphBlock** list, uiGraphBlock** last, int32_t kind, int32_t* block_count,
                 int32_t* slot_count, const char* wrong_kind) {
    uiGraphBlock** at = list;
    *last = nullptr;
    while (*at != nullptr) {
        uiGraphBlock* b = *at;
        if (b->kind != kind) {
            _ui_msg_error(4, "%s", wrong_kind);
            *last = b;
            at = &b->next;
            continue;
        }
        *at = b->next;
        --*block_count;
        *slot_count -= b->record_count;
        delete b;
    }
}

} // namespace

void _ui_graph_free_top(uiGraphTop** pointer) {
    uiGraphTop* g = *pointer;
    if (g == nullptr) {
        return;
    }
    if (g->node_hash != nullptr) {
        node_table_delete(g->node_hash, size_t(g->node_hash_size));
        g->node_hash = nullptr;
    }
    // A graph freed with its nodes must not leave the image service telling them.
    for (uiGraphNode* n = g->header.queue_next; g->watched_images > 0 && n != &g->header; n = n->queue_next) {
        graph_unwatch_node_image(g, n);
    }
    free_blocks(&g->node_blocks, &g->last_node_block, 1, &g->node_block_count, &g->node_slot_count,
                "free_node_block: Block not of type Node");
    g->free_nodes = nullptr;
    free_blocks(&g->link_blocks, &g->last_link_block, 2, &g->link_block_count, &g->link_slot_count,
                "free_link_block: Block not of type Link");
    g->free_links = nullptr;
    // The types' records go without the type release, which would move nodes of blocks freed above.
    while (g->types != nullptr) {
        uiGraphNodeType* t = g->types;
        g->types = t->next;
        graph_free_type_record(t);
    }
    delete[] g->type_hash;
    // Nodes, links and their details hold nothing to destroy; their texts go with the store.
    graph_texts_release(g);
    graph_pages_release(&g->pages);
    graph_pages_release(&g->link_pages);
    graph_pages_release(&g->detail_pages);
    delete g;
    *pointer = nullptr;
}
