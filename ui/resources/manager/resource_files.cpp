// Resource files: finding a resource's text along the search paths, reading
// it, parsing it and building it into the resource root.
#include "ui/resources/manager/resource_files.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/compiled_format.h"
#include "ui/resources/manager/placeholders.h"
#include "ui/resources/manager/resource_builder.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/parser/parse_tree.h"
#include "ui/resources/parser/search_path.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes asked for in one read, and also the step by which the text block grows, so that after each
// growth a full piece and the closing zero still fit.
constexpr int32_t kPiece = 4096;
// The block a compiled resource is written into; a larger record fails to write.
constexpr int32_t kCompiledBlock = 1048576;

} // namespace

// Takes over the file: it is disposed of on success and on failure, so callers must not touch it
// afterwards. The result is a zero-terminated block that the caller frees with freemem, or null if
// memory or a read fails; size is written only on success and leaves out the terminator.
char* _ui_mgr_read_open_file(pfa* file, int32_t* size) {
    int32_t capacity = kPiece + 1;
    int32_t length = 0;
    auto* text = static_cast<char*>(getmem_null(capacity));
    while (text) {
        int32_t count = 0;
        // Status 5 is accepted along with 0, but it ends the loop once the bytes that came with it
        // are counted. With any other status the text read so far is dropped.
        const int32_t status = pfa_read_file(file, kPiece, &count, text + length);
        if (status != 0 && status != 5) {
            freemem_and_clear(&text);
            break;
        }
        length += count;
        // A short piece marks the end. A file of 10000 bytes is read as 4096, 4096 and 1808 while
        // the capacity goes 4097, 8193, 12289; one of exactly 4096 bytes needs a further read that
        // gives nothing.
        if (count < kPiece || status == 5) {
            break;
        }
        // The new block goes into its own variable so that the old one can still be freed if
        // growing fails.
        char* grown = static_cast<char*>(relocmem(text, capacity + kPiece));
        if (!grown) {
            freemem_and_clear(&text);
            break;
        }
        text = grown;
        capacity += kPiece;
    }
    pfa_dispose(&file);
    if (text) {
        text[length] = '\0';
        if (size) {
            *size = length;
        }
    }
    return text;
}

// Opens exactly the path given, with no search along paths. A null path is reported like a file
// that can't be opened, with an empty name in the message. The caller frees the text.
char* open_file(const char* path) {
    pfa* file = path ? pfa_fopen_name(path, "r", 0) : nullptr;
    if (!file) {
        redir_fprintf(stderr, "Could not open file '%s'\n", path ? path : "");
        return nullptr;
    }
    return _ui_mgr_read_open_file(file, nullptr);
}

// An explicit search_path wins over search_id, which then plays no part in finding the file. If
// nothing is found the context keeps its file name; otherwise it gets the name of the file really
// found, which may differ from the file_name asked for.
char* _ui_mgr_read_res_text(const char* file_name, int32_t search_id, const char* search_path,
                            ui_parse_context_t* context) {
    const char* list = search_path ? search_path : _ui_resource_search_path(search_id);
    char16_t found[UI_FIND_PATH_MAX + 1] = {};
    pfa* file = _ui_find_file(list, file_name, ".res", "r", found);
    if (!file) {
        return nullptr;
    }
    char name[UI_FIND_PATH_MAX + 1] = {};
    pfa_get_name_mb(file, name);
    std::string shown = name;
    // Names of 1555 characters or more are passed on without the extension.
    if (shown.size() < 1555) {
        shown += ".res";
    }
    _ui_parse_set_file_name(shown.c_str(), context);
    return _ui_mgr_read_open_file(file, nullptr);
}

// Works in one of two modes, picked by the build-after-parse switch. With it on, the text becomes
// a tree and then keys, and the result is a key. With it off, the text is only parsed into the
// context and success gives 0. Callers must therefore compare with DB_NULL_HANDLE to detect
// failure, because 0 is a good result.
DBHandle mgr_parse_res_string(const char* name, const char* text, int load_translations,
                              ui_parse_context_t* context) {
    const bool build = _ui_mgr_build_after_parse() != 0;
    DBHandle result = DB_NULL_HANDLE;
    if (build) {
        _ui_parse_context_reset(context);
        ui_parse_node_t* tree = nullptr;
        if (_ui_parse_resource_string(name, text, context, &tree) == 0 && tree) {
            result = _ui_parser_build_device(name, nullptr, tree, load_translations, context);
        }
    } else {
        // This mode does not reset the context first and builds no keys, so load_translations has
        // no effect here.
        _ui_parse_set_line(context);
        result = _ui_parse_resource(name, text, context) == 0 ? 0 : DB_NULL_HANDLE;
    }
    // Cleared on success and failure alike, so a later parse with this context does not go on
    // under the old file name.
    _ui_parse_set_file_name(nullptr, context);
    // In regression runs a resource that fails to parse stops here with its name, instead of
    // coming back as a null handle that a caller might pass over.
    if (result == DB_NULL_HANDLE && run_mode_is_regression()) {
        dbg_err_crash("mgr_parse_res_string", "Failed to parse resource '%s'", name);
    }
    return result;
}

// Finds, reads and parses a text resource, using file_name both for the search and as the
// resource's name. A file that isn't found gives a null handle without a message, since callers
// try this first and then turn to other sources; only text that was read but failed to parse is
// reported here.
DBHandle _ui_mgr_parse_res_file(const char* file_name, int32_t search_id, const char* search_path,
                                ui_parse_context_t* context) {
    context->search_id = search_id;
    char* text = _ui_mgr_read_res_text(file_name, search_id, search_path, context);
    if (!text) {
        return DB_NULL_HANDLE;
    }
    const DBHandle result = mgr_parse_res_string(file_name, text, 1, context);
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(2, "%s: Could not parse resource file '%s'", "_ui_mgr_parse_res_file", file_name);
    }
    freemem(text);
    return result;
}

namespace {

// Checks that an installation takes its resources and images from its libraries: on with "t", and
// only while compiled resources are on.
bool ResourceDiagnostics() {
    // The environment is read once, at the first call, and later changes to it are not seen. The
    // compiled-resources switch below is asked again on each call.
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_RESOURCE_DIAGNOSTICS"));
        return value && (value[0] == 't' || value[0] == 'T');
    }();
    return on && _ui_compiled_resources_on() != 0;
}

// Image files come from the resource libraries too unless this switch (either name) begins with "f".
bool ImageLibrariesOn() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_IMAGE_LIBRARIES"));
        // The second name counts only if the first is not set at all: with the first set to "t",
        // an "f" in the second has no effect.
        if (value == nullptr) {
            value = _ui_getenv_hidden(ui_hide("UI_USE_IMAGE_LIBRARIES"));
        }
        return !(value && (value[0] == 'f' || value[0] == 'F'));
    }();
    return on;
}

// Shared by the text resource and image checks; function names the caller in the report, and kind
// is the word for what was looked for.
void ReportNotInLibrary(const char* function, const char* kind, const char* name) {
    dbg_err_crash(function,
                  "Failed to find %s file '%s' in a resource DLL\nCheck that resources have been compiled and if "
                  "necessary\nhave also been copied into your local-install\n",
                  kind, name);
}

// The resource diagnostics' check of a resource read from a text file: the installation's own search
// paths must hold the file too.
void CheckTextResource(const char* function, const char* name) {
    if (!ResourceDiagnostics()) {
        return;
    }
    (void)_ui_set_ozmtk_translation_folder();
    // Only the file's presence matters, so it is closed again unread. The id -1 stands for the
    // general search paths rather than those of one search id.
    pfa* file = _ui_find_file(_ui_resource_search_path(-1), name, ".res", "r", nullptr);
    if (file == nullptr) {
        ReportNotInLibrary(function, "resource", name);
        return;
    }
    pfa_dispose(&file);
}

// Answers no without searching while compiled resources are off. The size found is ignored, so an
// entry counts by its presence alone.
bool InResourceLibrary(const char* name, int32_t search_id) {
    int32_t size = 0;
    return _ui_compiled_resources_on() && _ui_find_in_resource_library(name, ".res", search_id, 0, &size);
}

// Reads a compiled resource record from the bytes into the target; a key made for it goes again on failure.
bool ReadCompiled(DBHandle target, bool made, const void* data, int32_t size, bool placeholder) {
    DBXdrBuffer* buffer = nullptr;
    // The buffer only reads, so the bytes stay as they are.
    bool ok =
        db_xdr_open(const_cast<void*>(data), size, &buffer) == 1 &&
        db_read_key_information_from_file(target, buffer, db_key_index(target), 1, placeholder ? 1 : 0) == 1;
    // Closed whether opening or reading failed or both went well, and before the target may be
    // deleted.
    db_xdr_close(&buffer, nullptr);
    // A key that was there before the call, such as that of a placeholder file, is left in place
    // on failure, since others may hold its handle.
    if (!ok && made) {
        _ui_mgr_delete_resource_key(target);
    }
    return ok;
}

} // namespace

// Tries the sources in a fixed order. If the library has the resource: a text file along the
// general paths, then the compiled record, then a text file along the paths of search_id. If the
// library lacks it, only the last step is taken. Each step runs only if the one before gave a null
// handle.
DBHandle _ui_mgr_parse_resource_file(const char* name, int32_t search_id, ui_parse_context_t* context) {
    DBHandle result = DB_NULL_HANDLE;
    const bool in_library = InResourceLibrary(name, search_id);
    if (in_library) {
        // A text file along any resource search path still wins over the compiled resource.
        result = _ui_mgr_parse_res_file(name, -1, nullptr, context);
        if (result == DB_NULL_HANDLE) {
            result = _ui_mgr_parse_compiled_res_file(name, search_id, context);
        }
    }
    if (result == DB_NULL_HANDLE) {
        result = _ui_mgr_parse_res_file(name, search_id, nullptr, context);
        if (result == DB_NULL_HANDLE) {
            // The diagnostic check is for resources the library lacks. When the library has one,
            // text that overrides it is a normal case and is not reported.
            _ui_msg_error(2, "Could not open resource file '%s'", name);
        } else if (!in_library) {
            CheckTextResource("_ui_mgr_parse_resource_file", name);
        }
    }
    return result;
}

// Reads the compiled record into a new key under the resource root. The translations for the
// resource are open just while the record is read and are closed on both outcomes, so no return
// may be put between the load and the close.
DBHandle _ui_mgr_parse_compiled_res_file(const char* name, int32_t search_id, ui_parse_context_t* context) {
    if (!_ui_compiled_resources_on()) {
        return DB_NULL_HANDLE;
    }
    _ui_trans_load_for_resource(context, name);
    const DBHandle result = _ui_read_compiled_resource_file(search_id, _ui_mgr_resource_root(), name, 0);
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - error creating component", "mgr_parse_compiled_res_file");
    }
    _ui_trans_close();
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(2, "%s: Could not parse resource file '%s'", "_ui_mgr_parse_compiled_res_file", name);
    }
    return result;
}

// Fills one key from a library record. For a placeholder the key must already exist under the
// placeholder root, and parent is ignored; otherwise a key called name is added under parent. This
// difference also decides the clean-up: a key added here goes again if reading fails, while a
// placeholder's key stays.
DBHandle _ui_read_compiled_resource_file(int32_t search_id, DBHandle parent, const char* name,
                                         int placeholder) {
    static const char* const op = "_ui_read_compiled_resource_file";
    // A compiled record is looked up for a particular search id, so the value that means the
    // general paths is refused. In _ui_mgr_parse_resource_file the null handle leads on to the
    // text file.
    if (search_id == -1) {
        _ui_msg_error(4, "%s : search_id is undefined", op);
        return DB_NULL_HANDLE;
    }
    const DBHandle target = placeholder ? db_subkey_by_name(_ui_mgr_pholder_root(), name)
                                        : db_add_key_by_handle(parent, name, DB_DIRECT_KEY);
    if (target == DB_NULL_HANDLE) {
        _ui_msg_error(4, placeholder ? "%s : Couldn't find key node" : "%s : Couldn't add key node", op);
        return DB_NULL_HANDLE;
    }
    int32_t size = 0;
    const void* data = _ui_find_in_resource_library(name, ".res", search_id, 0, &size);
    if (!ReadCompiled(target, !placeholder, data, size, placeholder != 0)) {
        _ui_msg_error(4, "%s : Error parsing file", op);
        return DB_NULL_HANDLE;
    }
    return target;
}

// Despite returning just a version, this also loads the file: on success its record stays in the
// database, under the resource root or the placeholder root. Any failure gives -1, the same value
// the version reader uses for an unreadable version.
int _ui_read_compiled_resource_file_version(const char* path, const char* name) {
    static const char* const op = "_ui_read_compiled_resource_file_version";
    if (!path) {
        _ui_msg_error(4, "%s : path is NULL", op);
        return -1;
    }
    pfa* file = pfa_fopen_name(path, "rb", 0);
    int32_t size = 0;
    char* data = file ? _ui_mgr_read_open_file(file, &size) : nullptr;
    DBXdrBuffer* buffer = nullptr;
    if (!data || db_xdr_open(data, size, &buffer) != 1) {
        _ui_msg_error(4, "%s: Couldn't create XDR file '%s'", op, path);
        freemem(data);
        return -1;
    }
    const int version = db_read_compiled_file_version(buffer);
    // The version read has moved this buffer on. It is closed here, and ReadCompiled opens a new
    // one on the same bytes so that the record is read from its start.
    db_xdr_close(&buffer, nullptr);
    if (version == -1) {
        _ui_msg_error(4, "%s : Error parsing file", op);
        freemem(data);
        return -1;
    }
    const DBHandle key = db_add_key_by_handle(_ui_mgr_resource_root(), name, DB_DIRECT_KEY);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s : Couldn't add key node", op);
        freemem(data);
        return -1;
    }
    // The bytes may be read twice, first as a dialog record and then as a placeholder record, so
    // they must stay allocated until both tries are over. ReadCompiled removes the first key
    // itself if the first try fails.
    bool ok = ReadCompiled(key, true, data, size, false);
    if (!ok) {
        // A file that is no dialog record is a placeholder file's record.
        const DBHandle holder = db_add_key_by_handle(_ui_mgr_pholder_root(), name, DB_DIRECT_KEY);
        ok = holder != DB_NULL_HANDLE &&
             _ui_attr_modify(holder, uiattr::k_ClassId, UI_CLASS_EXTERNAL_FILE, 0) == 0;
        if (ok) {
            // From here ReadCompiled deletes the holder key on failure; the branch below covers
            // the case where the key was made but its class could not be set.
            ok = ReadCompiled(holder, true, data, size, true);
        } else if (holder != DB_NULL_HANDLE) {
            _ui_mgr_delete_resource_key(holder);
        }
    }
    freemem(data);
    if (!ok) {
        _ui_msg_error(4, "%s : Error parsing file", op);
        return -1;
    }
    return version;
}

namespace {

// Builds each section of a placeholder file into the placeholder root's key of the name; true when at
// least one was built and none failed.
bool BuildSections(const char* path, const char* name, ui_parse_context_t* context) {
    static const char* const op = "WriteCompiledResourceFile";
    // The file's key must exist with the external-file class before any section is built. A key
    // left by an earlier load is used again.
    if (_ui_mgr_find_pholder_file(name) == DB_NULL_HANDLE) {
        const DBHandle key = db_add_key_by_handle(_ui_mgr_pholder_root(), name, DB_DIRECT_KEY);
        if (key == DB_NULL_HANDLE ||
            _ui_attr_modify(key, uiattr::k_ClassId, UI_CLASS_EXTERNAL_FILE, 0) != 0) {
            return false;
        }
    }
    // All names are collected before anything is built. _ui_mgr_section_name parses the file only
    // for n = 1 and answers later numbers from the same context, which the build loop below
    // resets; merging the two loops would lose the remaining names.
    std::vector<std::string> sections;
    for (int32_t n = 1;; ++n) {
        char* section = nullptr;
        // A failure is also how the list ends: with two sections, the call for n = 3 fails and
        // stops the loop. A file that can't be opened fails at n = 1, leaves the list empty and is
        // reported as nothing built.
        if (_ui_mgr_section_name(path, n, context, &section) != 0 || !section) {
            break;
        }
        sections.emplace_back(section);
        freemem(section);
    }
    int built = 0;
    for (const std::string& section : sections) {
        // Each section is built from a fresh reading of the file, as the parser builds one layout a time.
        _ui_parse_context_reset(context);
        char* text = open_file(path);
        ui_parse_node_t* tree = text && _ui_parse_resource(name, text, context) == 0
                                    ? _ui_parse_build_named_layout(section.c_str(), context)
                                    : nullptr;
        freemem(text);
        if (!tree) {
            _ui_msg_error(4, "%s:Could not parse pholder '%s' from res '%s'", op, section.c_str(), name);
            return false;
        }
        // The build target is shared state. It is switched just around the build and put back
        // before the result is tested, so the early return on failure can't leave later resources
        // going to the placeholder root.
        _ui_mgr_target_pholders();
        const DBHandle result = _ui_parser_build_device(name, nullptr, tree, 1, context);
        _ui_mgr_target_resources();
        if (result == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s:Could not build section '%s' from res '%s'", op, section.c_str(), name);
            return false;
        }
        ++built;
    }
    if (built == 0) {
        _ui_msg_error(2, "%s:Could not create device from res '%s'", op, path);
        return false;
    }
    return true;
}

} // namespace

// Compiles one text file into a memory block. It checks the file, loads it into the database,
// writes the resulting key to the block and removes a dialog's key again. On success it returns 0
// and the caller owns the block; size may be null. Failures before the allocation leave *block
// unchanged, later ones set it to null.
int WriteCompiledResourceFile(const char* path, void** block, int32_t* size) {
    static const char* const op = "WriteCompiledResourceFile";
    if (!path) {
        _ui_msg_error(2, "%s: NULL res name", op);
        return -1;
    }
    if (!block) {
        _ui_msg_error(2, "%s: NULL buffer", op);
        return -1;
    }
    // This check answers 1 for a good file and 0 for a bad one, the reverse of the functions here
    // that return 0 for success.
    if (!_ui_mgr_check_resource_file(path)) {
        _ui_msg_error(2, "%s: Error in resource checking", op);
        return -1;
    }
    pfa* file = pfa_new_file_from_name(path);
    if (!file) {
        _ui_msg_error(2, "%s: error allocating ozm file", op);
        return -1;
    }
    char name[UI_FIND_PATH_MAX + 1] = {};
    pfa_get_name_mb(file, name);
    pfa_free_ozm_file(&file);
    if (!name[0]) {
        _ui_msg_error(2, "%s: error getting ozm file name", op);
        return -1;
    }
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    // The file named by the path is compiled, whatever the search path would find under its name.
    char* text = open_file(path);
    DBHandle record = DB_NULL_HANDLE;
    if (text) {
        _ui_mgr_target_resources();
        _ui_parse_set_file_name(path, context.get());
        record = mgr_parse_res_string(name, text, 1, context.get());
        freemem(text);
    }
    bool placeholder = false;
    // Both values lead to the placeholder path: a null handle when parsing or building failed, and
    // 0 when it went well but the last node made no key.
    if (record == DB_NULL_HANDLE || record == 0) {
        // Without a Dialog the file is a placeholder file: loaded whole, or else section by section.
        placeholder = true;
        record = DB_NULL_HANDLE;
        _ui_parse_context_reset(context.get());
        // Loading whole returns 0 on success, so BuildSections runs only if that fails. Neither
        // hands back the key wanted here, which is why it is looked up by file name afterwards.
        if (_ui_mgr_load_pholder_resource(name, nullptr, 0, 0, 0) != 0 &&
            !BuildSections(path, name, context.get())) {
            _ui_parse_context_reset(context.get());
            return -1;
        }
        record = _ui_mgr_find_pholder_file(name);
        if (record == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s: Could not obtain pholder handle for '%s'", op, name);
            _ui_parse_context_reset(context.get());
            return -1;
        }
    }
    // The list holds pointers handed out by the context, not copies, so the context is reset only
    // after the record has been written.
    std::vector<const char*> includes;
    for (int32_t i = 0; i < _ui_parse_include_count(context.get()); ++i) {
        includes.push_back(_ui_parse_include_name(context.get(), i));
    }
    int result = -1;
    *block = getmem_null(kCompiledBlock);
    DBXdrBuffer* buffer = nullptr;
    if (!*block || db_xdr_open(*block, kCompiledBlock, &buffer) != 1) {
        _ui_msg_error(4, "%s: Couldn't create XDR buffer", op);
    } else if (db_write_key_information_to_file(record, buffer, 1, placeholder ? 1 : 0, includes.data(),
                                                static_cast<int32_t>(includes.size())) != 1) {
        _ui_msg_error(4, "%s: Error writing output file", op);
    } else {
        // Closing reports the bytes really used, and the block is cut down to that: a record of
        // 3000 bytes leaves a block of 3000 instead of 1048576. The minimum of 1 avoids a request
        // for zero bytes. If closing or shrinking fails, result stays -1 and the block is freed
        // below.
        int32_t used = 0;
        if (db_xdr_close(&buffer, &used) != 1) {
            _ui_msg_error(4, "%s: Could not close buffer", op);
        } else if (void* shrunk = relocmem(*block, used > 0 ? used : 1)) {
            *block = shrunk;
            if (size) {
                *size = used;
            }
            result = 0;
        }
    }
    // Needed for the paths where opening or writing failed, which have not closed the buffer yet.
    db_xdr_close(&buffer, nullptr);
    if (result != 0) {
        freemem_and_clear(block);
    }
    _ui_parse_context_reset(context.get());
    // The dialog resource was loaded for compiling only; placeholder resources stay loaded.
    if (!placeholder && _ui_mgr_delete_resource_key(record) != 0) {
        // This is reported but does not change the result, as the block is already complete.
        _ui_msg_error(4, "%s: Error removing resource", op);
    }
    return result;
}

// Looks in the library first and then along the text paths of search_id. It tells only that a
// resource can be found, not that it parses.
int _ui_mgr_resource_exists(const char* name, int32_t search_id) {
    if (InResourceLibrary(name, search_id)) {
        return 1;
    }
    pfa* file = _ui_find_file(_ui_resource_search_path(search_id), name, ".res", "r", nullptr);
    if (!file) {
        return 0;
    }
    pfa_dispose(&file);
    return 1;
}

namespace {

// One rule of the table below: the arrays in members run parallel to the array in names, so
// element i of each belongs to the same item.
struct ArrayGroup {
    int32_t names;
    // Rows for a class must stand before the null row of the same names attribute, because lookups
    // take the first match. A null row placed first would hide them.
    const char* class_name; // null: any class
    // An empty list means that nothing is compared for this class. The lists live as long as the
    // static table, so _ui_mgr_array_group can hand out pointers into them.
    std::initializer_list<int32_t> members;
};

// Attributes whose element counts must equal that of a names attribute; the first row of a names
// attribute whose class matches wins.
const ArrayGroup kArrayGroups[] = {
    {uiattr::kNames,
     "RadioGroup",
     {uiattr::kLabels, uiattr::kItemHelpText, uiattr::kItemImage, uiattr::k_ItemImageFG,
      uiattr::k_ItemImageBG}},
    {uiattr::kNames,
     "Label",
     {uiattr::kLabels, uiattr::kItemImage, uiattr::k_ItemImageFG, uiattr::k_ItemImageBG}},
    {uiattr::kNames, "Layout", {}},
    {uiattr::kNames, "ScrolledLayout", {}},
    {uiattr::kNames, nullptr, {uiattr::kLabels, uiattr::kItemHelpText}},
    {uiattr::kGroupNames,
     nullptr,
     {uiattr::kGroupLabels, uiattr::kGroupHelpText, uiattr::kGroupItems, uiattr::kGroupStates}},
    {uiattr::kTreeColumnsNames,
     nullptr,
     {uiattr::kTreeColumnsTitles, uiattr::kTreeColumnsWidths, uiattr::kTreeColumnsJusts}},
    {uiattr::kTreeNodeTypeNames,
     nullptr,
     {uiattr::kTreeNodeTypeHelpTexts, uiattr::kTreeNodeTypePrefixs, uiattr::kTreeNodeTypeAppends,
      uiattr::kTreeNodeTypeExpandedImages, uiattr::kTreeNodeTypeCollapsedImages}},
    {uiattr::kSymbolNames, nullptr, {uiattr::kSymbolImages}},
    {uiattr::kRowNames, nullptr, {uiattr::kRowLabels}},
    {uiattr::kColumnNames, nullptr, {uiattr::kColumnLabels, uiattr::kColumnWidths, uiattr::kColumnResizings}},
};

// Relies on the array kinds lying together in the enumeration; a new array kind outside this range
// would not be counted.
bool IsArray(const ui_attr_record_t& record) {
    return record.kind >= UI_AK_INT_ARRAY && record.kind <= UI_AK_STRING_ARRAY;
}

// The element count of the node's array attribute (message-id arrays count for their texts), or -1.
int32_t CountOf(const ui_parse_node_t* node, int32_t attribute) {
    const auto* records = static_cast<const ui_attr_record_t*>(node->payload);
    for (int32_t i = 0; records && i < node->count; ++i) {
        // Labels given as message ids stand in for plain labels, so both forms are held to the
        // same count. The first matching array in the list decides.
        const int32_t id = records[i].id == uiattr::k_LabelsMsgIDs         ? uiattr::kLabels
                           : records[i].id == uiattr::k_ItemHelpTextMsgIDs ? uiattr::kItemHelpText
                                                                           : records[i].id;
        if (id == attribute && IsArray(records[i])) {
            return records[i].count;
        }
    }
    // Kept apart from 0, because an attribute that is absent is allowed while an empty array is
    // still compared: three names with no labels attribute pass, three names with an empty one do
    // not.
    return -1;
}

const char* AttributeName(int32_t attribute) {
    const char* name = _ui_krn_attr_name(DB_NULL_HANDLE, attribute);
    // Gives an empty string for an unknown attribute, as the result goes straight to a %s.
    return name ? name : "";
}

// Compares the array counts of one component, without its children. Nodes of other kinds pass.
bool CheckNode(const ui_parse_node_t* node) {
    bool ok = true;
    if (node->kind != UI_PN_COMPONENT) {
        return true;
    }
    for (const ArrayGroup& group : kArrayGroups) {
        // A node without a class name can match only the rows that are open to any class.
        if (group.class_name && !(node->class_name && std::strcmp(group.class_name, node->class_name) == 0)) {
            continue;
        }
        const int32_t names = CountOf(node, group.names);
        // Without the names array there is nothing to measure the others against, so they pass
        // whatever their counts are.
        if (names < 0) {
            continue;
        }
        for (int32_t member : group.members) {
            const int32_t count = CountOf(node, member);
            // A RadioGroup with three names, three labels and two item images fails on the images
            // only. The loop goes on after a mismatch, so one run reports each member that is off.
            if (count >= 0 && count != names) {
                redir_fprintf(stderr, "Attribute array count mismatch on component %s.\n",
                              node->text ? node->text : "<NULL>");
                redir_fprintf(stderr, "Attribute %s has count of %d, Attribute %s has count of %d\n",
                              AttributeName(group.names), names, AttributeName(member), count);
                ok = false;
            }
        }
        // Only the first matching row of a names attribute applies.
        if (group.names == uiattr::kNames) {
            break;
        }
    }
    return ok;
}

} // namespace

// Walks the siblings from first up to but not including end, or to the end of the list if end is
// null, and goes down into the children of components. It does not stop at the first fault, so
// that one run prints them all. Returns 0 if the counts agree, otherwise -1.
int _ui_mgr_check_array_counts(ui_parse_node_t* first, ui_parse_node_t* end) {
    int result = 0;
    for (ui_parse_node_t* node = first; node && node != end; node = node->next) {
        if (!CheckNode(node)) {
            result = -1;
        }
        // A CascadeButton is checked itself, but its children are not visited.
        if (node->kind == UI_PN_COMPONENT &&
            !(node->class_name && std::strcmp(node->class_name, "CascadeButton") == 0) &&
            _ui_mgr_check_array_counts(node->second, nullptr) != 0) {
            result = -1;
        }
    }
    return result;
}

// Checks a file without adding anything to the database: it parses into a context of its own and
// throws the tree away. Returns 1 if the file is good and 0 if not. The ok flag holds back each
// later step once one has failed, while the freeing at the end is reached in all cases.
int _ui_mgr_check_resource_file(const char* path) {
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    bool ok = true;
    char name[UI_FIND_PATH_MAX + 1] = {};
    pfa* file = path ? pfa_new_file_from_name(path) : nullptr;
    if (file) {
        pfa_get_name_mb(file, name);
    }
    // Also catches a null path, for which name is still empty. Opening is tried even after a bad
    // name, so both messages can appear.
    if (!name[0]) {
        redir_fprintf(stderr, "File name/path error\n");
        ok = false;
    }
    pfa_free_ozm_file(&file);
    char* text = nullptr;
    if (path) {
        text = open_file(path);
        if (!text) {
            redir_fprintf(stderr, "Failed to open resource file: %s\n", path);
            ok = false;
        }
    }
    ui_parse_node_t* tree = nullptr;
    if (ok) {
        _ui_parse_set_file_name(path, context.get());
        tree = _ui_parse_resource_tree(name, text, context.get());
        if (!tree) {
            redir_fprintf(stderr, "Failed to parse resource file: %s\n", path);
            ok = false;
        }
    }
    // Looks at the first layout only, and only if it is a Dialog. The comparison minds case: a
    // file named main whose Dialog is called Main is turned down. A Dialog without a name is
    // compared as an empty string.
    if (ok && context->layout_count > 0 && context->layouts[0].type == UI_PT_DIALOG &&
        std::strcmp(context->layouts[0].name ? context->layouts[0].name : "", name) != 0) {
        redir_fprintf(stderr, "The Dialog name doesn't match the resource file name: %s\n", path);
        ok = false;
    }
    if (ok && _ui_mgr_check_array_counts(tree, nullptr) != 0) {
        redir_fprintf(stderr, "Failed to parse resource file: %s\n", path);
        ok = false;
    }
    freemem(text);
    _ui_parse_context_reset(context.get());
    return ok ? 1 : 0;
}

// Tries the two extensions in order, skipping a null one. The outputs are written only on success,
// and owned is then 1: the caller must release the data with freemem.
int _ui_mgr_load_image_file(const char* name, const char* first_extension, const char* second_extension,
                            const char* mode, void** data, int32_t* size, int* owned, int32_t search_id) {
    for (const char* extension : {first_extension, second_extension}) {
        if (!extension) {
            continue;
        }
        pfa* file = _ui_find_file(_ui_image_search_path(search_id), name, extension, mode, nullptr);
        if (!file) {
            continue;
        }
        int32_t length = 0;
        char* bytes = _ui_mgr_read_open_file(file, &length);
        // A file that was found but can't be read ends the search; the second extension is not
        // tried in its place.
        if (!bytes) {
            return -1;
        }
        *data = bytes;
        *size = length;
        *owned = 1;
        return 0;
    }
    return -1;
}

// Gets an image from the library or from a file, and sets owned to tell the caller which. With
// owned 0 the bytes belong to the library and must be neither freed nor changed; with owned 1 they
// are a block for the caller to free.
int _ui_mgr_read_image_file(const char* name, const char* first_extension, const char* second_extension,
                            const char* mode, void** data, int32_t* size, int* owned, int32_t search_id) {
    if (ImageLibrariesOn()) {
        int32_t found_size = 0;
        const void* found = nullptr;
        for (const char* extension : {first_extension, second_extension}) {
            if (extension != nullptr && found == nullptr) {
                found = _ui_find_in_resource_library(name, extension, search_id, 0, &found_size);
                // An empty entry counts as not found, which lets the loop go on to the second
                // extension.
                if (found != nullptr && found_size <= 0) {
                    found = nullptr;
                }
            }
        }
        // The override looks for both extensions, whichever one the library matched. If the
        // library holds the image under the first and a file along the general paths has the
        // second, the file wins.
        if (found != nullptr) {
            // A file along the search paths still wins over the library's copy.
            if (_ui_mgr_load_image_file(name, first_extension, second_extension, mode, data, size, owned, -1) != 0) {
                *data = const_cast<void*>(found);
                *size = found_size;
                *owned = 0;
            }
            return 0;
        }
    }
    const int result =
        _ui_mgr_load_image_file(name, first_extension, second_extension, mode, data, size, owned, search_id);
    if (result != 0) {
        // With -1 a missing image is left to the caller to report; the failure code is returned in
        // either case.
        if (search_id != -1) {
            _ui_msg_error(4, "Could not open image file '%s'", name);
        }
        return result;
    }
    // The image came from the paths of search_id, so the diagnostics load it a second time along
    // the general paths to see whether it is there too. That copy serves the check alone and is
    // freed at once.
    if (ResourceDiagnostics() && search_id != -1) {
        void* again = nullptr;
        int32_t again_size = 0;
        int again_owned = 0;
        if (_ui_mgr_load_image_file(name, first_extension, second_extension, mode, &again, &again_size,
                                    &again_owned, -1) != 0) {
            ReportNotInLibrary("_ui_mgr_read_image_file", "image", name);
        } else if (again_owned && again != nullptr) {
            freemem(again);
        }
    }
    return result;
}

// Finds which attributes run parallel to a names attribute for a class. For names, "Layout" gives
// 1 with a count of 0, as its row is empty, while a class without a row of its own gets the
// general row with a count of 2. A return of 0 means that the attribute heads no row. The list
// belongs to the table and must not be freed.
int _ui_mgr_array_group(const char* class_name, int32_t attribute, const int32_t** list, int32_t* count) {
    for (const ArrayGroup& group : kArrayGroups) {
        if (group.names != attribute ||
            (group.class_name && !(class_name && std::strcmp(group.class_name, class_name) == 0))) {
            continue;
        }
        if (list) {
            *list = group.members.begin();
        }
        if (count) {
            *count = static_cast<int32_t>(group.members.size());
        }
        return 1;
    }
    if (list) {
        *list = nullptr;
    }
    if (count) {
        *count = 0;
    }
    return 0;
}

// The placeholder counterpart of _ui_mgr_parse_res_file: the text is looked for under file_name
// but parsed under name, as the two can differ.
DBHandle _ui_mgr_parse_res_filename(const char* name, const char* file_name, int32_t search_id,
                                    ui_parse_context_t* context) {
    context->search_id = search_id;
    char* text = _ui_mgr_read_res_text(file_name, search_id, nullptr, context);
    if (!text) {
        return DB_NULL_HANDLE;
    }
    const DBHandle result = mgr_parse_res_string(name, text, 1, context);
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(1, "Could not parse placeholder resource file '%s'", file_name);
    }
    freemem(text);
    return result;
}

// The key for the file must already be under the placeholder root, because the reader only looks
// it up in this mode. _ui_mgr_parse_xtra_res_filename adds it before coming here.
DBHandle _ui_mgr_parse_compiled_pholder_file(const char* name, int32_t search_id,
                                             ui_parse_context_t* context) {
    if (!_ui_compiled_resources_on()) {
        return DB_NULL_HANDLE;
    }
    _ui_trans_load_for_resource(context, name);
    const DBHandle result = _ui_read_compiled_resource_file(search_id, _ui_mgr_pholder_root(), name, 1);
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - error creating component", "mgr_parse_compiled_res_file");
    }
    _ui_trans_close();
    if (result == DB_NULL_HANDLE) {
        _ui_msg_error(1, "Could not parse compiled placeholder resource file '%s'", name);
    }
    return result;
}

// Uses the same order of sources as _ui_mgr_parse_resource_file. With building switched off, a
// text parse that succeeds gives 0, which passes the null-handle tests below as success.
DBHandle _ui_mgr_parse_resource_filename(const char* name, const char* file_name, int32_t search_id,
                                         ui_parse_context_t* context) {
    DBHandle result = DB_NULL_HANDLE;
    const bool in_library = InResourceLibrary(file_name, search_id);
    if (in_library) {
        result = _ui_mgr_parse_res_filename(name, file_name, -1, context);
        if (result == DB_NULL_HANDLE) {
            // The compiled record is found and stored under file_name; name is used for text only.
            result = _ui_mgr_parse_compiled_pholder_file(file_name, search_id, context);
        }
    }
    if (result == DB_NULL_HANDLE) {
        result = _ui_mgr_parse_res_filename(name, file_name, search_id, context);
        if (result == DB_NULL_HANDLE) {
            _ui_msg_error(2, "Could not open placeholder resource file '%s'", file_name);
        } else if (!in_library) {
            CheckTextResource("_ui_mgr_parse_resource_filename", file_name);
        }
    }
    return result;
}

// Parses a placeholder file without building it, from text if that is given and otherwise from the
// usual sources. It first makes sure that the file's key exists, as the compiled reader depends on
// it. A text source gives 0 on success and leaves its parse in the context; a compiled one gives
// the file's key.
DBHandle _ui_mgr_parse_xtra_res_filename(const char* name, const char* file_name, const char* text,
                                         int32_t search_id, ui_parse_context_t* context) {
    if (_ui_mgr_find_pholder_file(file_name) == DB_NULL_HANDLE) {
        const DBHandle key = db_add_key_by_handle(_ui_mgr_pholder_root(), file_name, DB_DIRECT_KEY);
        if (key == DB_NULL_HANDLE ||
            _ui_attr_modify(key, uiattr::k_ClassId, UI_CLASS_EXTERNAL_FILE, 0) != 0) {
            _ui_msg_error(4, "%s - Failed to add filename key at pholder DB node",
                          "_ui_mgr_parse_xtra_res_filename");
            // A key without its class must not stay behind: the next call would find it and skip
            // the set-up.
            if (key != DB_NULL_HANDLE) {
                db_del_key(key);
            }
            return DB_NULL_HANDLE;
        }
    }
    _ui_mgr_set_build_after_parse(0);
    const DBHandle result = text ? mgr_parse_res_string(name, text, 0, context)
                                 : _ui_mgr_parse_resource_filename(name, file_name, search_id, context);
    // Set to 1 whatever it was before and whether or not the parse succeeded, so code that needs
    // building off must set it again after this call.
    _ui_mgr_set_build_after_parse(1);
    return result;
}

// The parent may be null, but the device name is required. Translated texts are loaded in all
// cases.
DBHandle _ui_mgr_psr_build_dev_section(const char* device, const char* parent, ui_parse_node_t* tree,
                                       ui_parse_context_t* context) {
    if (!device) {
        _ui_msg_error(4, "%s - device not specified", "_ui_mgr_psr_build_dev_section");
        return DB_NULL_HANDLE;
    }
    return _ui_parser_build_device(device, parent, tree, 1, context);
}

// Returns 0 if the resource is there afterwards or none was asked for, and -1 if loading failed. A
// null component means the one named like the file. The last parameter is not used.
int _ui_mgr_load_pholder_resource(const char* file_name, const char* component, int32_t search_id,
                                  int preload_images, int) {
    if (!file_name || std::strcmp(file_name, ".") == 0) {
        return 0;
    }
    const char* wanted = component ? component : file_name;
    // Something already loaded is left as it is, and its images are not preloaded by this call
    // even if preload_images is set.
    if (_ui_mgr_find_pholder_resource(file_name, wanted) != DB_NULL_HANDLE) {
        return 0;
    }
    // A context of its own keeps the parse state of a caller that is in the middle of another
    // file.
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    const DBHandle loaded = _ui_res_preload_placeholder(file_name, wanted, 0, search_id, context.get());
    _ui_parse_context_reset(context.get());
    if (loaded == DB_NULL_HANDLE) {
        return -1;
    }
    // The outcome is ignored, so an image that can't be preloaded does not make the load fail.
    if (preload_images) {
        (void)_ui_mgr_descend_database(loaded, nullptr, nullptr, _ui_mgr_preload_comp_images, nullptr);
    }
    return 0;
}

// Gives the name of the n-th container, counting from 1, that no other part of the file refers to.
// Call it with n = 1 first and then with rising numbers on the same context, without a reset in
// between. The end of the list and a real failure both return -1 with a null name. The caller
// frees the name with freemem.
int _ui_mgr_section_name(const char* path, int32_t n, ui_parse_context_t* context, char** name) {
    if (name) {
        *name = nullptr;
    }
    if (!path) {
        redir_fprintf(stderr, "File name/path error\n");
        return -1;
    }
    // Cuts the folder and the last extension: "a/b/main.x.res" becomes "main.x". A dot in first
    // place is kept, so ".res" does not turn into an empty name.
    std::string short_name = path;
    const size_t slash = short_name.find_last_of('/');
    if (slash != std::string::npos) {
        short_name.erase(0, slash + 1);
    }
    const size_t dot = short_name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        short_name.resize(dot);
    }
    // The text is parsed for the first section only; later numbers read what this parse left in
    // the context.
    if (n == 1) {
        char* text = open_file(path);
        if (!text) {
            redir_fprintf(stderr, "Failed to open resource file: %s\n", path);
            return -1;
        }
        const int parsed = _ui_parse_resource(short_name.c_str(), text, context);
        freemem(text);
        if (parsed != 0) {
            redir_fprintf(stderr, "Failed to parse resource file: %s\n", path);
            return -1;
        }
    }
    char* found = nullptr;
    if (_ui_parse_unreferenced_container(short_name.c_str(), n, context, &found) != 0 || !found) {
        // Frees a name that may have been set although the call reported failure.
        freemem(found);
        _ui_msg_info(2, "Failed to get container name: %s", path);
        return -1;
    }
    if (name) {
        *name = found;
    } else {
        freemem(found);
    }
    return 0;
}
