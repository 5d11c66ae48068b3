// The image registry: the images the drawing layer knows by name, one key each under "UI_IMAGE",
// with their size, pixel data, native objects and optional arrays.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

enum { UI_IMAGE_FLAG_SECOND_ARRAY = 8, UI_IMAGE_FLAG_FIRST_ARRAY = 256 };

DBHandle _ui_krn_image_add(const char* name, int flag);
DBHandle _ui_krn_image_handle(const char* name);
DBHandle _ui_krn_image_find_prefix(const char* name, int length);
const char* _ui_krn_image_name(DBHandle image);
int32_t _ui_krn_image_get_flag(DBHandle image);
int _ui_krn_image_set_flag(DBHandle image, int32_t flags);
int _ui_krn_image_get_info(DBHandle image, int32_t* width, int32_t* height, int32_t* depth, int32_t* hot_spot,
                           void** data);
int _ui_krn_image_set_info(DBHandle image, int32_t width, int32_t height, int32_t depth, int32_t hot_spot,
                           void* data);
int _ui_krn_image_get_native(DBHandle image, void** v7, void** v8, void** v9, void** v10);
int _ui_krn_image_set_native(DBHandle image, void* v7, void* v8, void* v9, void* v10);
DBHandle _ui_krn_image_get_related(DBHandle image);
int _ui_krn_image_set_related(DBHandle image, DBHandle related);
int32_t _ui_krn_image_get_companion(DBHandle image);
int _ui_krn_image_set_companion(DBHandle image, int32_t value);
void* _ui_krn_image_get_companion_pointer(DBHandle image);
int _ui_krn_image_set_companion_pointer(DBHandle image, void* value);
// The element count of the last array read; arrays whose flag is clear come back null.
int _ui_krn_image_get_arrays(DBHandle image, const int32_t** first, const int32_t** second);
int _ui_krn_image_set_arrays(DBHandle image, int count, const int32_t* first, const int32_t* second);
// The number of image keys; with keys, a block in stored order that the caller frees with freemem.
int _ui_krn_image_get_all(DBHandle** keys);
int _ui_krn_image_remove(DBHandle image);
