// The drawing table a table item names, with its drawing; null for an item that is no table of a
// drawing the session holds.
#pragma once

#include "host/model.h"
#include "host/session.h"
#include "toolkit/api/ozm_types.h"

namespace kormo::api {

inline Table* drawing_table(const OzmDwgtable* table, Model** drawing) {
    Model* d = table ? model_of(table->owner) : nullptr;
    if (!d || d->kind != ModelKind::drawing || table->type != OZM_TYPE_DRAWING_TABLE) {
        return nullptr;
    }
    for (Table& t : d->tables) {
        if (t.id == table->id) {
            *drawing = d;
            return &t;
        }
    }
    return nullptr;
}

} // namespace kormo::api
