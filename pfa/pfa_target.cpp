/*
 * Turns object names into full file names by searching folders in order. A search holds targets,
 * one per name, and a set of switches that search_option_names turns into a comma-separated list
 * of components. The entry points add targets, then search_component_list walks the components and
 * hands each to a folder, folder-array or library search. Hits from these pass through
 * ozm_search_record_match, which may refuse them and otherwise stores them in the target and
 * counts it in `matched`; Satisfied reads that count to end the walk early. Names that carry a
 * folder are settled while being added, without the walk.
 */
#include "pfa/pfa_target.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "pfa/name_chars.h"
#include "pfa/name_find.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_glob.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/pfa_search.h"
#include "pfa/pfa_vers_assoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A target of the first type that was not found is searched once more as the second; see
// search_run and search_one.
constexpr int32_t kFormatType = 33, kFormatRetryType = 11;
// Byte offset of a catalogue's first record.
constexpr int kCatalogueHeader = 65;
constexpr int kCatalogueNameMax = 31;
constexpr size_t kFamilyNameMax = 31;
constexpr int32_t kNxPartType = 872;
// Lists of components naming one another end here.
constexpr int kListDepthMax = 16;

// The index is the switch number, so entry 0 is a blank filler. Each other entry ends in a comma
// so that entries can simply be joined: switches 6 and 9 give "CURRENT_DIR,OZM_PROJECT_DIR,". One
// switch may stand for several components, and the order here is the search order.
const char16_t* const kSwitchNames[OZM_SEARCH_SWITCHES + 1] = {
    u"",
    u"TRY_OUT_FS,",
    u"USR_OBJECT_DIR,",
    u"PDM_WORKSPACE,",
    u"PDM_COMMONSPACE,",
    u"TEMP_OVERRIDE_DIR,",
    u"CURRENT_DIR,",
    u"OZM_FORMAT_DIR,SYS_FORMAT_DIR,",
    u"TRAIL_EXECUTION_DIR,TRAIN_FILE_PATH,SYS_TRAIN_DIR,",
    u"OZM_PROJECT_DIR,",
    u"OZM_DEF_SEARCH,",
    u"OZM_LIBRARY_DIR,",
    u"ULMAR_MANIKIN_LIBRARY_PATH,",
    u"OZM_TEXTURE_LIBRARY,",
    u"OZM_PIP_FITT_DIR,",
    u"SYS_TEMPLATE_DIR,",
    u"SYS_VIEW_SYM_DIR,",
};

ozm_search_options MakeDefaults() {
    ozm_search_options o;
    // With these switches the list is
    // "USR_OBJECT_DIR,PDM_WORKSPACE,PDM_COMMONSPACE,CURRENT_DIR,OZM_PROJECT_DIR,OZM_PIP_FITT_DIR,".
    for (int i : {2, 3, 4, 6, 9, 14}) {
        o.on[i] = true;
    }
    return o;
}

std::u16string LowerW(std::u16string s) {
    for (char16_t& c : s) {
        c = btk::u16::lower(c);
    }
    return s;
}

// The types for which ozm_search_set_target lets an importable file stand in, in either direction.
bool IsPartLike(int32_t t) {
    return t == 2 || t == 1 || t == 316 || t == 319;
}

std::u16string Mb2W(const std::string& s) {
    return btk::u16::widen(s.c_str());
}

// The location type registered the method and does not say it fails for
// this object (a type without the question supports what it registered).
bool LocationSupports(pfa* file, int32_t method, int32_t signature) {
    return file && file->loc_type >= 0 && file->loc_type < PFA_LOC_COUNT &&
           pfaloc_get_func_low(method, file->loc_type, signature, nullptr) == 1 &&
           pfaloc_call_FI(file, PfaLocSupportsMethod, method) != 0;
}

bool FileExists(const std::u16string& name) {
    pfa* f = pfa_new_file_from_wname(name.c_str());
    const bool found = f && pfaloc_call_FII(f, PfaAccess, 0, 0) == 1;
    pfa_free_ozm_file(&f);
    return found;
}

std::u16string FullName(pfa* f) {
    char16_t out[PFA_NAME_SIZE] = {};
    pfa_get_file_name_mixed_case(f, PFA_P_ALL, out, 0);
    return out;
}

// Tries `text` for the target in the folder: directly when the target is
// literal or the text holds no wildcard, else against each listed entry.
bool search_target_in_dir(pfa* dir, ozm_search_target* t, const std::u16string& text) {
    if (t->literal || !pfa_has_wildcards(text.c_str())) {
        pfa* file = nullptr;
        if (pfa_alloc_ozm_file(&file) != PFA_OK) {
            return false;
        }
        bool found = false;
        if (pfa_w_parse_to_ozm_file_private(file, dir, text.c_str(), 0) == PFA_OK) {
            if (obj_type_is_foreign_model(t->type)) {
                pfa_put_obj_type_keep_ext(file, t->type);
            }
            // The version is resolved before the access test, so the test and the recorded name
            // refer to the same resolved object. Access answers 1 when the file is there.
            if (pfa_resolve_version(file) == PFA_OK && pfaloc_call_FII(file, PfaAccess, 0, 0) == 1) {
                // A file that ozm_search_record_match refuses counts as a miss, so the search goes
                // on to other folders.
                found = ozm_search_record_match(FullName(file).c_str(), t) == 1;
            }
        }
        pfa_free_ozm_file(&file);
        return found;
    }
    if (pfa_open_dir(dir) != PFA_OK) {
        return false;
    }
    // Where the location ignores case, pattern and entry name are both lowered for the comparison.
    // The name recorded below is still the entry's own spelling.
    const bool caseless = !pfa_loc_case_sensitive(dir);
    const std::string pattern = btk::u16::narrow(caseless ? LowerW(text).c_str() : text.c_str());
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    bool found = false;
    while (entry && pfa_dir_read_next(dir, entry) == PFA_OK) {
        if (pfa_is_dir(entry)) {
            continue;
        }
        char16_t tail[PFA_NAME_SIZE] = {};
        pfa_get_file_name_mixed_case(entry, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION, tail, 0);
        const std::string name = btk::u16::narrow(caseless ? LowerW(tail).c_str() : tail);
        if (ozm_glob_match(pattern.c_str(), name.c_str(), 0) &&
            ozm_search_record_match(FullName(entry).c_str(), t) == 1) {
            found = true;
            // Without stop_at_first the listing runs to its end and every matching entry that is
            // accepted is recorded.
            if (t->search->stop_at_first) {
                break;
            }
        }
    }
    pfa_free_ozm_file(&entry);
    pfa_dir_close(dir);
    return found;
}

// The first miss of a target decides whether the family table is asked for
// it: a plain part or assembly name of a short generic, without folder or
// instance.
void DecideFamilyLookup(ozm_search_target* t) {
    // Set before the tests, so that a refusal also counts as the decision and the name is not
    // parsed again for the next folder.
    t->family_checked = true;
    if (!t->search->family_bound) {
        return;
    }
    char16_t location[PFA_NAME_SIZE] = {}, instance[PFA_NAME_SIZE] = {}, generic[PFA_NAME_SIZE] = {},
             ext[PFA_NAME_SIZE] = {}, version[PFA_NAME_SIZE] = {};
    if (generic_parse_filename(t->text.c_str(), location, instance, generic, ext, version) != 0 ||
        location[0] || instance[0] || std::u16string(generic).size() > kFamilyNameMax || ext[0] == 0) {
        return;
    }
    const int32_t type = obj_type_of_extension_w(ext);
    if (type != 1 && type != 2) {
        return;
    }
    // Kept apart from the target's text, since FamilyInDir needs the instance name and the
    // extension separately for each folder it asks about.
    t->family_name = generic;
    t->family_ext = ext;
    t->family_lookup = true;
}

// Asks the family table which generic of the folder holds the target as an
// instance; a hit found through that generic is recorded as the instance
// name, "bolt<screw>.prt.3", with the generic file's highest version.
bool FamilyInDir(pfa* dir, ozm_search_target* t) {
    char16_t generic[PFA_NAME_SIZE] = {};
    if (t->search->family_name(dir, t->family_name.c_str(), generic, t->type) != 0 || generic[0] == 0) {
        return false;
    }
    const std::u16string lowered = LowerW(generic);
    // The generic's file is looked up on behalf of the same target, so a hit is already recorded
    // and counted when this returns. What follows merely rewrites that last match.
    if (!search_target_in_dir(dir, t, lowered + u"." + t->family_ext) || t->matches.empty()) {
        return false;
    }
    std::u16string& found = t->matches.back();
    // An unversioned generic keeps its name without a version.
    const int32_t version =
        std::max(0, ozm_get_highest_version_obj((lowered + u"." + t->family_ext).c_str(), dir, -2, 0));
    // The folder is kept with its separator. For target "bolt.prt" and generic "screw", a match
    // "/lib/screw.prt.3" becomes "/lib/bolt<screw>.prt.3".
    const size_t cut = found.find_last_of(u"/\\");
    const std::u16string location = cut == std::u16string::npos ? std::u16string() : found.substr(0, cut + 1);
    char16_t family[PFA_NAME_SIZE] = {}, rebuilt[PFA_NAME_SIZE] = {};
    if (build_family_name(t->family_name.c_str(), lowered.c_str(), family) != 0 ||
        ozm_cat_full_path_name_ext(nullptr, nullptr, location.c_str(), family, t->family_ext.c_str(), version,
                                   rebuilt) == 0 ||
        rebuilt[0] == 0) {
        // The match is counted already, so if the instance name cannot be built the generic's own
        // path stays as the result.
        return true;
    }
    found = rebuilt;
    return true;
}

// `matched` counts targets with a match, not matches. With need_all and three targets the walk
// ends at the third target found; one target that finds nothing keeps it going to the end of the
// list.
bool Satisfied(const ozm_search* s) {
    return s->stop_at_first && s->matched > 0 && (!s->need_all || s->matched >= int32_t(s->targets.size()));
}

// One record of a catalogue: "%d%s%s" (type, name, file name).
struct CatalogueRecord {
    // Returned as it stands for an unreadable record. It sorts behind ordinary types, so the
    // binary search treats the record as too high and goes on in the lower half.
    int32_t type = 999999;
    std::string name;
    std::string file;
};

CatalogueRecord ReadRecord(FILE* f, long offset, int width) {
    CatalogueRecord r;
    // The extra byte stays zero and ends the text for sscanf, even when the full width was read.
    std::string line(size_t(width) + 1, '\0');
    if (std::fseek(f, offset, SEEK_SET) != 0 || std::fread(line.data(), 1, size_t(width), f) == 0) {
        dbg_info_msg("binary_srch_obj", "read failed");
        return r;
    }
    int type = 0;
    char name[kCatalogueNameMax + 2] = {}, file[PFA_NAME_SIZE] = {};
    // Widths keep every field inside its buffer; a longer name is refused.
    if (std::sscanf(line.c_str(), "%d %32s %259s", &type, name, file) != 3) {
        dbg_info_msg("binary_srch_obj", "read failed");
        return r;
    }
    // The scan lets 32 characters through, one more than allowed, so a longer name shows up here
    // and is refused, not silently shortened.
    if (std::strlen(name) > size_t(kCatalogueNameMax)) {
        dbg_info_msg("binary_srch_obj", "name too long");
        return r;
    }
    r.type = type;
    r.name = name;
    r.file = file;
    return r;
}

// A catalogue names files of its own folder: a name with a separator or
// the parent folder would lead elsewhere.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

} // namespace

ozm_search_options& ozm_search_default_options() {
    // One object for the whole process, handed out by reference. A change affects searches made
    // later, since a search copies the options when it is created.
    static ozm_search_options defaults = MakeDefaults();
    return defaults;
}

std::u16string search_option_names(ozm_search* search) {
    if (search == nullptr) {
        return {};
    }
    // The joined list is cached in the search. Code that flips a switch must also set `changed`,
    // or the old list goes on being used.
    if (search->options.changed || search->names.empty()) {
        std::u16string text;
        for (int i = 1; i <= OZM_SEARCH_SWITCHES; ++i) {
            if (search->options.on[i]) {
                text += kSwitchNames[i];
            }
        }
        search->names = text;
        search->options.changed = false;
    }
    return search->names;
}

int32_t ozm_search_setup(ozm_search** holder, const char16_t* const* names, int32_t count, int32_t type) {
    if (holder == nullptr) {
        return 0;
    }
    // Remembers whether the search was created here, because the cleanup below may end only such a
    // search.
    const bool made = *holder == nullptr;
    if (made) {
        *holder = new ozm_search;
        (*holder)->owned = true;
        (*holder)->options = ozm_search_default_options();
        (*holder)->options.changed = true;
    }
    ozm_search* s = *holder;
    s->trace = run_mode_is_active(1958) != 0;
    find_file_fam_name(&s->family_name, &s->family_bound);
    int32_t added = 0;
    for (int32_t i = 0; i < count && names; ++i) {
        added += ozm_search_add_target(s, names[i], type);
    }
    // A new search that accepted no name is ended and the holder becomes null. A search handed in
    // stays alive, and its owner still has to end it.
    if (added == 0 && made) {
        search_op_end(holder);
        return 0;
    }
    // Counts the targets of the whole search, including those it held before this call.
    return int32_t(s->targets.size());
}

void find_file_fam_name(ozm_family_name_fn* function, bool* bound) {
    // Both lookups are static and run once per process, so a function bound after the first call
    // is not noticed.
    static const ozm_family_name_fn looked_up =
        ozm_call_as<ozm_family_name_fn>("find_file_fam_name");
    static const bool is_bound = ozm_is_bound("find_file_fam_name") != 0;
    if (function) {
        *function = looked_up;
    }
    if (bound) {
        *bound = is_bound && looked_up != nullptr;
    }
}

int32_t ozm_search_add_target(ozm_search* search, const char16_t* name, int32_t type) {
    if (search == nullptr || name == nullptr) {
        return 0;
    }
    // The target is added first and filled in place, and taken off again when the name is refused.
    // A name settled at once stays, as it may already hold its match.
    search->targets.emplace_back();
    if (ozm_search_set_target(search, &search->targets.back(), name, type, 0, 0) == 0) {
        search->targets.pop_back();
        return 0;
    }
    return 1;
}

// Splits the name, settles its type, and builds the text to look for in folders. It gives 0 and an
// inactive target for a refused name. A 1 means that the name was accepted, not that a file was
// found.
int32_t ozm_search_set_target(ozm_search* search, ozm_search_target* t, const char16_t* name, int32_t type,
                              int reset, int replace_ext) {
    static const char* const kName = "ozm_search_set_target";
    if (search == nullptr || t == nullptr || name == nullptr) {
        return 0;
    }
    if (reset) {
        *t = ozm_search_target{};
    }
    t->search = search;
    t->active = true;
    char16_t location[PFA_NAME_SIZE] = {}, instance[PFA_NAME_SIZE] = {}, generic[PFA_NAME_SIZE] = {},
             ext[PFA_NAME_SIZE] = {}, version[PFA_NAME_SIZE] = {};
    // A string revision follows the name after '|'.
    std::u16string revision;
    std::u16string plain_name = name;
    // For "bolt.prt|A" the name becomes "bolt.prt" and the revision "A". `name` then points into
    // plain_name, which has to live as long as it is used.
    if (const size_t bar = plain_name.find(u'|'); bar != std::u16string::npos) {
        revision = plain_name.substr(bar + 1);
        plain_name.resize(bar);
        name = plain_name.c_str();
    }
    if (is_morvel_internal_name(name)) {
        // The host product's internal name stands for a real file, named
        // by its components.
        if (!get_real_name_components_from_iname(const_cast<char16_t*>(name), location, generic, ext,
                                                 version)) {
            dbg_info_msg(kName, "can't find ename for %s", btk::u16::narrow(name).c_str());
            t->active = false;
            return 0;
        }
        // Literal targets are tried directly, so wildcard characters in a real file name do not
        // start a listing.
        t->literal = true;
    } else if (generic_parse_filename(name, location, instance, generic, ext, version) != 0) {
        dbg_err_crash(kName, "can't parse");
        t->active = false;
        return 0;
    }
    std::u16string dir_part = location, base = generic, extension = ext, ver = version;
    // An extension decides the type, and the asked type fills in when there is none or it is not
    // recognised.
    int32_t computed = extension.empty() ? type : obj_type_of_extension_w(extension.c_str());
    if (computed == -1 || computed == -2) {
        computed = type;
    }
    if ((computed == 0 || computed == -1) && !dir_part.empty() && is_ug_file_by_name(name)) {
        computed = kNxPartType;
    }
    // The extension and the caller disagree about the type. With replace_ext the caller wins and
    // the extension is dropped; otherwise an importable type wins over a part-like one, whichever
    // side it comes from. Extension type 2 with asked type 1 passes quietly as 2. Other conflicts
    // are reported, and refused unless the run mode is 0.
    if (!extension.empty() && type != 0 && type != -1 && computed != type) {
        if (replace_ext) {
            extension.clear();
            computed = type;
        } else if (obj_type_is_importable(computed) && IsPartLike(type)) {
            // The file's own type stands.
        } else if (obj_type_is_importable(type) && IsPartLike(computed)) {
            computed = type;
        } else if (!(computed == 2 && type == 1)) {
            dbg_info_msg(kName, "extension mismatch.\n");
            if (run_mode_get() != 0) {
                t->active = false;
                return 0;
            }
        }
    }
    t->type = computed;
    const int32_t limit = obj_type_name_limit(computed);
    // The limit itself is already too long: with a limit of 32, a base name of 31 characters
    // passes and one of 32 does not. A limit of 0 or less means there is none.
    const bool too_long = limit > 0 && int32_t(base.size()) >= limit;
    if (too_long && !(computed == 2 && (type == 0 || type == -1))) {
        dbg_info_msg(kName, "invalid input %s", btk::u16::narrow(name).c_str());
        t->active = false;
        return 0;
    }
    if (too_long) {
        // Only NX part files have part names this long.
        t->verify_nx = true;
        if (search->trace) {
            std::printf("will verify %s\n", btk::u16::narrow(name).c_str());
        }
    } else if (computed > 0 && !obj_type_keeps_case(computed)) {
        base = LowerW(base);
        extension = LowerW(extension);
    }
    if (extension.empty()) {
        char16_t own[PFA_NAME_SIZE] = {};
        // A name without extension gets that of its type. If the type has none, version and
        // revision are dropped, since they are written behind an extension.
        if (obj_type_get_ext_w(computed, own) && own[0]) {
            extension = LowerW(own);
        } else {
            ver.clear();
            revision.clear();
        }
    }
    // A numbered version and a string revision exclude each other, and the number is the one kept.
    if (!ver.empty() && ver != u"0" && !revision.empty()) {
        dbg_err_crash(kName, "bad versions");
        revision.clear();
    }
    t->name = base;
    std::u16string text = dir_part;
    // Instance "bolt", generic "screw", extension "prt" and version "3" give "bolt<screw>.prt.3".
    // Version "0" counts as no version and is left out.
    text += instance[0] ? std::u16string(instance) + u"<" + base + u">" : base;
    if (!extension.empty()) {
        text += u"." + extension;
    }
    if (!ver.empty() && ver != u"0") {
        text += u"." + ver;
    }
    // Later calls copy the text into buffers of PFA_NAME_SIZE units, so text and terminator have
    // to fit.
    if (text.size() >= size_t(PFA_NAME_SIZE)) {
        t->active = false;
        return 0;
    }
    // The 1 is for the bar. A revision that does not fit is left off and the rest of the name is
    // still searched.
    if (!revision.empty() && text.size() + 1 + revision.size() < size_t(PFA_NAME_SIZE)) {
        text += u"|" + revision;
        if (run_mode_get() == 1958) {
            dbg_info_msg(kName, "adding %s", btk::u16::narrow(text.c_str()).c_str());
        }
    }
    t->text = text;
    // Lowered even when the type keeps its case, as this form is what catalogue records are
    // compared with.
    t->generic = LowerW(base);
    t->literal = t->literal || obj_type_is_foreign_model(computed) != 0;
    if (search->trace) {
        std::printf("ozm_search_set_target:  searching for %s\n", btk::u16::narrow(text.c_str()).c_str());
    }
    if (!dir_part.empty() && t->literal && is_default_search_name(dir_part.c_str())) {
        // The real file lies on the search path of the product, not here.
        t->active = false;
        return 1;
    }
    if (!dir_part.empty()) {
        // A name with its folder needs no search: it is settled at once.
        t->active = false;
        pfa* where = pfa_new_file_from_wname(text.c_str());
        // A location that can neither list its folder nor tell versions is taken as plain, and
        // there is nothing to look up in it.
        const bool plain = where && !LocationSupports(where, PfaDirReadNext, PLM_CALL_FLPPPI) &&
                           !LocationSupports(where, PfaGetFileVersion, PLM_CALL_FIIPP);
        pfa_free_ozm_file(&where);
        // An exact version, a revision or a plain location leaves nothing to choose, so the name
        // is recorded as given, without an access test.
        if ((!ver.empty() && ver != u"0") || !revision.empty() || plain) {
            ozm_search_record_match(text.c_str(), t);
        } else {
            pfa* file = pfa_new_file_from_wname(text.c_str());
            // Otherwise the highest version is recorded, or the unversioned name if just that
            // exists. If neither does, the target ends up inactive and without a match.
            int32_t highest = 0;
            if (file && pfa_set_highest_version(file, &highest) == PFA_OK &&
                pfaloc_call_FII(file, PfaAccess, 0, 0) == 1) {
                ozm_search_record_match(FullName(file).c_str(), t);
            } else if (file && FileExists(text)) {
                ozm_search_record_match(text.c_str(), t);
            }
            pfa_free_ozm_file(&file);
        }
    }
    return 1;
}

// The single place where matches are added. It gives 1 when the path was recorded and 0 when it
// was refused, and the callers then treat the file as not found.
int32_t ozm_search_record_match(const char16_t* path, ozm_search_target* t) {
    if (path == nullptr || t == nullptr || t->search == nullptr) {
        return 0;
    }
    static const char* const kName = "ozm_search_record_match";
    ozm_search* s = t->search;
    // The search's own filter sees the path as it was found, before it is rewritten below.
    if (s->accept && s->accept(path, s->accept_data) == 0) {
        return 0;
    }
    if (t->verify_nx && !is_ug_file_by_name(path)) {
        dbg_info_msg(kName, "rejecting %s", btk::u16::narrow(path).c_str());
        return 0;
    }
    std::u16string recorded = path;
    if (s->use_generic && !t->generic.empty()) {
        // The name is recorded as the file object found names it.
        pfa* found = pfa_new_file_from_wname(path);
        if (found == nullptr) {
            dbg_info_msg(kName, "failed to record from gen_pfa");
            return 0;
        }
        recorded = FullName(found);
        pfa_free_ozm_file(&found);
        if (s->trace) {
            std::printf("made %s from gen_pfa\n", btk::u16::narrow(recorded.c_str()).c_str());
        }
    }
    // Foreign and model types may be recorded under an internal name instead of the path. Callers
    // that need a real path set no_internal_names before adding names, as a name with a folder is
    // recorded while it is added.
    if ((obj_type_is_foreign_model(t->type) || obj_type_model_class(t->type) > 0) && !s->no_internal_names &&
        should_use_morvel_internal_name(recorded.c_str(), 0)) {
        char16_t iname[PFA_NAME_SIZE] = {};
        if (!pfainame_get_internal_name_pfa(recorded.c_str(), t->type, nullptr, iname) || iname[0] == 0) {
            dbg_info_msg(kName, "failed to generate iname for %s",
                         btk::u16::narrow(recorded.c_str()).c_str());
            return 0;
        }
        recorded = iname;
    }
    // From here the trace shows the name that was stored, not the one passed in.
    path = recorded.c_str();
    t->matches.emplace_back(recorded);
    if (s->trace) {
        std::printf("ozm_search_record_match:\n  FOUND %s\n  IN %s\n", btk::u16::narrow(path).c_str(),
                    btk::u16::narrow(s->component.c_str()).c_str());
    }
    // Counted at its first match only, so `matched` stays the number of targets found. With
    // stop_at_first the target also goes inactive, and later folders skip it.
    if (t->matches.size() == 1) {
        ++s->matched;
        if (s->stop_at_first) {
            t->active = false;
        }
    }
    return 1;
}

int32_t search_dir_matches(const char16_t* dir_name, pfa* given, ozm_search* search) {
    if (search == nullptr || (dir_name == nullptr && given == nullptr)) {
        return 0;
    }
    // A directory object passed in is borrowed and stays with the caller; one made here from the
    // name is freed at the end.
    pfa* dir = given ? given : pfa_new_dir_from_wname(dir_name);
    if (dir == nullptr) {
        return 0;
    }
    bool any = false;
    for (ozm_search_target& t : search->targets) {
        if (!t.active) {
            continue;
        }
        bool found = search_target_in_dir(dir, &t, t.text);
        if (!found) {
            if (!t.family_checked) {
                // Decided after the first miss, so targets found directly never cost a parse for
                // the family table.
                DecideFamilyLookup(&t);
            }
            // The target's own file goes first and the family table is asked after a miss. A
            // search by directory object without a name does not use the table.
            found = t.family_lookup && dir_name && dir_name[0] && FamilyInDir(dir, &t);
        }
        if (found) {
            any = true;
            if (Satisfied(search)) {
                break;
            }
        }
    }
    if (given == nullptr) {
        pfa_free_ozm_file(&dir);
    }
    return any ? 1 : 0;
}

int32_t ozm_search_array_list_search(const char16_t* name, pfa_dir_array* array, ozm_search* search) {
    if (array == nullptr || search == nullptr) {
        return 0;
    }
    int32_t any = 0;
    // The index moves on only past a folder that was searched. After an erase the next folder has
    // taken the same place.
    for (size_t i = 0; i < array->paths.size() && !Satisfied(search);) {
        // The array keeps names only, so each entry's file object is made again here.
        if (search->trace) {
            std::printf("NULL pfa\npath is %s\n", btk::u16::narrow(array->paths[i].c_str()).c_str());
        }
        pfa* dir = pfa_new_dir_from_wname(array->paths[i].c_str());
        if (dir == nullptr || pfaloc_call_FII(dir, PfaAccess, 0, 0) != 1) {
            if (search->trace) {
                std::printf("still bad, erasing\n");
            }
            pfa_free_ozm_file(&dir);
            // Changes the component's own array, so later searches do not try the missing folder
            // again.
            array->paths.erase(array->paths.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (search->trace) {
            std::printf("OK now\n");
        }
        // Noted for the trace in ozm_search_record_match.
        search->component = name ? name : u"";
        if (search_dir_matches(array->paths[i].c_str(), dir, search)) {
            any = 1;
        }
        pfa_free_ozm_file(&dir);
        ++i;
    }
    return any;
}

int32_t search_obj_from_cata(const char16_t* dir_name, ozm_search_target* t) {
    if (dir_name == nullptr || t == nullptr) {
        return 0;
    }
    std::string dir = btk::u16::narrow(dir_name);
    // Trailing slashes go first, or the last component would be empty. The root "/" keeps its one
    // slash.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    std::string last = dir.substr(dir.rfind('/') + 1);
    for (char& c : last) {
        if (c == '.') {
            c = '_';
        }
    }
    // The catalogue is named after its folder with dots made underscores: "/lib/nuts.v2" gives
    // "/lib/nuts.v2/nuts_v2.ctg.1".
    const std::string catalogue = dir + "/" + last + ".ctg.1";
    FILE* f = std::fopen(catalogue.c_str(), "rb");
    if (f == nullptr) {
        return 0;
    }
    char first[PFA_NAME_SIZE] = {};
    char header[PFA_NAME_SIZE] = {};
    int count = 0, width = 0;
    // The first line gives a name, the number of records and their width. Without all three, or
    // with no records, the catalogue is not used.
    if (std::fgets(first, sizeof first, f) == nullptr ||
        std::sscanf(first, "%259s %d %d", header, &count, &width) != 3 || count <= 0) {
        std::fclose(f);
        return 0;
    }
    // A width outside 200 to 260 is replaced by 256, which also bounds the size of the reads
    // below.
    if (width < 200 || width > 260) {
        width = 256;
    }
    const std::string wanted = btk::u16::narrow(t->generic.c_str());
    int lo = 2, hi = count + 1;
    int32_t found = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // A record takes its width and one byte more. At width 256 record 4 starts at 65 + 2 * 257
        // = 579.
        const CatalogueRecord r = ReadRecord(f, kCatalogueHeader + long(mid - 2) * (width + 1), width);
        // Records must be sorted by type and then by name in byte order; in a catalogue sorted
        // otherwise, entries can be missed.
        int order = r.type < t->type ? -1 : (r.type > t->type ? 1 : 0);
        if (order == 0) {
            order = std::strcmp(r.name.c_str(), wanted.c_str());
        }
        if (order == 0) {
            if (PlainFileName(r.file)) {
                found = ozm_search_record_match(Mb2W(dir + "/" + r.file).c_str(), t);
            } else {
                dbg_info_msg("binary_srch_obj", "read failed");
            }
            // The first record hit ends the search, whether or not its file name was accepted, so
            // a target gets at most one match from a catalogue.
            break;
        }
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    std::fclose(f);
    return found;
}

namespace {

// A library location answers for every active target at once when its
// location type searches libraries; otherwise its catalogue is read.
int32_t LibraryMatches(const char16_t* path, ozm_search* search) {
    pfa* dir = pfa_new_dir_from_wname(path);
    if (dir == nullptr) {
        return 0;
    }
    int32_t any = 0;
    if (LocationSupports(dir, PfaLibrarySearch, PLM_CALL_FIPPP)) {
        // The three lists run in step, so answer i belongs to asked[i]. They hold pointers into
        // the targets, which must not be added to or removed meanwhile.
        std::vector<ozm_search_target*> asked;
        std::vector<const char16_t*> names;
        std::vector<int32_t> types;
        for (ozm_search_target& t : search->targets) {
            if (t.active) {
                asked.push_back(&t);
                names.push_back(t.text.c_str());
                types.push_back(t.type);
            }
        }
        // Each answer is a zeroed buffer of PFA_NAME_SIZE units that the location writes into. An
        // answer still empty afterwards means that the target was not found.
        std::vector<std::u16string> answers(asked.size(), std::u16string(size_t(PFA_NAME_SIZE), u'\0'));
        std::vector<char16_t*> outputs;
        for (std::u16string& a : answers) {
            outputs.push_back(a.data());
        }
        if (!asked.empty() && pfa_library_search(dir, int32_t(asked.size()), names.data(), types.data(),
                                                 outputs.data()) == PFA_OK) {
            for (size_t i = 0; i < asked.size(); ++i) {
                if (outputs[i][0] && ozm_search_record_match(outputs[i], asked[i])) {
                    any = 1;
                }
            }
        }
    } else {
        for (ozm_search_target& t : search->targets) {
            if (t.active && search_obj_from_cata(path, &t)) {
                any = 1;
            }
        }
    }
    pfa_free_ozm_file(&dir);
    return any;
}

} // namespace

int32_t ozm_search_component_matches(const char16_t* name, const char16_t* path, int32_t kind,
                                     ozm_search* search) {
    if (search == nullptr || path == nullptr) {
        return 0;
    }
    search->component = name ? name : u"";
    // Handles the kinds that are one place with one path. Lists and folder arrays are taken apart
    // in search_component_list and end in the default branch if they come here.
    switch (kind) {
    case PFA_SC_DIR:
    case PFA_SC_CURRENT_DIR:
        return search_dir_matches(path, nullptr, search);
    case PFA_SC_LIBRARY:
    case PFA_SC_LIBRARY_2:
        return LibraryMatches(path, search);
    default:
        dbg_info_msg("ozm_search_component_matches", "bad component flag.");
        return 0;
    }
}

namespace {

// Walks the comma-separated component names in order, each by its kind; a
// folder already searched is not searched again.
void search_component_list(const std::u16string& list, ozm_search* search, pfa_path_match* searched,
                           int depth) {
    size_t at = 0;
    while (at < list.size() && !Satisfied(search)) {
        // The minimum covers the last name, which has no comma behind it. A trailing comma, as the
        // switch names leave, puts `at` at the end and stops the loop.
        const size_t end = std::min(list.find(u',', at), list.size());
        std::u16string name = list.substr(at, end - at);
        at = end + 1;
        while (!name.empty() && name.front() == u' ') {
            name.erase(0, 1);
        }
        while (!name.empty() && name.back() == u' ') {
            name.pop_back();
        }
        if (name.empty()) {
            continue;
        }
        int32_t kind = PFA_SC_DIR;
        std::u16string path;
        pfa_dir_array* array = nullptr;
        if (!search_component_lookup(name.c_str(), &kind, &path, &array)) {
            // An unknown component is skipped without an error, so a list may name components that
            // are not set.
            if (name != u"CURRENT_DIR") {
                continue;
            }
            // Without a definition of its own it is the current directory.
            char16_t here[PFA_NAME_SIZE] = {};
            pfa_get_location_string(pfa_current_dir_object(), here, nullptr, PfaGetLocationString);
            kind = PFA_SC_CURRENT_DIR;
            path = here;
        }
        switch (kind) {
        case PFA_SC_LIST:
            // The top list has depth 0 and the deepest one walked has depth 16. A list that names
            // itself is thus entered 16 more times and then skipped.
            if (depth < kListDepthMax) {
                search_component_list(path, search, searched, depth + 1);
            }
            break;
        case PFA_SC_DIR_ARRAY:
            // The folders of an array are searched without consulting or extending `searched`.
            ozm_search_array_list_search(name.c_str(), array, search);
            break;
        default:
            // The same call asks and marks: a new folder is added to `searched` here, before its
            // search starts.
            if (!path.empty() && !add_check_path_match(path.c_str(), kind, 1, searched)) {
                ozm_search_component_matches(name.c_str(), path.c_str(), kind, search);
            }
            break;
        }
    }
}

} // namespace

int32_t ozm_search_find_match(const char16_t* components, ozm_search* search) {
    if (components == nullptr || search == nullptr) {
        return 0;
    }
    // Stays set on the search after the call. Satisfied depends on it, and so does making a found
    // target inactive.
    search->stop_at_first = true;
    // The list of searched folders lasts for one call, so a second call on the same search visits
    // the folders again for targets still active.
    const pfa_path_match_lease searched;
    search_component_list(components, search, searched.get(), 0);
    // Includes targets settled before the walk, such as names that came with a folder.
    return search->matched;
}

int32_t ozm_perform_search_low(const char16_t* components, ozm_search* search) {
    if (components == nullptr || components[0] == 0 || search == nullptr) {
        dbg_order_msg("ozm_perform_search_low", "invalid input arguments");
        return 0;
    }
    // With need_all and every target found there is nothing left to look for, so the walk is not
    // started.
    if (search->need_all && search->matched >= int32_t(search->targets.size())) {
        return search->matched;
    }
    return ozm_search_find_match(components, search);
}

int32_t search_run(ozm_search* search) {
    if (search == nullptr) {
        return 0;
    }
    const std::u16string list = search_option_names(search);
    int32_t matched = list.empty() ? 0 : ozm_perform_search_low(list.c_str(), search);
    if (matched < int32_t(search->targets.size()) && !search->targets.empty()) {
        bool retry = false;
        for (ozm_search_target& t : search->targets) {
            if (t.active && t.type == kFormatType) {
                // Copied, because the reset in the next call clears the target that holds the
                // text.
                const std::u16string text = t.text;
                ozm_search_set_target(search, &t, text.c_str(), kFormatRetryType, 1, 0);
                retry = true;
            }
        }
        if (retry && !list.empty()) {
            // Walks the same list again. Targets already found are inactive by now, so just the
            // open ones are searched.
            matched = ozm_perform_search_low(list.c_str(), search);
        }
    }
    return matched;
}

int32_t search_op_end(ozm_search** holder) {
    if (holder == nullptr) {
        dbg_info_msg("search_op_end", "invalid input");
        return 1;
    }
    // A search not marked as owned is left alone. The holder is set to null in both cases, so a
    // second call does nothing.
    if (*holder && (*holder)->owned) {
        delete *holder;
    }
    *holder = nullptr;
    return 1;
}

int32_t search_one(int32_t type, const char16_t* name, char16_t* output, ozm_search* given) {
    if (name == nullptr) {
        return 0;
    }
    ozm_search* s = given;
    const char16_t* names[] = {name};
    if (s == nullptr) {
        if (ozm_search_setup(&s, names, 1, type) == 0) {
            return 0;
        }
    } else {
        // A search handed in is reused, so earlier targets and their count have to go first. Its
        // switches are kept as the caller set them.
        s->targets.clear();
        s->matched = 0;
        ozm_search_add_target(s, name, type);
    }
    s->use_generic = true;
    if (type == kFormatType) {
        // Format files need their own folders, which the default switches leave out.
        s->options.on[7] = true;
        s->options.changed = true;
    }
    auto copy_out = [&]() {
        if (output && !s->targets.empty() && !s->targets[0].matches.empty()) {
            btk::u16::copy(output, PFA_NAME_SIZE, btk::u16::view(s->targets[0].matches[0].c_str()));
        }
    };
    int32_t result = 0;
    // A name with a folder was settled while being added, and then none of the searches below run.
    if (!s->targets.empty() && !s->targets[0].matches.empty()) {
        result = 1;
    }
    const struct {
        int sw;
        const char16_t* name;
    } first[] = {{1, u"TRY_OUT_FS"}, {3, u"PDM_WORKSPACE"}, {6, u"CURRENT_DIR"}, {2, u"USR_OBJECT_DIR"}};
    for (const auto& step : first) {
        if (result || !s->options.on[step.sw]) {
            continue;
        }
        if (step.sw == 3 && search_component_get(u"PDM_WORKSPACE") == nullptr) {
            continue;
        }
        if (ozm_perform_search_low(step.name, s) > 0) {
            result = 1;
        }
    }
    if (!result) {
        const bool current = s->options.on[6];
        // Turned off so that search_run walks only the remaining switches. On a search handed in
        // they stay off after the call, apart from switch 6 in the retry below.
        for (int sw : {1, 2, 3, 4, 6}) {
            s->options.on[sw] = false;
        }
        s->options.changed = true;
        result = search_run(s) > 0 ? 1 : 0;
        if (!result && type == kFormatType) {
            // The first steps looked in the current directory for the original type only, so its
            // switch is put back before the retry type is searched.
            s->options.on[6] = current;
            s->options.changed = true;
            s->targets.clear();
            s->matched = 0;
            ozm_search_add_target(s, name, kFormatRetryType);
            result = search_run(s) > 0 ? 1 : 0;
        }
    }
    if (result) {
        // Copies the first match. The output is left untouched when nothing was found.
        copy_out();
    }
    if (given == nullptr) {
        search_op_end(&s);
    }
    return result;
}

int32_t search_many(int32_t count, const int32_t* types, const char16_t* const* names, char16_t** outputs,
                    ozm_search* given) {
    if (count <= 0 || names == nullptr) {
        return 0;
    }
    ozm_search* s = given;
    if (s == nullptr) {
        s = new ozm_search;
        s->owned = true;
        s->options = ozm_search_default_options();
        s->options.changed = true;
    }
    // Makes the walk go on until each target has a match, where it would otherwise end at the
    // first one found.
    s->need_all = true;
    s->use_generic = true;
    find_file_fam_name(&s->family_name, &s->family_bound);
    if (s->options.on[2]) {
        // The object folder is left out where a workspace searched anyway holds it.
        const char16_t* object_dir = search_component_get(u"USR_OBJECT_DIR");
        auto inside = [&](int sw, const char16_t* component) {
            const char16_t* root = search_component_get(component);
            // The comparison is by text: the object folder's path has to begin with the
            // workspace's path, and that workspace has to be switched on itself.
            return s->options.on[sw] && root && object_dir &&
                   std::u16string_view(object_dir).substr(0, std::u16string_view(root).size()) == root;
        };
        if (object_dir == nullptr || inside(4, u"PDM_COMMONSPACE") || inside(3, u"PDM_WORKSPACE")) {
            s->options.on[2] = false;
            s->options.changed = true;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = types ? types[i] : 0;
        // One format name turns the format folders on for the whole search, so the other names are
        // looked up there too.
        if (type == kFormatType) {
            s->options.on[7] = true;
            s->options.changed = true;
        }
        if (!ozm_search_add_target(s, names[i], type)) {
            // Keep the outputs in step with the names.
            s->targets.emplace_back();
        }
    }
    const int32_t matched = search_run(s);
    for (int32_t i = 0; i < count; ++i) {
        if (outputs == nullptr || outputs[i] == nullptr) {
            dbg_order_msg("ozm_search_result_to_buff", "invalid input arguments");
            continue;
        }
        // Output i is read from target i, so a search handed in has to come without targets of its
        // own.
        const ozm_search_target& t = s->targets[size_t(i)];
        // A name that was not found gets an empty text, so callers need not clear the buffers
        // first.
        btk::u16::copy(outputs[i], PFA_NAME_SIZE,
                       btk::u16::view(t.matches.empty() ? u"" : t.matches[0].c_str()));
    }
    if (given == nullptr) {
        search_op_end(&s);
    }
    return matched;
}

int32_t find_file_on_search_path(pfa* file, pfa* out) {
    if (!pfa_is_valid(file) || !pfa_is_valid(out)) {
        return 92;
    }
    char16_t name[PFA_NAME_SIZE] = {};
    // The folder is left out, because a name with a folder would be settled at once and not
    // searched along the path.
    pfa_get_name_parts(file, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION, name);
    int32_t type = file->obj_type;
    // Type codes that name no definite type become 0, so that the extension alone decides.
    if (type == -10 || type == PFA_TYPE_UNKNOWN_EXT || (type >= -4 && type <= -1)) {
        type = 0;
    }
    char16_t found[PFA_NAME_SIZE] = {};
    char16_t* outputs[] = {found};
    const char16_t* names[] = {name};
    // Made here and not in search_many, so that internal names can be turned off: the result is
    // parsed as a path below. search_many treats it as handed in and does not free it.
    ozm_search* own = new ozm_search;
    own->owned = true;
    own->options = ozm_search_default_options();
    own->options.changed = true;
    own->no_internal_names = true;
    const int32_t matched = search_many(1, &type, names, outputs, own);
    search_op_end(&own);
    if (matched == 0 || found[0] == 0) {
        return PFA_NO_NAME;
    }
    // `out` changes only after a hit; on the earlier returns it keeps its contents.
    pfa_parse_wname(out, found);
    return PFA_OK;
}

int32_t search_op_dont_return_iname(const char16_t* name, const char16_t* ext, const char* components,
                                    char16_t* output, int no_internal_names) {
    static const char* const kName = "search_op_dont_return_iname";
    if (name == nullptr || components == nullptr || components[0] == 0) {
        return 0;
    }
    const int32_t type = ext && ext[0] == u'.' ? obj_type_of_extension_w(ext + 1) : 0;
    std::u16string full = name;
    if (ext && ext[0] == u'.') {
        char16_t own_ext[PFA_NAME_SIZE] = {};
        // The extension is added only to a name that has none: "bolt" with ".prt" gives
        // "bolt.prt", while "bolt.prt" stays as it is.
        if (generic_parse_filename(name, nullptr, nullptr, nullptr, own_ext, nullptr) == 0 &&
            own_ext[0] == 0) {
            full += ext;
        }
    }
    ozm_search* s = new ozm_search;
    s->owned = true;
    s->options = ozm_search_default_options();
    // Has to be set before the setup call, which already records a match for a name that carries a
    // folder.
    s->no_internal_names = no_internal_names != 0;
    const char16_t* names[] = {full.c_str()};
    if (ozm_search_setup(&s, names, 1, type < 0 ? 0 : type) == 0 || s == nullptr) {
        dbg_info_msg(kName, "invalid input");
        // The setup call ends only searches it created, so this one has to be ended here.
        search_op_end(&s);
        return 0;
    }
    const std::u16string list = btk::u16::widen(components);
    int32_t result = 0;
    // The components come from the caller, so the switches of the search play no part in this
    // walk.
    if (ozm_perform_search_low(list.c_str(), s) > 0 && !s->targets[0].matches.empty()) {
        if (output) {
            btk::u16::copy(output, PFA_NAME_SIZE, btk::u16::view(s->targets[0].matches[0].c_str()));
        }
        result = 1;
    }
    search_op_end(&s);
    return result;
}
