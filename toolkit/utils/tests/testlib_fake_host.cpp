#include "toolkit/utils/tests/testlib_fake_host.h"

#include "toolkit/api/ozm_calls.h"

#include <cstring>

FakeHost& fake_host() {
    static FakeHost host;
    return host;
}

namespace {

const FakeItem* find_item(const OzmModelitem* item) {
    for (const auto* list : {&fake_host().features, &fake_host().csys, &fake_host().geomitems}) {
        for (const FakeItem& known : *list) {
            if (known.item.type == item->type && known.item.id == item->id) {
                return &known;
            }
        }
    }
    return nullptr;
}

template <class Action, class Filter>
int visit_items(std::vector<FakeItem>& items, Action action, Filter filter, void* data) {
    int accepted = 0;
    for (FakeItem& known : items) {
        ++fake_host().visited;
        OzmModelitem item = known.item;
        if (filter) {
            const int verdict = filter(&item, data);
            if (verdict == OZM_TK_CONTINUE) {
                continue;
            }
            if (verdict != 0) {
                return verdict;
            }
        }
        ++accepted;
        const int status = action(&item, 0, data);
        if (status != 0) {
            return status;
        }
    }
    return accepted == 0 ? OZM_TK_E_NOT_FOUND : OZM_TK_NO_ERROR;
}

template <class Handle, class Action, class Filter>
int visit_handles(Action action, Filter filter, void* data) {
    if (fake_host().handles.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    for (void* handle : fake_host().handles) {
        if (filter && filter(static_cast<Handle>(handle), data) != 0) {
            continue;
        }
        const int status = action(static_cast<Handle>(handle), 0, data);
        if (status != 0) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" int OzmPntTrfEval(const double* point, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    for (int j = 0; j < 3; ++j) {
        result[j] =
            point[0] * matrix[0][j] + point[1] * matrix[1][j] + point[2] * matrix[2][j] + matrix[3][j];
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmVectorTrfEval(const double* vector, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    for (int j = 0; j < 3; ++j) {
        result[j] = vector[0] * matrix[0][j] + vector[1] * matrix[1][j] + vector[2] * matrix[2][j];
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionAsmcomppathGet(OzmSelection, OzmAsmcomppath* path) {
    *path = OzmAsmcomppath{};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcomppathTrfGet(const OzmAsmcomppath*, OzmBoolean, OzmMatrix matrix) {
    std::memcpy(matrix, fake_host().path_transform, sizeof(OzmMatrix));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSolidCsysVisit(OzmMdl, OzmCsysVisitAction action, OzmCsysFilterAction filter, void* data) {
    return visit_items(fake_host().csys, action, filter, data);
}

extern "C" int OzmSolidFeatVisit(OzmMdl, OzmFeatureVisitAction action, OzmFeatureFilterAction filter,
                                 void* data) {
    return visit_items(fake_host().features, action, filter, data);
}

extern "C" int OzmFeatureGeomitemVisit(const OzmModelitem*, int, OzmGeomitemVisitAction action,
                                       OzmGeomitemFilterAction filter, void* data) {
    return visit_items(fake_host().geomitems, action, filter, data);
}

extern "C" int OzmFeatureTypeGet(const OzmModelitem* feature, int* type) {
    const FakeItem* known = find_item(feature);
    if (!known) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = known->feature_type;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmModelitemNameGet(const OzmModelitem* item, char16_t* name) {
    const FakeItem* known = find_item(item);
    if (!known || known->name.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::memcpy(name, known->name.c_str(), (known->name.size() + 1) * sizeof(char16_t));
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmGeomitemIsInactive(const OzmModelitem* item, OzmBoolean* inactive) {
    const FakeItem* known = find_item(item);
    *inactive = known && known->inactive ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSurfaceToGeomitem(OzmMdl model, OzmSurface surface, OzmModelitem* item) {
    *item = {OZM_TYPE_SURFACE, static_cast<int>(reinterpret_cast<intptr_t>(surface)), model};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSurfaceContourVisit(OzmSurface, OzmContourVisitAction action, OzmContourFilterAction filter,
                                      void* data) {
    return visit_handles<OzmContour>(action, filter, data);
}

extern "C" int OzmContourEdgeVisit(OzmSurface, OzmContour, OzmEdgeVisitAction action,
                                   OzmEdgeFilterAction filter, void* data) {
    return visit_handles<OzmEdge>(action, filter, data);
}

extern "C" int OzmQuiltSurfaceVisit(const OzmQuilt*, OzmSurfaceVisitAction action,
                                    OzmSurfaceFilterAction filter, void* data) {
    return visit_handles<OzmSurface>(action, filter, data);
}

extern "C" int OzmParameterVisit(const OzmModelitem*, OzmParameterFilter, OzmParameterAction, void*) {
    return OZM_TK_E_NOT_FOUND;
}

extern "C" int OzmMessageStringRead(int max_length, char16_t* text) {
    auto& answers = fake_host().answers;
    if (answers.empty()) {
        return OZM_TK_GENERAL_ERROR;
    }
    const std::u16string answer = answers.front().substr(0, static_cast<size_t>(max_length));
    answers.erase(answers.begin());
    std::memcpy(text, answer.c_str(), (answer.size() + 1) * sizeof(char16_t));
    return answer.empty() ? OZM_TK_GENERAL_ERROR : OZM_TK_NO_ERROR;
}

extern "C" int OzmMessageDisplay(const char16_t* file, const char* key, ...) {
    std::string name;
    for (const char16_t* c = file; *c != 0; ++c) {
        name += static_cast<char>(*c);
    }
    fake_host().messages.push_back(name + ": " + key);
    return OZM_TK_NO_ERROR;
}
