// Host arrays, the frees of texts the host handed out, and the host's copy of a task argument's text.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace kormo::api {

// Passes the plain array calls straight to the arrays helpers and returns their status, and adds
// the text handling on top. Texts are single malloc blocks, so each free function here ends in
// std::free. A wide-string array holds pointers to such blocks: OzmWstringArrayObjectAdd fills it
// with fresh copies, and OzmWstringArrayFree releases the texts and then the array.
int OzmArrayAlloc_v(int, int count, int element_size, int reallocation_size, OzmArray* array) {
    return arrays::alloc(count, element_size, reallocation_size, array);
}

int OzmArrayFree_v(int, OzmArray* array) {
    return arrays::free_array(array);
}

int OzmArraySizeGet_v(int, OzmArray array, int* size) {
    return arrays::size(array, size);
}

int OzmArrayObjectAdd_v(int, OzmArray* array, int index, int count, void* objects) {
    return arrays::add(array, index, count, objects);
}

int OzmArrayObjectRemove_v(int, OzmArray* array, int index, int count) {
    return arrays::remove(array, index, count);
}

// A null string is accepted, since std::free ignores it, and the answer is always success.
int OzmStringFree_v(int, char* string) {
    std::free(string);
    return OZM_TK_NO_ERROR;
}

int OzmWstringFree_v(int, char16_t* string) {
    std::free(string);
    return OZM_TK_NO_ERROR;
}

// The text is copied with malloc and goes back through OzmWstringFree.
int OzmValuedataWstringSet_v(int, OzmValueData* data, const char16_t* value) {
    if (!data || !value) {
        return OZM_TK_BAD_INPUTS;
    }
    data->type = 5;
    data->v.w = btk::u16::malloc_copy(btk::u16::view(value));
    // A null copy is reported as a general error; the type has been set to 5 by then.
    return data->v.w ? OZM_TK_NO_ERROR : OZM_TK_GENERAL_ERROR;
}

int OzmStringarrayFree_v(int, char** array, int count) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    // The count has to match the pointers really present, as the block doesn't carry its length.
    // Null entries are harmless, and a count of 0 frees just the outer block.
    for (int i = 0; i < count; ++i) {
        std::free(array[i]);
    }
    std::free(array);
    return OZM_TK_NO_ERROR;
}

int OzmWstringarrayFree_v(int, char16_t** array, int count) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        std::free(array[i]);
    }
    std::free(array);
    return OZM_TK_NO_ERROR;
}

// The array takes copies of the texts (a null text as an empty one); none stay when the add fails.
int OzmWstringArrayObjectAdd_v(int, OzmArray* array, int index, int count, char16_t** strings) {
    if (!array || count < 1 || !strings) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<char16_t*> copies;
    for (int i = 0; i < count; ++i) {
        const std::u16string_view text = strings[i] ? std::u16string_view(strings[i]) : std::u16string_view();
        auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
        if (!copy) {
            break;
        }
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = 0;
        copies.push_back(copy);
    }
    // A short list means that an allocation failed. With count 3 and the second malloc failing,
    // one copy exists, nothing is added and the result is OZM_TK_OUT_OF_MEMORY.
    int status = static_cast<int>(copies.size()) == count ? arrays::add(array, index, count, copies.data())
                                                          : OZM_TK_OUT_OF_MEMORY;
    // After a successful add the array's entries point to these copies, so they may be freed here
    // only on failure.
    if (status != OZM_TK_NO_ERROR) {
        for (char16_t* copy : copies) {
            std::free(copy);
        }
    }
    return status;
}

int OzmWstringArrayFree_v(int, OzmArray* array) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    int n = 0;
    int status = arrays::size(*array, &n);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    auto** strings = static_cast<char16_t**>(*array);
    // The texts go first, because their addresses are stored in the array's own memory.
    for (int i = 0; i < n; ++i) {
        std::free(strings[i]);
    }
    arrays::free_array(array);
    return status;
}

} // namespace kormo::api
