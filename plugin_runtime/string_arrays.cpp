#include "plugin_runtime/string_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/dbg_err.h"
#include "coretools/search_sort.h"
#include "coretools/unicode/charclass.h"
#include "plugin_runtime/detail/arrays.h"
#include "plugin_runtime/pfu_streams.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string>

using plugin_runtime_detail::count_of;

namespace {

constexpr int32_t kPtr = static_cast<int32_t>(sizeof(void*));
// A structure larger than this is refused: the arrays hold small records.
constexpr int32_t kMaxStructure = 20480;
// The longest line the line readers take.
constexpr int kLineLength = 10000;
// Past this many characters the integer text ends with ", ...".
constexpr size_t kIntTextLimit = 171;

template <class T> void append_ptr(T*** array, int32_t growth, T* element) {
    xar_alloc_or_append(array, 1, kPtr, growth, &element);
}

template <class T> void free_elements(T** data) {
    for (int32_t i = 0, n = count_of(data); i < n; ++i)
        freemem(data[i]);
}

int compare_str(const void* key, const void* element) {
    return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(element));
}

int compare_wstr(const void* key, const void* element) {
    return ct_wcscmp(static_cast<const char16_t*>(key), static_cast<const char16_t*>(element));
}

int compare_int(const void* a, const void* b, void*) {
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : x > y;
}

// The binary search skips nothing, so a sorted array holds no NULL strings.
template <class T>
int sorted_search(T* const* array, const T* text, int32_t* position, ptr_compare_fn compare) {
    int32_t at = 0;
    const int found =
        ptr_array_bsearch(count_of(array), compare, text, reinterpret_cast<void* const*>(array), &at);
    if (position != nullptr)
        *position = at;
    return found;
}

// The lines of the stream, newline cut; a last line without newline only with `keep_last`.
char** read_lines(PF_File* stream, bool keep_last) {
    char** lines = static_cast<char**>(xar_alloc(0, kPtr, 4));
    std::string line(kLineLength + 1, '\0');
    for (;;) {
        const int status = pfu_fgets(stream, line.data(), kLineLength + 1);
        if (status == 3) {
            if (keep_last && line[0] != '\0')
                append_ptr(&lines, 4, ct_strdup(line.c_str()));
            return lines;
        }
        if (status != 1) {
            str_xar_free(&lines);
            return nullptr;
        }
        if (char* nl = std::strchr(line.data(), '\n'))
            *nl = '\0';
        append_ptr(&lines, 4, ct_strdup(line.c_str()));
    }
}

template <class T> void insert_copy(T*** array, int32_t position, T* copy) {
    if (*array == nullptr)
        *array = static_cast<T**>(xar_alloc(0, kPtr, 4));
    if (position < 0)
        xar_append(array, 1, &copy);
    else
        xar_insert(array, position, 1, &copy);
}

char16_t fold(char16_t c, int flags) {
    return (flags & 1) != 0 ? static_cast<char16_t>(btk_towlower(c)) : c;
}

bool wide_match(const char16_t* pat, const char16_t* text, int flags) {
    const char16_t* star = nullptr;
    const char16_t* taken = nullptr;
    while (true) {
        if (*pat == u'*') {
            while (*pat == u'*')
                ++pat;
            if (*pat == 0)
                return true;
            star = pat;
            taken = text;
            continue;
        }
        if (*pat == 0 && *text == 0)
            return true;
        if (*pat != 0 && *text != 0 && fold(*pat, flags) == fold(*text, flags)) {
            ++pat;
            ++text;
            continue;
        }
        if (star == nullptr || *taken == 0)
            return false;
        text = ++taken;
        pat = star;
    }
}

std::string vformat(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// Resizes the target array to the n structures (its old ones released) and copies each.
void* copy_structures(const char* from, int32_t n, int32_t size, int32_t growth, void* target,
                      str_release_fn release, str_copy_fn copy) {
    char* to = static_cast<char*>(xar_str_alloc_or_resize(target, n, size, growth, release));
    for (int32_t i = 0; copy != nullptr && i < n; ++i)
        copy(from + static_cast<size_t>(i) * size, to + static_cast<size_t>(i) * size);
    return to;
}

} // namespace

extern "C" {

int32_t resize_string_xarray(char*** array, int32_t n) {
    if (array == nullptr || n < 0) {
        dbg_err_crash("resize_string_xarray", "invalid call");
        return 0;
    }
    if (*array == nullptr) {
        if (n == 0)
            return 1;
        *array = static_cast<char**>(xar_alloc(0, kPtr, 1));
    }
    for (int32_t i = n; i < count_of(*array); ++i)
        freemem((*array)[i]);
    xar_resize(array, n);
    return 1;
}

void str_xar_free(char*** array) {
    free_elements(*array);
    xar_free(array);
}

void wstr_xar_free(char16_t*** array) {
    free_elements(*array);
    xar_free(array);
}

void str_xar_copy(char* const* source, char*** target) {
    free_elements(*target);
    const int32_t n = count_of(source);
    *target = static_cast<char**>(xar_alloc_or_resize(target, n, kPtr, 2));
    for (int32_t i = 0; i < n; ++i)
        (*target)[i] = ct_strdup(source[i]);
}

void wstr_xar_set(const char16_t* const* texts, int32_t n, char16_t*** target) {
    free_elements(*target);
    xar_alloc_or_resize(target, n, kPtr, 2);
    for (int32_t i = 0; i < n; ++i)
        (*target)[i] = ct_wcsdup(texts[i]);
}

int32_t wstr_xar_from_mbs_array(char* const* texts, char16_t*** target) {
    if (target == nullptr)
        return 0;
    if (*target != nullptr) {
        free_elements(*target);
        xar_resize(target, 0);
    } else {
        *target = static_cast<char16_t**>(xar_alloc(0, kPtr, 4));
    }
    const int32_t n = count_of(texts);
    for (int32_t i = 0; i < n; ++i)
        append_ptr(target, 4, texts[i] != nullptr ? ct_mbs_to_wcs_dup(texts[i]) : nullptr);
    return n;
}

void wstr_xar_add(char16_t*** array, const char16_t* text, int duplicate) {
    if (array == nullptr || text == nullptr)
        return;
    append_ptr(array, 1, duplicate == 1 ? ct_wcsdup(text) : const_cast<char16_t*>(text));
}

char16_t** wstr_xar_copy(char16_t* const* const* array, char16_t*** result, int32_t growth) {
    const int32_t n = count_of(*array);
    *result = static_cast<char16_t**>(xar_alloc(n, kPtr, growth));
    for (int32_t i = 0; i < n; ++i)
        (*result)[i] = ct_wcsdup((*array)[i]);
    return *result;
}

char16_t** wstr_xar_copy_range(char16_t* const* const* array, int32_t from, int32_t to, char16_t*** result,
                               int32_t growth) {
    *result = nullptr;
    if (from < 0 || to < from || to >= count_of(*array))
        return nullptr;
    *result = static_cast<char16_t**>(xar_alloc(to - from + 1, kPtr, growth));
    for (int32_t i = from; i <= to; ++i)
        (*result)[i - from] = ct_wcsdup((*array)[i]);
    return *result;
}

void wstr_xar_append_from_mbs(const char* const* texts, int32_t n, char16_t*** array) {
    for (int32_t i = 0; i < n; ++i)
        append_ptr(array, 4, texts[i] != nullptr ? ct_mbs_to_wcs_dup(texts[i]) : nullptr);
}

void str_xar_append_from_wcs(const char16_t* const* texts, int32_t n, char*** array) {
    for (int32_t i = 0; i < n; ++i)
        append_ptr(array, 4, texts[i] != nullptr ? ct_wcs_to_mbs_dup(texts[i]) : nullptr);
}

int32_t str_xar_find(char* const* array, const char* text) {
    for (int32_t i = 0, n = count_of(array); i < n; ++i)
        if (array[i] != nullptr && std::strcmp(array[i], text) == 0)
            return i;
    return -1;
}

int32_t wstr_xar_find(char16_t* const* array, const char16_t* text) {
    for (int32_t i = 0, n = count_of(array); i < n; ++i)
        if (array[i] != nullptr && ct_wcscmp(array[i], text) == 0)
            return i;
    return -1;
}

int32_t str_plain_find(char* const* texts, int32_t n, const char* text) {
    for (int32_t i = 0; i < n; ++i)
        if (texts[i] != nullptr && std::strcmp(texts[i], text) == 0)
            return i;
    return -1;
}

int32_t wstr_plain_find(char16_t* const* texts, int32_t n, const char16_t* text) {
    for (int32_t i = 0; i < n; ++i)
        if (texts[i] != nullptr && ct_wcscmp(texts[i], text) == 0)
            return i;
    return -1;
}

int str_xar_bsearch(char* const* array, const char* text, int32_t* position) {
    return sorted_search(array, text, position, compare_str);
}

int wstr_xar_bsearch(char16_t* const* array, const char16_t* text, int32_t* position) {
    return sorted_search(array, text, position, compare_wstr);
}

void str_xar_insert(char*** array, int32_t position, const char* text) {
    insert_copy(array, position, ct_strdup(text));
}

void wstr_xar_insert(char16_t*** array, int32_t position, const char16_t* text) {
    insert_copy(array, position, ct_wcsdup(text));
}

int str_xar_sorted_add(char*** array, const char* text) {
    int32_t at = 0;
    if (str_xar_bsearch(*array, text, &at))
        return 0;
    str_xar_insert(array, at, text);
    return 1;
}

int wstr_xar_sorted_add(char16_t*** array, const char16_t* text) {
    int32_t at = 0;
    if (wstr_xar_bsearch(*array, text, &at))
        return 0;
    wstr_xar_insert(array, at, text);
    return 1;
}

char** str_xar_split_words(const char* text) {
    char** words = static_cast<char**>(xar_alloc(0, kPtr, 4));
    std::string word(std::strlen(text) + 1, '\0');
    int used = 0;
    while (std::sscanf(text, "%s%n", word.data(), &used) == 1) {
        append_ptr(&words, 4, ct_strdup(word.c_str()));
        text += used;
    }
    return words;
}

char16_t** wstr_xar_split_words(const char* text) {
    char** narrow = str_xar_split_words(text);
    char16_t** words = static_cast<char16_t**>(xar_alloc(0, kPtr, 4));
    wstr_xar_append_from_mbs(narrow, count_of(narrow), &words);
    str_xar_free(&narrow);
    return words;
}

void str_xar_print(char* const* array) {
    if (xar_check(&array) != 0) {
        std::fputs("Bad xarray.\n\n", stdout);
        return;
    }
    for (int32_t i = 0, n = count_of(array); i < n; ++i)
        if (array[i] != nullptr)
            std::printf("%d::%s\n", i, array[i]);
}

void wstr_xar_print(char16_t* const* array, FILE* stream) {
    if (xar_check(&array) != 0) {
        std::fputs("Bad xarray.\n\n", stdout);
        return;
    }
    for (int32_t i = 0, n = count_of(array); i < n; ++i)
        if (array[i] != nullptr)
            std::fprintf(stream != nullptr ? stream : stdout, "%d::%s\n", i, str_ret(array[i]));
}

int32_t int_xar_sort_dedup(int32_t** array) {
    const int32_t n = array != nullptr ? count_of(*array) : 0;
    if (n < 2)
        return 0;
    int32_t* v = *array;
    for (int32_t i = 1; i < n; ++i) {
        if (v[i] < v[i - 1]) {
            ORDER_ARRAY(n, compare_int, v, static_cast<int32_t>(sizeof(int32_t)), nullptr);
            break;
        }
    }
    int32_t kept = 1;
    for (int32_t i = 1; i < n; ++i)
        if (v[i] != v[kept - 1])
            v[kept++] = v[i];
    xar_resize(array, kept);
    return n - kept;
}

void int_insertion_sort(int32_t* values, int32_t first, int32_t last) {
    if (values == nullptr)
        return;
    for (int32_t i = first + 1; i <= last; ++i) {
        const int32_t value = values[i];
        int32_t j = i;
        for (; j > first && values[j - 1] > value; --j)
            values[j] = values[j - 1];
        values[j] = value;
    }
}

int32_t int_xar_insertion_dedup(int32_t** array) {
    const int32_t n = array != nullptr ? count_of(*array) : 0;
    if (n < 2)
        return 0;
    int32_t* v = *array;
    int_insertion_sort(v, 0, n - 1);
    int32_t kept = 1;
    for (int32_t i = 1; i < n; ++i)
        if (v[i] != v[kept - 1])
            v[kept++] = v[i];
    xar_resize(array, kept);
    return n - kept;
}

int int_xar_to_wtext(char16_t* buffer, const int32_t* array) {
    std::string text;
    bool cut = false;
    for (int32_t i = 0, n = count_of(array); i < n; ++i) {
        const std::string item = (i == 0 ? "" : ", ") + std::to_string(array[i]);
        if (text.size() + item.size() > kIntTextLimit) {
            text += ", ...";
            cut = true;
            break;
        }
        text += item;
    }
    for (size_t i = 0; i <= text.size(); ++i)
        buffer[i] = static_cast<unsigned char>(text.c_str()[i]);
    return cut || !text.empty() ? 1 : 0;
}

void xar_clear_ptrs(void*** array) {
    free_elements(*array);
    xar_resize(array, 0);
}

void** ptr_xar_copy_with(void* const* array, ptr_copy_fn copy) {
    void** out = nullptr;
    xar_cpy(&array, &out);
    for (int32_t i = 0, n = count_of(out); i < n; ++i)
        if (out[i] != nullptr)
            out[i] = copy(out[i]);
    return out;
}

void ptr_xar_list_free_with(void**** array, ptr_release_fn free_element) {
    if (array == nullptr || *array == nullptr)
        return;
    for (int32_t i = 0, n = count_of(*array); i < n; ++i) {
        void** inner = (*array)[i];
        if (inner == nullptr)
            continue;
        for (int32_t j = 0, m = count_of(inner); j < m; ++j)
            if (inner[j] != nullptr)
                free_element(inner[j]);
        xar_free(&inner);
    }
    xar_free(array);
}

void ptr_xar_list_free(void**** array) {
    ptr_xar_list_free_with(array, freemem);
}

void*** ptr_xar_list_copy(void** const* array, ptr_copy_fn copy) {
    void*** out = static_cast<void***>(xar_alloc(0, kPtr, 1));
    for (int32_t i = 0, n = count_of(array); i < n; ++i)
        append_ptr(&out, 1, ptr_xar_copy_with(array[i], copy));
    return out;
}

void ptr_xar_remove_with(void*** array, int32_t index, int32_t n, void (*take)(void** element)) {
    if (array == nullptr || index < 0 || n < 0 || index + n > count_of(*array)) {
        fatal_error("ptr_xar_remove_with", "bad parameters: idx or n_elems");
        return;
    }
    for (int32_t i = index; i < index + n; ++i)
        if ((*array)[i] != nullptr)
            take(&(*array)[i]);
    xar_remove(array, index, n);
}

void ptr_xar_remove_free(void*** array, int32_t index, int32_t n) {
    ptr_xar_remove_with(array, index, n, [](void** element) {
        freemem(*element);
        *element = nullptr;
    });
}

int32_t ptr_xar_append_converted_array(void*** array, void* const* source, void* (*convert)(void* value)) {
    const int32_t n = count_of(source);
    for (int32_t i = 0; i < n; ++i)
        append_ptr(array, 4, convert(source[i]));
    return n;
}

void* ptr_xar_append_converted(void*** array, int32_t n, void* const* values, void* (*convert)(void* value)) {
    const int32_t first = count_of(*array);
    for (int32_t i = 0; i < n; ++i)
        append_ptr(array, 4, convert(values[i]));
    return n > 0 ? (*array)[first] : nullptr;
}

void* xar_from_array(const void* plain, int32_t n, int32_t size, int32_t growth, void* result) {
    void* made = xar_alloc(0, size, growth);
    *static_cast<void**>(result) = made;
    if (n > 0)
        xar_append(result, n, plain);
    return *static_cast<void**>(result);
}

void xar_copy_with(const void* array, int32_t size, int32_t growth, void* result, str_copy_fn copy) {
    xar_copy(array, size, growth, result);
    const char* from = *static_cast<char* const*>(array);
    char* to = *static_cast<char**>(result);
    for (int32_t i = 0; copy != nullptr && i < count_of(to); ++i)
        copy(from + static_cast<size_t>(i) * size, to + static_cast<size_t>(i) * size);
}

char16_t** wstr_xar_read_lines(PF_File* stream) {
    char** lines = read_lines(stream, false);
    if (lines == nullptr)
        return nullptr;
    char16_t** out = static_cast<char16_t**>(xar_alloc(0, kPtr, 4));
    for (int32_t i = 0, n = count_of(lines); i < n; ++i)
        append_ptr(&out, 4, wcs_dup_format("%s", lines[i]));
    str_xar_free(&lines);
    return out;
}

char** str_xar_read_lines(PF_File* stream) {
    return read_lines(stream, true);
}

int wstr_xar_write_lines(PF_File* stream, char16_t* const* array) {
    for (int32_t i = 0, n = count_of(array); i < n; ++i) {
        const int status = array[i] != nullptr ? pfu_fprintf(stream, "%ws\n", array[i]) : 1;
        if (status != 1)
            return status;
    }
    return 1;
}

int str_xar_write_lines(PF_File* stream, char* const* array) {
    for (int32_t i = 0, n = count_of(array); i < n; ++i) {
        if (array[i] == nullptr)
            continue;
        int status = pfu_fputs(stream, array[i]);
        if (status == 1)
            status = pfu_fputc(stream, '\n');
        if (status != 1)
            return status;
    }
    return 1;
}

void** ptr_xar_deep_copy(void* const* array, int32_t block_size) {
    void** out = nullptr;
    xar_cpy(&array, &out);
    for (int32_t i = 0, n = count_of(out); i < n; ++i) {
        if (out[i] == nullptr)
            continue;
        void* block = getmem(block_size);
        std::memcpy(block, out[i], static_cast<size_t>(block_size));
        out[i] = block;
    }
    return out;
}

void xar_ptr_alloc_or_resize(void*** array, int32_t n, int32_t growth, void* (*create)(int),
                             ptr_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_ptr_alloc_or_resize", "bad parameter: p_xar");
        return;
    }
    const int32_t old = count_of(*array);
    for (int32_t i = n; i < old; ++i) {
        if ((*array)[i] == nullptr)
            continue;
        if (release != nullptr)
            release((*array)[i]);
        freemem((*array)[i]);
    }
    xar_alloc_or_resize(array, n, kPtr, growth);
    for (int32_t i = old; i < n; ++i)
        (*array)[i] = create != nullptr ? create(0) : nullptr;
    for (int32_t i = 0; i < (n < old ? n : old); ++i)
        if (release != nullptr && (*array)[i] != nullptr)
            release((*array)[i]);
}

void xar_ptr_free_offsprings(void*** array, ptr_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_ptr_free_offsprings", "bad parameter: p_xar");
        return;
    }
    for (int32_t i = 0, n = count_of(*array); i < n; ++i)
        if ((*array)[i] != nullptr)
            release((*array)[i]);
}

void xar_ptr_free(void*** array, ptr_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_ptr_free", "bad parameter: p_xar");
        return;
    }
    for (int32_t i = 0, n = count_of(*array); i < n; ++i) {
        if ((*array)[i] == nullptr)
            continue;
        if (release != nullptr)
            release((*array)[i]);
        freemem((*array)[i]);
    }
    xar_free(array);
}

void* str_alloc_or_copy(const void* source, void* target, int32_t size) {
    if (size > kMaxStructure) {
        fatal_error("str_alloc_or_copy", "too big structure");
        return nullptr;
    }
    if (source != nullptr && source == target) {
        fatal_error("str_alloc_or_copy", "bad parametres: p_str_from or p_str_to");
        return nullptr;
    }
    if (target == nullptr)
        target = getmem(size);
    if (source != nullptr)
        std::memcpy(target, source, static_cast<size_t>(size));
    return target;
}

void* xar_str_alloc_or_resize(void* array, int32_t n, int32_t size, int32_t growth, str_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_str_alloc_or_resize", "bad parameter: xar");
        return nullptr;
    }
    char* data = *static_cast<char**>(array);
    if (data != nullptr) {
        int32_t old_size = 0;
        int32_t old_growth = 0;
        int32_t old_count = 0;
        int32_t max_count = 0;
        xar_params(array, &old_size, &old_growth, &old_count, &max_count);
        if (old_size != size) {
            fatal_error("xar_str_alloc_or_resize",
                        "inconsistent size: old (%d) != request (%d) - SERIOUS ERROR.", old_size, size);
            return data;
        }
        for (int32_t i = 0; release != nullptr && i < old_count; ++i)
            release(data + static_cast<size_t>(i) * size);
    }
    return xar_alloc_or_resize(array, n, size, growth);
}

void xar_str_free(void* array, str_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_str_free", "bad parameter: xar");
        return;
    }
    char* data = *static_cast<char**>(array);
    if (count_of(data) == 0)
        return;
    int32_t size = 0, growth = 0, count = 0, max_count = 0;
    xar_params(array, &size, &growth, &count, &max_count);
    for (int32_t i = 0; release != nullptr && i < count; ++i)
        release(data + static_cast<size_t>(i) * size);
    xar_free(array);
}

void xar_str_delete(void* array, int32_t index, int32_t n, str_release_fn release) {
    if (array == nullptr) {
        fatal_error("xar_str_delete", "bad parameter: xar");
        return;
    }
    char* data = *static_cast<char**>(array);
    if (index < 0 || n < 0 || index + n > count_of(data)) {
        fatal_error("xar_str_delete", "bad parameters: idx or n_elems");
        return;
    }
    int32_t size = 0, growth = 0, count = 0, max_count = 0;
    xar_params(array, &size, &growth, &count, &max_count);
    for (int32_t i = index; release != nullptr && i < index + n; ++i)
        release(data + static_cast<size_t>(i) * size);
    xar_remove(array, index, n);
}

void* xar_str_copy(const void* source, void* target, str_release_fn release, str_copy_fn copy) {
    if (source == nullptr || target == nullptr || source == target ||
        (*static_cast<char* const*>(source) != nullptr &&
         *static_cast<char* const*>(source) == *static_cast<char**>(target))) {
        fatal_error("xar_str_copy", "bad parameters");
        return nullptr;
    }
    const char* from = *static_cast<char* const*>(source);
    const int32_t n = count_of(from);
    if (n == 0)
        return nullptr;
    int32_t size = 0, growth = 0, count = 0, max_count = 0;
    xar_params(source, &size, &growth, &count, &max_count);
    return copy_structures(from, n, size, growth, target, release, copy);
}

void* array_to_xar_str_copy(const void* plain, void* target, int32_t n, int32_t size, int32_t growth,
                            str_release_fn release, str_copy_fn copy) {
    if (target == nullptr || (plain != nullptr && plain == *static_cast<void**>(target)) || n < 0 ||
        (n > 0 && plain == nullptr) || size <= 0 || growth < 0) {
        fatal_error("array_to_xar_str_copy", "bad parameters");
        return nullptr;
    }
    if (plain == nullptr || n == 0)
        return nullptr;
    return copy_structures(static_cast<const char*>(plain), n, size, growth, target, release, copy);
}

namespace {
btk_arena* g_scratch_arena = nullptr;
}

btk_arena* scratch_arena_create() {
    constexpr int32_t kChunk = 32768;
    constexpr int32_t kOversizeAllowed = 4;
    constexpr int32_t kThreadOwned = 1;
    if (g_scratch_arena == nullptr) {
        // On the process's first manager: the arena outlives the thread that happens to make it.
        g_scratch_arena = arena_create(memmgr_shared(), kChunk, kOversizeAllowed | kThreadOwned);
    }
    return g_scratch_arena;
}

void* scratch_arena_alloc(int32_t size) {
    btk_arena* arena = scratch_arena_create();
    if (arena == nullptr) {
        return nullptr;
    }
    if (size <= 0) {
        arena_reset(arena);
        return nullptr;
    }
    return arena_getmem(arena, size);
}

void scratch_arena_destroy() {
    if (g_scratch_arena != nullptr) {
        arena_destroy(g_scratch_arena);
        g_scratch_arena = nullptr;
    }
}

void scratch_arena_forget() {
    g_scratch_arena = nullptr;
}

int str_wild_match(const char* text, const char* pattern) {
    return btk::star_match(
               pattern, text, [](const char*) { return 1; },
               [](const char* p, const char* t) -> const char* {
                   return *p == '?' || *p == *t ? p + 1 : nullptr;
               })
               ? 1
               : 0;
}

int str_has_wildcard(const char* text) {
    return std::strpbrk(text, "*?") != nullptr ? 1 : 0;
}

int wcs_wild_match(const char16_t* pattern, const char16_t* text, int flags) {
    return wide_match(pattern, text, flags) ? 1 : 0;
}

char* str_trim_line(char* text) {
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    str_cut_newline(text);
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        text[--n] = '\0';
    return text;
}

char* str_cut_newline(char* text) {
    if (char* nl = std::strchr(text, '\n'))
        *nl = '\0';
    return text;
}

char16_t* wcs_cut_newline(char16_t* text) {
    for (char16_t* p = text; *p != 0; ++p) {
        if (*p == u'\n') {
            *p = 0;
            break;
        }
    }
    return text;
}

char* str_dup_format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = vformat(format, arguments);
    va_end(arguments);
    return ct_strdup(text.c_str());
}

char16_t* wcs_dup_format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = vformat(format, arguments);
    va_end(arguments);
    return ct_mbs_to_wcs_dup(text.c_str());
}

void wcs_append_bounded(char16_t* buffer, const char16_t* text, int32_t size) {
    const size_t used = ct_wcslen(buffer);
    if (size <= 0 || used >= static_cast<size_t>(size))
        return;
    size_t room = static_cast<size_t>(size) - used - 1;
    char16_t* at = buffer + used;
    while (room-- > 0 && *text != 0)
        *at++ = *text++;
    *at = 0;
}

char* str_append_cursor(char** cursor, const char* text) {
    char* start = *cursor;
    const size_t n = std::strlen(text);
    std::memcpy(start, text, n + 1);
    *cursor = start + n;
    return start;
}

char16_t* wcs_append_cursor(char16_t** cursor, const char16_t* text) {
    char16_t* start = *cursor;
    const size_t n = ct_wcslen(text);
    std::memcpy(start, text, (n + 1) * sizeof(char16_t));
    *cursor = start + n;
    return start;
}

char* wcs_to_mbs_dup_nonempty(const char16_t* text) {
    return text != nullptr && *text != 0 ? ct_wcs_to_mbs_dup(text) : nullptr;
}

char* str_cat_format(char* text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string added = vformat(format, arguments);
    va_end(arguments);
    std::memcpy(text + std::strlen(text), added.c_str(), added.size() + 1);
    return text;
}

} // extern "C"
