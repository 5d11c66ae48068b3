// Style definition files: the line reader, the applying of its entries to a part property table, and
// finding a file along the search paths.
#pragma once

#include "ui/graphics/styles/props.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest style text read from a file or an archive member.
inline constexpr int32_t UI_STYLE_TEXT_CAP = 1 << 20;
// Largest image file read from an archive or a resource library.
inline constexpr int32_t UI_STYLE_IMAGE_CAP = 16 << 20;

struct pfa;
namespace ui::image_files {
struct Frame;
}

// Where a style's text came from, and so where its images are looked for first: an opened ZIP
// archive, or the resource libraries of the search path.
struct ResourceDll;
struct uiStyleSource {
    pfa* archive = nullptr;
    // The text came from a resource library of the search path.
    bool library = false;
    // The style file is itself a resource library, read as data.
    ResourceDll* dll = nullptr;
};
// Closes the archive of a source.
void _ui_style_source_close(uiStyleSource* source);

enum uiStyleEntryKind {
    UI_SDF_NAME = 0,
    UI_SDF_COPY,
    UI_SDF_FG,
    UI_SDF_BG,
    UI_SDF_SHADOW,
    UI_SDF_GLOW,
    UI_SDF_GLYPH,
    UI_SDF_BG_IMAGE,
    UI_SDF_GLYPH_POSITION,
    UI_SDF_SIZING_TYPE,
    UI_SDF_GLYPH_MARGINS,
    UI_SDF_CONTENT_MARGINS,
    UI_SDF_SIZING_MARGINS,
    UI_SDF_SIZE,
    UI_SDF_CONTENT_OFFSET,
    UI_SDF_DURATION,
    UI_SDF_FONT,
};

// One accepted line: the part and state it applies to, its kind, up to four numbers and a text. A
// copy holds the source part and state in values 0 and 1 and whether each side named a state in 2, 3.
struct uiStyleEntry {
    int part;
    int state;
    int kind;
    int32_t values[4];
    std::string text;
};

// A user-defined style's colour scheme: 8 custom slots and the scheme colours 16 to 44.
struct uiStyleScheme {
    int32_t custom[8];
    int32_t colours[29];
    bool any;
};

// A class attribute default of a user-defined style: "Class.Attribute = n".
struct uiStyleClassAttr {
    int class_id;
    int attribute;
    int32_t value;
};

// What a file gives besides its parts, when asked for.
struct uiStyleExtras {
    uiStyleScheme scheme;
    std::string fonts[7];
    std::vector<uiStyleClassAttr> class_attrs;
};

// Reads the lines of the text (reporting each bad line); the entries in file order.
std::vector<uiStyleEntry> _ui_style_parse(const char* text, int32_t length, uiStyleExtras* extras);
// Applies the entries to a fresh table; images are looked up through the search id. With map, the
// table is compacted and *map receives the part map (null when nothing was compacted). The style name
// goes into *name. Null when there are no entries.
uiStylePartProps* _ui_style_apply(const std::vector<uiStyleEntry>& entries, int search_id,
                                  const uiStyleSource* source, std::string* name, int32_t** map, int* count);
// The image for an image name of a style file, the null handle when it cannot be loaded: one already
// loaded, else from the source's archive or resource library, else through the search id.
DBHandle _ui_style_load_image(const char* name, int search_id, const uiStyleSource* source);
// Decodes an image file's bytes (PNG, GIF, JPEG, BMP, icon or image text) into its first frame; 0 or -1.
int _ui_style_decode_image(const void* bytes, size_t size, ui::image_files::Frame* frame);
// Enters an image file's bytes (PNG, GIF, JPEG, BMP, icon or image text) as the named image; 0 or -1.
int _ui_style_image_from_bytes(const char* name, const void* bytes, size_t size);

// The text of the style file of that name: an absolute name (search id -1: the name as given)
// directly, else from the resource libraries, else along the style and then the image list of the
// search path. A ZIP archive gives its member of the style's name with ".sdf"; with a source the
// archive stays open in it for the images, else it is closed. 1 when found, 0 when not found, -1 when
// found but refused. A text from a resource library sets the search id to -1: the style's images are
// then looked for in the libraries and along the default search path.
int _ui_style_find_file(const char* name, int* search_id, std::string* text, uiStyleSource* source = nullptr);

// An image name of a style file resolved against the file's folder (a name with its own absolute
// folder unchanged; the name itself when a step fails), in a buffer valid until the next call.
const char* _ui_style_resolve_image_path(pfa* style_file, const char* image);

// Reads a style's text into a new table (compacted, with its part map into *map and *count), its images
// from the source's archive or library or through the search id, collecting the scheme colours and
// fonts into extras when given; with unload above 1 that style is unloaded first. Null when the text
// holds no entries.
uiStylePartProps* _ui_style_read(const std::string& text, int search_id, const uiStyleSource* source,
                                 std::string* style_name, uiStyleExtras* extras, int unload, int32_t** map,
                                 int* count);

// Reads a style file into a new table (compacted, with its part map), collecting the scheme colours
// and fonts into extras when given; with unload above 1 that style is unloaded first. Null when the
// file cannot be found or read or holds no entries.
uiStylePartProps* _ui_style_read_file(const char* name, int search_id, std::string* style_name,
                                      uiStyleExtras* extras, int unload, int32_t** map, int* count);

// The style manager's reader of a user-defined style (named "User-Defined" unless the file names it).
int _ui_style_user_reader(const char* name, int search_id, uiStyle* record);

// The style manager's reader over style definition files.
int _ui_style_file_reader(const char* name, int search_id, const char* text, uiStyle* record,
                          uint32_t* style_sum, uint32_t* image_sum);
void _ui_style_file_release(uiStyle* record);
