// The resource manager's file side: finding a resource's text file along the
// search paths, parsing it and building it into the resource root.
#pragma once

#include <cstdint>

struct pfa;
struct ui_parse_context_t;
struct ui_parse_node_t;
using DBHandle = uint32_t;

// The dialog resource key of the resource name, loaded from its file; null on failure.
DBHandle _ui_mgr_parse_resource_file(const char* name, int32_t search_id, ui_parse_context_t* context);
// Reads and builds a text resource file; the dialog resource key or null.
DBHandle _ui_mgr_parse_res_file(const char* file_name, int32_t search_id, const char* search_path,
                                ui_parse_context_t* context);
// The text of a resource file (name without ".res") along the search path (null: the resource search
// path of the id), owned by the caller (freemem); null when there is none. Sets the context's file name.
char* _ui_mgr_read_res_text(const char* file_name, int32_t search_id, const char* search_path,
                            ui_parse_context_t* context);
// Parses resource text and builds it; the dialog resource key (0 while only collecting), or null.
DBHandle mgr_parse_res_string(const char* name, const char* text, int load_translations,
                              ui_parse_context_t* context);
// Reads a compiled resource of the resource libraries into the resource root; the key or null.
DBHandle _ui_mgr_parse_compiled_res_file(const char* name, int32_t search_id, ui_parse_context_t* context);
// Reads the compiled resource of that name from the resource libraries of the search path: a new key
// under parent, or (placeholder) into the placeholder root's key of that name; the key or null.
DBHandle _ui_read_compiled_resource_file(int32_t search_id, DBHandle parent, const char* name,
                                         int placeholder);
// The format version of a compiled resource file, after loading it as a dialog resource or else as a
// placeholder file's resource; -1 when it cannot be read.
int _ui_read_compiled_resource_file_version(const char* path, const char* name);
// Compiles a text resource file (a dialog) into a new block (freemem) of *size bytes; 0 or -1.
int WriteCompiledResourceFile(const char* path, void** block, int32_t* size);
// 1 when a text resource file passes the checks before compiling (its Dialog named like the file, the
// element counts of array attributes that belong together equal), else 0 with messages on standard error.
int _ui_mgr_check_resource_file(const char* path);
// Checks the array counts of the nodes from first up to end (null: the whole chain), recursively; 0 or -1.
int _ui_mgr_check_array_counts(ui_parse_node_t* first, ui_parse_node_t* end);
// 1 when a resource library of the id holds the compiled resource (compiled resources on) or a text
// file of that name lies along the search path of the id.
int _ui_mgr_resource_exists(const char* name, int32_t search_id);
// The bytes of an image file (name with the first, else the second extension) along the image search
// path of the id: 0 with the data (freemem when *owned is 1) and its size, else non-zero.
int _ui_mgr_read_image_file(const char* name, const char* first_extension, const char* second_extension,
                            const char* mode, void** data, int32_t* size, int* owned, int32_t search_id);
int _ui_mgr_load_image_file(const char* name, const char* first_extension, const char* second_extension,
                            const char* mode, void** data, int32_t* size, int* owned, int32_t search_id);
// The whole text of a file in a new NUL-terminated block, or null with a message on standard error.
char* open_file(const char* path);
// Reads an open file to its end in 4,096-byte pieces, closes and disposes it; the NUL-terminated text
// (freemem) and its size, or null.
char* _ui_mgr_read_open_file(pfa* file, int32_t* size);

// Placeholder files. Each loads a placeholder file whose components are built under the name given
// first (the text along the search paths, else the compiled record of a resource library); the
// compiled variant reads into the placeholder root's key of that name. The result, or null.
DBHandle _ui_mgr_parse_resource_filename(const char* name, const char* file_name, int32_t search_id,
                                         ui_parse_context_t* context);
DBHandle _ui_mgr_parse_res_filename(const char* name, const char* file_name, int32_t search_id,
                                    ui_parse_context_t* context);
DBHandle _ui_mgr_parse_compiled_pholder_file(const char* name, int32_t search_id,
                                             ui_parse_context_t* context);
// Loads the placeholder file a PHolder names (with text: that text) into the context without building
// it, making the file's key under the placeholder root first; 0, or null on failure.
DBHandle _ui_mgr_parse_xtra_res_filename(const char* name, const char* file_name, const char* text,
                                         int32_t search_id, ui_parse_context_t* context);
// Makes sure a placeholder file (and the component, null: the one named like the file) is loaded, its
// images preloaded when asked; 0 or -1. Nothing is done for the file name ".".
int _ui_mgr_load_pholder_resource(const char* file_name, const char* component, int32_t search_id,
                                  int preload_images, int extra);
// Builds one parsed section under the device name with translations; the builder's result, or null.
DBHandle _ui_mgr_psr_build_dev_section(const char* device, const char* parent, ui_parse_node_t* tree,
                                       ui_parse_context_t* context);
// The name (new block, freemem) of the n-th section (from 1) of a file without a Dialog; 0 or -1.
int _ui_mgr_section_name(const char* path, int32_t n, ui_parse_context_t* context, char** name);
// The attributes whose element count must equal that of the names attribute in that class (a static
// list); 1 when the attribute heads a group, else 0.
int _ui_mgr_array_group(const char* class_name, int32_t attribute, const int32_t** list, int32_t* count);
