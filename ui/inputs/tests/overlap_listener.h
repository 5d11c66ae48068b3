// An ancestor that hears of overlap notices: while the scope lives, the watched component names the
// ancestor as the one that overlaps it, and the ancestor's class counts the notices from it.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"

class OverlapListener {
public:
    OverlapListener(DBHandle component, DBHandle ancestor)
        : methods_(_ui_krn_get_inst_methods(ancestor)),
          saved_(methods_->child_overlap_notify) {
        watched = component;
        notices = 0;
        _ui_attr_modify(component, uiattr::k_OverlappingAncestor, intptr_t(ancestor), 0);
        methods_->child_overlap_notify = [](DBHandle, DBHandle from, intptr_t) {
            notices += from == watched ? 1 : 0;
            return 0;
        };
    }
    ~OverlapListener() {
        methods_->child_overlap_notify = saved_;
        _ui_attr_modify(watched, uiattr::k_OverlappingAncestor, intptr_t(DB_NULL_HANDLE), 0);
    }
    OverlapListener(const OverlapListener&) = delete;
    OverlapListener& operator=(const OverlapListener&) = delete;
    // The notices since the last call.
    int Take() {
        const int n = notices;
        notices = 0;
        return n;
    }

private:
    static inline DBHandle watched = DB_NULL_HANDLE;
    static inline int notices = 0;
    ui_inst_methods* methods_;
    decltype(ui_inst_methods::child_overlap_notify) saved_;
};
