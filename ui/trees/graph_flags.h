// The bits of a graph node, a graph link and a graph. Every meaning has a bit of its own: the row
// colour and highlight bits are distinct from the erase bit, and the visited mark and the click
// suppression are named here with the rest (the README lists them all).
#pragma once

#include <cstdint>

// Node flags.
enum : int32_t {
    kNodeExpanded = 0x1,
    kNodeSelected = 0x2,
    kNodeHeader = 0x4,
    kNodeVisible = 0x8,
    kNodeVisited = 0x10,     // offspring enumeration mark
    kNodeQueued = 0x20,      // on the node redraw queue
    kNodeChanged = 0x40,     // size to be measured again
    kNodeSizePending = 0x80, // width to be taken from the measurement
    kNodeIndicateChildren = 0x100,
    kNodeHiddenRow = 0x200,
    kNodeSensitive = 0x400,
    kNodeChecked = 0x800,
    kNodeDontCare = 0x1000,
    kNodeDragSite = 0x2000,
    kNodeCheckSensitive = 0x4000,
    kNodeCheckVisible = 0x8000,
    kNodeOwnHeight = 0x10000,
    kNodeOwnBackground = 0x20000,
    kNodeBeingErased = 0x40000,
    kNodeHighlightWholeRow = 0x80000, // highlight style 0: the whole row
    kNodeRowColoursChanged = 0x100000,
    kNodeDrawNoHighlightStyle = 0x200000, // set for one draw call only
    kNodeWaitingInWalk = 0x400000, // moved by the layout walk, committed once its child links are erased
    kNodeReleased = 0x800000,      // on the free list as its last use left it: set up again when taken
    // Its ring holds one link, from a parent other than itself: no children, no other parent. Kept by
    // the ring's counts, so that a walk that reached the node by that link need not read its ring.
    kNodeOnlyParentLink = 0x1000000,
    kNodeOnWalkPath = 0x2000000, // between a tree walk's first node and the node it stands on
    kNodeInitialFlags = 0xE488,
};

// Link flags.
enum : int32_t {
    kLinkSelected = 0x1,
    kLinkRingHeader = 0x2,
    kLinkShown = 0x4,
    kLinkQueued = 0x10,
    kLinkDrawn = 0x20,
    kLinkReleased = 0x40, // on the free list as its last use left it: set up again when taken
};

// Node type flags.
enum : int32_t { kTypeDefault = 0x1 };

// Graph flags.
enum : int32_t {
    kGraphRows = 0x1,
    kGraphRelayoutPending = 0x10,
    kGraphExtentChanged = 0x20,
    kGraphFrozen = 0x40,
    kGraphIndicateChildren = 0x80,
    kGraphRootFixed = 0x200,
    kGraphKeepCurrent = 0x400,
    kGraphExtentHeld = 0x800,
    kGraphExtentPending = 0x1000,
    kGraphClickSuppressed = 0x2000, // a drag began or a link took the press
    kGraphNotifyPending = 0x4000,
    kGraphMixedValueClear = 0x8000,
    kGraphLaidOut = 0x10000,
};
