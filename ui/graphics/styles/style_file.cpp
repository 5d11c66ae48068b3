// Applying a style file's entries to a part property table, finding the file, and the style manager's
// reader over both.
#include "ui/graphics/styles/style_file.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa.h"
#include "coretools/resource_dll.h"
#include "ui/events/hidden_env.h"
#include "pfa/pfa_archive.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/schemes.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/parser/search_path.h"
#include "ui/graphics/styles/styles.h"

#include <cctype>
#include <utility>
#include <vector>
#include <cstring>

namespace {

// Style files are looked for along the list of kind 3 first.
constexpr int kStyleList = int(UI_SP_COMPILED);

// Accepts a colour written in place of an image name: a space, "0x" and exactly eight hex digits,
// 11 characters in all, such as " 0x80FF0000". A shorter number is treated as an image name.
bool Swatch(const std::string& name) {
    if (name.size() != 11 || name.compare(0, 3, " 0x") != 0) {
        return false;
    }
    for (size_t i = 3; i < name.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(name[i])) == 0) {
            return false;
        }
    }
    return true;
}

// A 1 x 1 image of depth 32 whose bytes are the numbers as the file wrote them (r, g, b, a).
DBHandle SwatchImage(const std::string& name) {
    // The text itself is the image's name, so the same colour used by many parts and states shares
    // one image.
    const DBHandle known = _ui_image_find(name.c_str());
    if (known != DB_NULL_HANDLE) {
        return known;
    }
    const uint32_t value = uint32_t(std::strtoul(name.c_str() + 3, nullptr, 16));
    // The lowest byte comes first: " 0x80FF0000" becomes 00 00 FF 80, which is blue 255 with alpha
    // 128. Shifting keeps this order the same whatever the byte order of the machine.
    uint8_t pixel[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    const uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 1, 1, 32, -1, -1, pixel};
    return _ui_image_add(name.c_str(), &frame);
}

// Copies only what is kept per state. Size, margins, font, glyph position and sizing type belong
// to the whole part and stay as they are. Both records may be the same one, to copy one state to
// another within a part.
void CopyState(uiStylePartProps& to, int ts, const uiStylePartProps& from, int fs) {
    to.fg[ts] = from.fg[fs];
    to.bg[ts] = from.bg[fs];
    to.shadow[ts] = from.shadow[fs];
    to.glow[ts] = from.glow[fs];
    to.glyph[ts] = from.glyph[fs];
    to.bg_image[ts] = from.bg_image[fs];
    to.offset[ts][0] = from.offset[fs][0];
    to.offset[ts][1] = from.offset[fs][1];
    to.duration[ts] = from.duration[fs];
}

// Replaces an owned string. The field must be null or hold memory from new[], since the old value
// is deleted first.
void SetText(char** field, const std::string& text) {
    delete[] * field;
    *field = new char[text.size() + 1];
    std::memcpy(*field, text.c_str(), text.size() + 1);
}

// The extension is given in lower case without its dot; only the path's letters are folded, so
// "A.SDF" matches "sdf".
bool HasExtension(const char* path, const char* extension) {
    const char* dot = std::strrchr(path, '.');
    // A slash after the last dot means the dot belongs to a directory, as in "/a.sdf/b", and the
    // file itself has no extension.
    if (dot == nullptr || std::strchr(dot, '/') != nullptr) {
        return false;
    }
    for (++dot; *dot != '\0' && *extension != '\0'; ++dot, ++extension) {
        if (std::tolower(static_cast<unsigned char>(*dot)) != *extension) {
            return false;
        }
    }
    // Both must end together, or "x.sd" and "x.sdfx" would pass for "sdf".
    return *dot == '\0' && *extension == '\0';
}

// Reads an open file up to the cap after the bytes already read; false when it is larger.
bool ReadCapped(pfa* file, std::string* text) {
    char buffer[4096];
    for (;;) {
        const int32_t got = pfa_fread(buffer, 1, int32_t(sizeof buffer), file);
        if (got <= 0) {
            return true;
        }
        // The cap covers the bytes the caller had already put in text, and is checked before
        // appending, so text never grows past it.
        if (text->size() + size_t(got) > size_t(UI_STYLE_TEXT_CAP)) {
            return false;
        }
        text->append(buffer, size_t(got));
    }
}

// The last component of a style name, which names its member in an archive.
std::string BaseName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

// The style's member of the archive at path; -1 when there is no handler, the archive cannot be
// opened or the member is missing or over the cap.
int ReadArchive(const char* path, const char* name, std::string* text, uiStyleSource* source) {
    if (pfa_archive_hook_installed() == 0) {
        return -1;
    }
    pfa* file = pfa_new_file_from_name(path);
    pfa* folder = nullptr;
    const int32_t opened = file != nullptr ? pfa_archive_open(file, &folder) : PFA_INVALID;
    // The file name object is released whether or not the archive opened; from here on only folder
    // has to be closed.
    pfa_free_ozm_file(&file);
    if (opened != PFA_OK) {
        return -1;
    }
    void* data = nullptr;
    int64_t size = 0;
    const std::string member = BaseName(name) + ".sdf";
    const int32_t read = pfa_archive_read_member(folder, member.c_str(), UI_STYLE_TEXT_CAP, &data, &size);
    if (read == PFA_OK) {
        text->assign(static_cast<const char*>(data), size_t(size));
        freemem(data);
    }
    // A library inside an archive is no style text.
    if (read == PFA_OK && text->compare(0, 2, "MZ") == 0) {
        pfa_archive_close(&folder);
        return -1;
    }
    // On success the open archive passes to the source, so that images can be read from it later,
    // and _ui_style_source_close closes it. Without a source, or after a failed read, it is closed
    // here.
    if (read == PFA_OK && source != nullptr) {
        source->archive = folder;
    } else {
        pfa_archive_close(&folder);
    }
    return read == PFA_OK ? 1 : -1;
}

// Styles are looked for in the search path's resource libraries unless this switch begins with "f".
bool StyleLibrariesOn() {
    // Read once and kept for the life of the process, so changing the switch later has no effect.
    // An unset switch leaves the libraries on.
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_STYLE_LIBRARIES"));
        return !(value != nullptr && (value[0] == 'f' || value[0] == 'F'));
    }();
    return on;
}

// The style's text from the resource library at path (read as data, nothing of it runs): its resource
// of type 10 named by the style with ".sdf"; the library stays open in the source for the images.
int ReadLibrary(const char* path, const char* name, std::string* text, uiStyleSource* source) {
    ResourceDll* library = resource_dll_load(path);
    if (library == nullptr) {
        return -1;
    }
    int32_t size = 0;
    const std::string member = BaseName(name) + ".sdf";
    const void* data = resource_dll_find(library, resource_id(RES_TYPE_RCDATA), member.c_str(), &size);
    // An empty resource still counts as found; one over the text cap is refused as a whole, not
    // cut short.
    const bool found = data != nullptr && size >= 0 && size <= UI_STYLE_TEXT_CAP;
    if (found) {
        text->assign(static_cast<const char*>(data), size_t(size));
    }
    // As with the archive, ownership moves to the source on success. The text was copied above, so
    // freeing the library here leaves it intact.
    if (found && source != nullptr) {
        source->dll = library;
    } else {
        resource_dll_free(library);
    }
    return found ? 1 : -1;
}

} // namespace

// Clearing each field after its release makes a second call harmless, and a source that was never
// filled can be passed too.
void _ui_style_source_close(uiStyleSource* source) {
    if (source->archive != nullptr) {
        pfa_archive_close(&source->archive);
        source->archive = nullptr;
    }
    if (source->dll != nullptr) {
        resource_dll_free(source->dll);
        source->dll = nullptr;
    }
}

int _ui_style_decode_image(const void* bytes, size_t size, ui::image_files::Frame* out) {
    namespace files = ui::image_files;
    // Every reader here fills the one frame it is given; of an animation or an icon file only the
    // first image is read.
    using Read = int (*)(const uint8_t*, size_t, files::Frame&);
    // The order matters: the readers are tried from the top, and the text reader gets only what
    // all the others have declined.
    static constexpr Read kReads[] = {
        [](const uint8_t* d, size_t n, files::Frame& f) { return files::start_png(d, n, f, nullptr); },
        [](const uint8_t* d, size_t n, files::Frame& f) { return files::start_gif(d, n, f, nullptr); },
        files::_ui_jpeg_read,
        files::read_bmp,
        [](const uint8_t* d, size_t n, files::Frame& f) { return files::start_ico(d, n, f, nullptr); },
        [](const uint8_t* d, size_t n, files::Frame& f) {
            return files::_ui_image_text_read(reinterpret_cast<const char*>(d), n, f);
        },
    };
    const auto* data = static_cast<const uint8_t*>(bytes);
    files::Frame frame;
    int read = -2;
    for (const Read reader : kReads) {
        // -2 means the bytes are not in this reader's format and the next one is tried. Any other
        // answer ends the search, so a recognised but broken file is not offered to the later
        // readers.
        read = reader(data, size, frame);
        if (read != -2) {
            break;
        }
    }
    // On failure *out is left untouched; a reader that reports success but leaves no pixels counts
    // as a failure.
    if (read != 0 || frame.pixels.empty()) {
        return -1;
    }
    *out = std::move(frame);
    return 0;
}

int _ui_style_image_from_bytes(const char* name, const void* bytes, size_t size) {
    ui::image_files::Frame f;
    if (_ui_style_decode_image(bytes, size, &f) != 0) {
        return -1;
    }
    // The frame only points at the pixels held by f, so f has to stay alive until the image has
    // been added. The hotspot is flagged only when the file carried one.
    const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS |
                                 ((f.flags & ui::image_files::kHotspot) != 0 ? UI_FRAME_HOTSPOT : 0),
                             f.width,
                             f.height,
                             f.depth,
                             f.hot_x,
                             f.hot_y,
                             f.pixels.data()};
    return _ui_image_add(name, &frame) != DB_NULL_HANDLE ? 0 : -1;
}

// An image already known by this name is used first, then the container the style came from, then
// the ordinary search. A null handle comes back, after an error message, when all of them fail.
DBHandle _ui_style_load_image(const char* name, int search_id, const uiStyleSource* source) {
    DBHandle image = _ui_image_find(name);
    // At most one container is consulted, in the order library file, search path library, archive.
    // The bytes are registered under the requested name and then looked up again, because the
    // decoder reports only success or failure.
    if (image == DB_NULL_HANDLE && source != nullptr && source->dll != nullptr) {
        int32_t size = 0;
        const void* data = resource_dll_find(source->dll, resource_id(RES_TYPE_RCDATA), name, &size);
        if (data != nullptr && size > 0 && size <= UI_STYLE_IMAGE_CAP &&
            _ui_style_image_from_bytes(name, data, size_t(size)) == 0) {
            image = _ui_image_find(name);
        }
    } else if (image == DB_NULL_HANDLE && source != nullptr && source->library) {
        int32_t size = 0;
        const void* data = _ui_find_in_resource_library(name, "", search_id, 0, &size);
        if (data != nullptr && size > 0 && size <= UI_STYLE_IMAGE_CAP &&
            _ui_style_image_from_bytes(name, data, size_t(size)) == 0) {
            image = _ui_image_find(name);
        }
    } else if (image == DB_NULL_HANDLE && source != nullptr && source->archive != nullptr) {
        void* data = nullptr;
        int64_t size = 0;
        if (pfa_archive_read_member(source->archive, name, UI_STYLE_IMAGE_CAP, &data, &size) == PFA_OK) {
            if (_ui_style_image_from_bytes(name, data, size_t(size)) == 0) {
                image = _ui_image_find(name);
            }
            freemem(data);
        }
    }
    // Also reached when the container lacks the image or holds one that cannot be decoded, so a
    // style in an archive can still use images from the search path.
    if (image == DB_NULL_HANDLE && _ui_image_load(name, search_id) == 0) {
        image = _ui_image_find(name);
    }
    if (image == DB_NULL_HANDLE) {
        _ui_msg_error(4, "Failed to load image \"%s\"", name);
    }
    return image;
}

// Plays the entries in file order, so a later entry overrides an earlier one. The caller owns the
// returned table. Passing a null map keeps the table at its full size without compacting it.
uiStylePartProps* _ui_style_apply(const std::vector<uiStyleEntry>& entries, int search_id,
                                  const uiStyleSource* source, std::string* name, int32_t** map, int* count) {
    if (map != nullptr) {
        *map = nullptr;
    }
    *count = UI_STYLE_PART_COUNT;
    // No entries means no table at all, which the readers below treat as a failed read.
    if (entries.empty()) {
        return nullptr;
    }
    uiStylePartProps* table = _ui_style_props_alloc();
    uint8_t touched[UI_STYLE_PART_COUNT] = {};
    for (const uiStyleEntry& e : entries) {
        // The style name belongs to no part, so it is taken before the part is looked up and
        // marked as defined.
        if (e.kind == UI_SDF_NAME) {
            *name = e.text;
            continue;
        }
        // Part and state index the arrays directly, so entries must arrive with both already in
        // range.
        uiStylePartProps& p = table[e.part];
        const int s = e.state;
        // Marks the part as defined even if its entry changes nothing; compacting later keeps the
        // marked parts apart from the shared record.
        touched[e.part] = 1;
        switch (e.kind) {
        // A copy takes the source as it stands at this point in the file; later changes to the
        // source do not follow. When values 2 and 3 are both zero the whole part is copied,
        // otherwise one state.
        case UI_SDF_COPY: {
            const uiStylePartProps& from = table[e.values[0]];
            if (e.values[2] == 0 && e.values[3] == 0) {
                char* font = nullptr;
                if (from.font != nullptr) {
                    // The font is duplicated before the target's own is deleted, because source
                    // and target may be the same part. Sharing the pointer would make two records
                    // free the same string.
                    SetText(&font, from.font);
                }
                const uiStylePartProps copy = from;
                delete[] p.font;
                p = copy;
                p.font = font;
                // The cached fonts stay with the source record; this one starts without any and
                // builds its own.
                p.font_cache = nullptr;
            } else {
                CopyState(p, s, table[e.values[0]], e.values[1]);
            }
            break;
        }
        case UI_SDF_FG:
            p.fg[s] = e.values[0];
            break;
        case UI_SDF_BG:
            p.bg[s] = e.values[0];
            // A plain colour replaces an earlier swatch image of the same state, recognised by its
            // " 0x" name, which would otherwise remain beside the new colour. Real images stay. In
            // the opposite order, colour first and swatch second, both are kept.
            if (p.bg_image[s] != DB_NULL_HANDLE) {
                const char* image = _ui_krn_image_name(p.bg_image[s]);
                if (image != nullptr && std::strncmp(image, " 0x", 3) == 0) {
                    p.bg_image[s] = DB_NULL_HANDLE;
                }
            }
            break;
        case UI_SDF_SHADOW:
            p.shadow[s] = e.values[0];
            break;
        case UI_SDF_GLOW:
            p.glow[s] = e.values[0];
            break;
        case UI_SDF_GLYPH:
            p.glyph[s] = _ui_style_load_image(e.text.c_str(), search_id, source);
            break;
        case UI_SDF_BG_IMAGE:
            p.bg_image[s] =
                Swatch(e.text) ? SwatchImage(e.text) : _ui_style_load_image(e.text.c_str(), search_id, source);
            break;
        case UI_SDF_GLYPH_POSITION:
            p.glyph_position = e.values[0];
            break;
        case UI_SDF_SIZING_TYPE:
            p.sizing_type = e.values[0];
            break;
        case UI_SDF_GLYPH_MARGINS:
            std::memcpy(p.glyph_margins, e.values, sizeof p.glyph_margins);
            break;
        case UI_SDF_CONTENT_MARGINS:
            std::memcpy(p.content_margins, e.values, sizeof p.content_margins);
            break;
        case UI_SDF_SIZING_MARGINS:
            std::memcpy(p.sizing_margins, e.values, sizeof p.sizing_margins);
            break;
        case UI_SDF_SIZE:
            p.size[0] = e.values[0];
            p.size[1] = e.values[1];
            break;
        case UI_SDF_CONTENT_OFFSET:
            p.offset[s][0] = e.values[0];
            p.offset[s][1] = e.values[1];
            break;
        case UI_SDF_DURATION:
            p.duration[s] = e.values[0];
            break;
        case UI_SDF_FONT:
            // SetText frees the earlier font, so a part given several fonts keeps only the last.
            SetText(&p.font, e.text);
            break;
        default:
            break;
        }
    }
    // Trimming waits until all entries are in, because it depends on the margins, and a file may
    // give these after the image. It also comes before compacting, while the table still has its
    // full count.
    _ui_style_props_trim_images(table, UI_STYLE_PART_COUNT);
    if (map != nullptr) {
        *map = _ui_style_props_compact(table, touched, count);
    }
    return table;
}

// Answers 1 with the text filled in, 0 when nothing was found, and -1 when something was found but
// cannot be used. The source, if given, records where the style's images should be looked for and
// must be closed by the caller.
int _ui_style_find_file(const char* name, int* search_id_ref, std::string* text, uiStyleSource* source) {
    const int search_id = *search_id_ref;
    char16_t path[UI_FIND_PATH_MAX + 1] = {};
    pfa* file = nullptr;
    text->clear();
    // With id -1 the name is opened exactly as given, without search path or added extension.
    if (search_id == -1) {
        file = pfa_fopen_name(name, "rb", 0);
    } else if (name[0] == '/') {
        // A name that already ends in the extension is the file itself.
        const std::string full = HasExtension(name, "sdf") ? std::string(name) : std::string(name) + ".sdf";
        file = pfa_fopen_name(full.c_str(), "rb", 0);
    } else {
        // Resource libraries along the search path come before plain files, so a style in a
        // library hides a file of the same name.
        int32_t size = 0;
        const void* data = StyleLibrariesOn() ? _ui_find_in_resource_library(name, ".sdf", search_id, 0, &size)
                                              : nullptr;
        if (data != nullptr && size >= 0 && size <= UI_STYLE_TEXT_CAP) {
            text->assign(static_cast<const char*>(data), size_t(size));
            if (source != nullptr) {
                // Tells _ui_style_load_image to look for the images in the resource libraries as
                // well. The search id also becomes -1 for the caller, and the image lookups that
                // follow use that value.
                source->library = true;
            }
            *search_id_ref = -1;
            return text->compare(0, 2, "MZ") == 0 ? -1 : 1;
        }
        // The whole style list is searched before the image list, so a match in the style list
        // wins.
        for (const int kind : {kStyleList, int(UI_SP_IMAGE)}) {
            const char* list = _ui_search_path(search_id, kind);
            if (list != nullptr && (file = _ui_find_file(list, name, ".sdf", "rb", path)) != nullptr) {
                break;
            }
        }
    }
    if (file == nullptr) {
        return 0;
    }
    std::string narrow;
    // Only the extension is examined, so other characters may become "_" without harm. Path stays
    // empty for files opened directly, which skips the check below.
    for (const char16_t* at = path; *at != u'\0'; ++at) {
        narrow.push_back(*at < 0x80 ? char(*at) : '_');
    }
    // A match from the search path must itself end in ".sdf"; otherwise it counts as not found
    // (0), not as an error.
    if (!narrow.empty() && !HasExtension(narrow.c_str(), "sdf")) {
        pfa_dispose(&file);
        return 0;
    }
    char head[4] = {};
    // The first four bytes decide how the file is read. A zip archive starts with "PK" 3 4; it is
    // closed here and opened again through its full name by ReadArchive.
    const int32_t got = pfa_fread(head, 1, 4, file);
    if (got == 4 && std::memcmp(head, "PK\3\4", 4) == 0) {
        char full[PFA_MB_SIZE] = {};
        const bool named = pfa_get_full_name_mb(file, full) == 0;
        pfa_dispose(&file);
        return named ? ReadArchive(full, name, text, source) : -1;
    }
    // A Windows resource library, or this platform's form of one.
    if ((got >= 2 && std::memcmp(head, "MZ", 2) == 0) || (got == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0)) {
        char full[PFA_MB_SIZE] = {};
        const bool named = pfa_get_full_name_mb(file, full) == 0;
        pfa_dispose(&file);
        return named ? ReadLibrary(full, name, text, source) : -1;
    }
    // These bytes have already been consumed from the file, so they must go in front of the rest.
    // A file shorter than four bytes keeps just what was read.
    text->assign(head, size_t(got > 0 ? got : 0));
    const bool fits = ReadCapped(file, text);
    pfa_dispose(&file);
    // An over-long text is not read.
    return fits ? 1 : -1;
}

// The result lives in one static string: it is valid until the next call, and callers must copy it
// to keep it. A null image gives an empty string.
const char* _ui_style_resolve_image_path(pfa* style_file, const char* image) {
    static std::string resolved;
    resolved = image != nullptr ? image : "";
    char full[PFA_MB_SIZE] = {};
    // Without a full path for the style file there is no directory to resolve against, and the
    // image name comes back unchanged.
    if (image == nullptr || style_file == nullptr || pfa_get_full_name_mb(style_file, full) != 0) {
        return resolved.c_str();
    }
    pfa* name = pfa_new_file_from_name(image);
    const bool relative = name != nullptr && pfa_is_absolute(name) == 0;
    pfa_free_ozm_file(&name);
    const char* slash = std::strrchr(full, '/');
    if (relative && slash != nullptr) {
        // The directory is kept with its slash and a leading "./" is dropped: "./i.png" in
        // "/a/b/x.sdf" gives "/a/b/i.png". A leading "../" is left in the path.
        resolved.assign(full, size_t(slash - full) + 1);
        resolved += std::strncmp(image, "./", 2) == 0 ? image + 2 : image;
    }
    return resolved.c_str();
}

uiStylePartProps* _ui_style_read(const std::string& text, int search_id, const uiStyleSource* source,
                                 std::string* style_name, uiStyleExtras* extras, int unload, int32_t** map,
                                 int* count) {
    *map = nullptr;
    *count = 0;
    const std::vector<uiStyleEntry> entries = _ui_style_parse(text.data(), int32_t(text.size()), extras);
    // The old style is unloaded only once the new text has produced entries, so an empty or
    // unusable file leaves it in place. It must go before the new entries are applied, as these
    // look images up by name.
    if (!entries.empty() && unload > 1) {
        _ui_style_unload(unload);
    }
    return _ui_style_apply(entries, search_id, source, style_name, map, count);
}

uiStylePartProps* _ui_style_read_file(const char* name, int search_id, std::string* style_name,
                                      uiStyleExtras* extras, int unload, int32_t** map, int* count) {
    std::string text;
    uiStyleSource source;
    *map = nullptr;
    *count = 0;
    // The search id may be changed by this call, and the changed value is the one passed on to
    // read the images.
    if (_ui_style_find_file(name, &search_id, &text, &source) != 1) {
        _ui_style_source_close(&source);
        return nullptr;
    }
    uiStylePartProps* table = _ui_style_read(text, search_id, &source, style_name, extras, unload, map, count);
    // The source has to stay open until the table is built, since the images are read from it
    // while the entries are applied.
    _ui_style_source_close(&source);
    return table;
}

int _ui_style_file_reader(const char* name, int search_id, const char* given, uiStyle* record,
                          uint32_t* style_sum, uint32_t* image_sum) {
    // Both checksums are taken first, with the caller's search id, because finding the file may
    // change it. They are filled in even if the read then fails; a missing list gives 0.
    const char* styles = _ui_search_path(search_id, kStyleList);
    const char* images = _ui_search_path(search_id, UI_SP_IMAGE);
    *style_sum = styles != nullptr ? _ui_search_list_checksum(styles) : 0;
    *image_sum = images != nullptr ? _ui_search_list_checksum(images) : 0;
    // A null record asks for the checksums alone.
    if (record == nullptr) {
        return 0;
    }
    std::string text;
    uiStyleSource source;
    // Text handed in by the caller is used instead of a file. The source then stays empty and
    // images come from the ordinary search.
    if (given != nullptr) {
        text = given;
    } else {
        const int found = _ui_style_find_file(name, &search_id, &text, &source);
        if (found != 1) {
            _ui_style_source_close(&source);
            // Here 1 means that no such style was found and -1 that it was found but could not be
            // used, whereas _ui_style_find_file uses 0 and 1 differently.
            return found == 0 ? 1 : -1;
        }
    }
    std::string style_name;
    int32_t* map = nullptr;
    int count = 0;
    uiStylePartProps* table = _ui_style_read(text, search_id, &source, &style_name, nullptr, 0, &map, &count);
    _ui_style_source_close(&source);
    if (table == nullptr) {
        return -1;
    }
    // The map is null when too many parts are defined to compact; the identity map stands in for
    // it and is shared, so the record does not own it.
    _ui_style_classic_record(record, table, map != nullptr ? map : _ui_style_identity_map());
    record->name = static_cast<char*>(getmem(int32_t(style_name.size() + 1)));
    std::memcpy(record->name, style_name.c_str(), style_name.size() + 1);
    return 0;
}

void _ui_style_file_release(uiStyle* record) {
    auto* table = static_cast<uiStylePartProps*>(record->data);
    if (table == nullptr) {
        return;
    }
    for (int i = 0; i < UI_STYLE_PART_COUNT; ++i) {
        for (int s = 0; s < UI_STYLE_STATE_COUNT; ++s) {
            for (DBHandle image : {table[i].glyph[s], table[i].bg_image[s]}) {
                // One handle can sit in several states and parts, since copy entries share it, so
                // the name is looked up again before each destroy and handles without one are
                // skipped.
                if (image != DB_NULL_HANDLE && _ui_krn_image_name(image) != nullptr) {
                    _ui_image_destroy(image);
                }
            }
        }
    }
    if (record->part_map != _ui_style_identity_map()) {
        delete[] record->part_map;
    }
    _ui_style_props_free(table, UI_STYLE_PART_COUNT);
    // Null data marks the record as released. A second call returns at the top, before it can
    // reach the part map that was already deleted.
    record->data = nullptr;
}

namespace {

// The file's scheme, under the style's name, becomes the current one. A colour the file leaves out
// keeps the colour shown now; an unset entry would otherwise be read as RGB white.
void ActivateUserScheme(const char* style_name, const uiStyleScheme& scheme) {
    if (!scheme.any) {
        return;
    }
    ui_color_scheme record{};
    record.name = style_name;
    std::memcpy(record.user, scheme.custom, sizeof record.user);
    for (int i = 0; i < UI_SCHEME_WINDOW_COLORS; ++i) {
        const int32_t given = scheme.colours[i];
        // The scheme's window colours sit in the current colours from index 16, so entry 0 falls
        // back to colour 16. Only the low 24 bits of the shown colour are kept, then marked as an
        // RGB value.
        record.window[i] =
            given != -1 ? given : UI_COLOR_RGB | (_ui_color_pixel_to_rgb(_ui_krn_color_by_index(16 + i)) & 0xFFFFFF);
    }
    // The scheme is made current only if it could be added; otherwise the colours stay as they
    // are.
    if (_ui_color_add_scheme(&record) == 0) {
        _ui_set_color_scheme(style_name);
    }
}

// The file's named fonts, each read over the current font of its kind, for single-byte sessions that
// are western or shown on a virtual display.
void ApplyUserFonts(const std::string (&fonts)[7]) {
    if (_ui_lang_is_multibyte_or_generic() != 0) {
        return;
    }
    if ((_ui_get_display_flags() & UI_DISPLAY_VIRTUAL) == 0 &&
        _ui_font_charset_for_language(_ui_check_language()) != 0x0B) {
        return;
    }
    for (int kind = 0; kind < 7; ++kind) {
        if (fonts[kind].empty()) {
            continue;
        }
        const DBHandle current = _ui_krn_font_by_index(kind);
        const DBHandle font = _ui_font_parse_spec(current, fonts[kind].c_str(), nullptr);
        // A description that cannot be parsed, or that yields the font already in use, leaves the
        // named font alone.
        if (font != DB_NULL_HANDLE && font != current) {
            _ui_font_set_named(kind, font);
        }
    }
}

// The class defaults a user-defined style changed, with the values they had before.
struct ChangedDefault {
    int class_id;
    int attribute;
    int32_t before;
};
// Outlives each read: it holds only changes that succeeded, in the order they were made, until the
// next user style puts them back.
std::vector<ChangedDefault> user_defaults;

// The file's class attribute defaults, after putting back what the previous user style changed.
// Values of general attributes must pass the checks a modify makes of them.
void ApplyUserClassDefaults(const std::vector<uiStyleClassAttr>& defaults) {
    // Undone newest first, because one attribute may have been set twice. Going 5 to 7 to 9 stores
    // 5 and then 7; backwards this restores 7 and then 5, while forwards it would end at 7.
    for (auto it = user_defaults.rbegin(); it != user_defaults.rend(); ++it) {
        _ui_krn_global_attr_set(it->class_id, it->attribute, it->before, 1);
    }
    user_defaults.clear();
    for (const uiStyleClassAttr& given : defaults) {
        int32_t before = 0;
        // A default whose present value cannot be read is skipped, as there would be nothing to
        // put back later.
        if (!_ui_attr_read_int(_ui_krn_get_class_by_id(given.class_id), given.attribute, &before)) {
            continue;
        }
        const bool specific =
            given.attribute >= UI_ATTR_FIRST_CLASS_SPECIFIC && given.attribute <= UI_ATTR_LAST_CLASS_SPECIFIC;
        // Class-specific attributes, and those from the extra class-specific range upwards, skip
        // this check; a general attribute with a refused value is passed over and the rest still
        // apply.
        if (given.attribute < UI_ATTR_FIRST_EXTRA_CLASS_SPECIFIC && !specific &&
            _ui_krn_validate_int(given.attribute, given.value) != 0) {
            continue;
        }
        if (_ui_krn_global_attr_set(given.class_id, given.attribute, given.value, 1) == 0) {
            user_defaults.push_back({given.class_id, given.attribute, before});
        }
    }
}

} // namespace

int _ui_style_user_reader(const char* name, int search_id, uiStyle* record) {
    // This name stays when the file gives none of its own.
    std::string style_name = "User-Defined";
    uiStyleExtras extras{};
    int32_t* map = nullptr;
    int count = 0;
    uiStylePartProps* table = _ui_style_read_file(name, search_id, &style_name, &extras, 0, &map, &count);
    // Scheme, fonts and class defaults are touched only after a table was built, so a file with no
    // part entries changes none of them, even if it lists some.
    if (table == nullptr) {
        return -1;
    }
    _ui_style_classic_record(record, table, map != nullptr ? map : _ui_style_identity_map());
    record->name = static_cast<char*>(getmem(int32_t(style_name.size() + 1)));
    std::memcpy(record->name, style_name.c_str(), style_name.size() + 1);
    record->in_use = 1;
    _ui_msg_info(1, "Using %s visual style from %s", record->name, name);
    // Passes the record's copy of the name, which remains after this function returns, unlike the
    // local string.
    ActivateUserScheme(record->name, extras.scheme);
    ApplyUserFonts(extras.fonts);
    ApplyUserClassDefaults(extras.class_attrs);
    return 0;
}
