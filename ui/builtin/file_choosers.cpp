// The file and directory choosers: dialogs made once from the resource text below and reused, filled
// through the public calls, run by their components' actions. A run's context (the location shown,
// the flags, the search list and, for files, the filter) is the actions' data; a typed name is
// resolved against the location shown and checked by the flags before it is accepted.
#include "ui/builtin/file_choosers.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/pfa_search.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/chooser_paths.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/main_thread.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using ui_builtin::catalogue_text;
using ui_builtin::kMaxChooserText;

constexpr const char* kFileDevice = "UI File Select Dialog";
constexpr const char* kDirDevice = "UI Dir Select Dialog";

// Bits that callers combine. Where both are given, kMustExist is tested before kOfferCreate and
// wins. The directory chooser has no use for kAskReplace.
enum : int { kMustExist = 1, kOfferCreate = 2, kAskReplace = 4, kKeepCurrentDir = 8 };
enum : int { kSetSelectionOp = 2049 };
enum : int {
    kAddComponentOp = 2053,
    kItemModifyOp = 2201,
    kInsertItemByIndexOp = 2332,
    kComponentExists = 6006,
    kActionDevice = 4003,
    kModeless = 1
};
// The file list begins a run with the first policy and is switched to the second by CopySelection.
enum : int { kSingleSelect = 1, kBrowseSelect = 2 };
// The button values are separate bits, joined for the set of buttons shown; a message's answer is
// compared with kYes.
enum : int { kErrorBox = 0, kWarningBox = 1, kYes = 8, kNo = 16, kOk = 32 };

// The code addresses the components by these names. The symbol names "open", "current" and
// "closed" are the words FillFolders puts between "<" and ">" in its labels, so they must stay the
// same in both places.
constexpr const char* kFileResource =
    "(Dialog ui_file_select_dialog"
    " (Components (Label name_label) (InputPanel name) (Label dir_label) (Label dir) (List files)"
    " (List dirs) (Label type_label) (OptionMenu types) (SubLayout drives_layout) (PushButton ok)"
    " (PushButton cancel))"
    " (Resources (.Label \"Open File\") (.DialogStyle 3) (.CloseButton True) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI file select image\")"
    " (name_label.Label \"File &name:\") (dir_label.Label \"Folders:\") (dir.Label \"cwd\")"
    " (type_label.Label \"Files of &type:\") (ok.Label \"OK\") (cancel.Label \"Cancel\")"
    " (name.Columns 24) (files.Columns 24) (files.VisibleRows 8) (dirs.Columns 24) (dirs.VisibleRows 8)"
    " (dirs.SymbolNames \"open\" \"current\" \"closed\")"
    " (dirs.SymbolImages \"UI dir open image\" \"UI dir current image\" \"UI dir closed image\")"
    " (.Layout (Grid (Rows 0 0 1 0 0) (Cols 1 1 0) name_label dir_label ok name dir cancel files dirs"
    " (Pos 4 1) type_label drives_layout (Pos 5 1) types))))"
    "(Layout drives_layout (Components (Label drives_label) (OptionMenu drives))"
    " (Resources (drives_label.Label \"Dri&ves:\") (.Layout (Grid (Rows 0 0) (Cols 1) drives_label drives))))";

// The drive menu sits on one of two pages of a tab; RunDirChooser selects the page that holds it.
constexpr const char* kDirResource =
    "(Dialog ui_dir_select_dialog"
    " (Components (Label name_label) (InputPanel name) (List dirs) (PushButton ok) (PushButton cancel)"
    " (Label dirs_label) (Tab drives_tab empty_layout drives_layout))"
    " (Resources (.Label \"Choose Directory\") (.DialogStyle 3) (.CloseButton True) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI file select image\")"
    " (name_label.Label \"Directory &name:\") (dirs_label.Label \"Folders:\") (ok.Label \"OK\")"
    " (cancel.Label \"Cancel\") (name.Columns 28) (dirs.Columns 28) (dirs.VisibleRows 8)"
    " (dirs.SymbolNames \"open\" \"current\" \"closed\")"
    " (dirs.SymbolImages \"UI dir open image\" \"UI dir current image\" \"UI dir closed image\")"
    " (.Layout (Grid (Rows 0 0 0 1 0) (Cols 1 0) name_label ok name cancel dirs_label (Pos 4 1) dirs"
    " (Pos 5 1) drives_tab))))"
    "(Layout empty_layout (Components (Label blank_label))"
    " (Resources (blank_label.Visible False) (.Layout (Grid (Rows 0) (Cols 1) blank_label))))"
    "(Layout drives_layout (Components (Label drives_label) (OptionMenu drives))"
    " (Resources (drives_label.Label \"Dri&ves:\") (.Layout (Grid (Rows 0 0) (Cols 1) drives_label drives))))";

// State of one run. It lives on the stack of the Run function, and the actions get its address, so
// they have to be set again for each run before the dialog is activated.
struct Context {
    const char* device = nullptr;
    bool files = false;
    // Owned by the run: allocated at its start, changed by copying into it, and freed in Finish or
    // on an early exit.
    pfa* location = nullptr;
    std::string result;
    // Set by Accept and nowhere else. It decides between a result and a cancelled run, whatever
    // exit value the dialog ends with.
    bool chosen = false;
    std::string search_list;
    int flags = 0;
    // A pattern list in text form, split into words again each time the file list is filled.
    std::string filter;
};

// Owns a file-access object for a scope.
struct Location {
    pfa* p = nullptr;
    // Takes over the pointer, null included, so the result of a failed parse can be wrapped and
    // tested through p.
    explicit Location(pfa* made) : p(made) {}
    ~Location() {
        if (p != nullptr) {
            pfa_free_ozm_file(&p);
        }
    }
    // Two copies would both free the same object.
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;
};

std::u16string Wide(const std::string& text) {
    return btk::u16::from_utf8(text);
}

std::string Narrow(const std::u16string& text) {
    return btk::u16::to_utf8(text);
}

std::u16string ReadValue(const char* device, const char* component) {
    char16_t* value = nullptr;
    if (ui_inquire(device, component, a::kValue, &value, 0) != 0 || value == nullptr) {
        return {};
    }
    std::u16string out(value);
    // The text belongs to the caller of the inquiry, so it is given back once it has been copied.
    // A failed inquiry reads as an empty field.
    ui_free(a::kValue, &value, 0);
    return out;
}

// The pointers borrow from the strings passed in; those must outlive the result and stay unchanged
// while it is in use.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> out;
    for (const std::string& t : texts) {
        out.push_back(t.c_str());
    }
    return out;
}

std::vector<const char16_t*> Pointers(const std::vector<std::u16string>& texts) {
    std::vector<const char16_t*> out;
    for (const std::u16string& t : texts) {
        out.push_back(t.c_str());
    }
    return out;
}

void SetItems(const char* device, const char* component, const std::vector<std::string>& names,
              const std::vector<std::u16string>& labels) {
    const std::vector<const char*> n = Pointers(names);
    const std::vector<const char16_t*> l = Pointers(labels);
    // Names and labels are replaced in one call and match by position, so the two vectors need the
    // same order and length.
    ui_modify(device, component, a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(), 0);
}

void Select(const char* device, const char* component, const std::string& name) {
    const char* names[] = {name.c_str()};
    ui_modify(device, component, a::k_SelectedNames, 1, names, 0);
}

void PutName(Context* c, const std::u16string& text) {
    ui_modify(c->device, "name", a::kValue, text.c_str(), 0);
    // Follows the value, so that the selection applies to the new text.
    ui_do_operation(c->device, "name", kSetSelectionOp);
}

// The catalogue's message with the typed text in place of its "%ws", cut to the longest message text.
int Message(Context* c, int kind, int32_t id, const char16_t* built_in, const std::u16string& typed, int buttons,
            int default_button) {
    std::u16string text = catalogue_text(id, built_in);
    // The typed text is inserted by replacement, not by formatting, so a percent sign typed by the
    // user has no effect. Just the first "%ws" is replaced.
    const size_t at = text.find(u"%ws");
    if (at != std::u16string::npos) {
        text.replace(at, 3, typed);
    }
    // Cut after the insertion, because it is the typed text that can make the message long.
    if (text.size() > size_t(kMaxChooserText)) {
        text.resize(size_t(kMaxChooserText));
    }
    char16_t* title = nullptr;
    // The message box takes over the title the chooser currently shows, which the caller may have
    // supplied.
    ui_inquire(c->device, c->device, a::kLabel, &title, 0);
    const std::u16string dialog_title = title != nullptr ? title : u"";
    if (title != nullptr) {
        ui_free(a::kLabel, &title, 0);
    }
    return ui_message_dialog(kind, dialog_title.c_str(), text.c_str(), nullptr, buttons, default_button);
}

std::string NameOf(pfa* location) {
    char full[PFA_MB_SIZE] = {};
    return pfa_get_full_name_mb_case(location, full, 0) == 0 ? std::string(full) : std::string();
}

bool Exists(pfa* location) {
    return pfa_access(location, 0) > 0;
}

bool IsFolder(pfa* location) {
    // The existence test comes first, so pfa_is_dir is asked about reachable locations.
    return Exists(location) && pfa_is_dir(location);
}

void SelectDrive(Context* c, const std::string& drive) {
    if (drive.empty()) {
        // A plain path belongs to no drive in the list, so the menu is put into its mixed state
        // instead of showing a wrong one.
        ui_modify(c->device, "drives", a::k_MixedValue, 1, 0);
        return;
    }
    std::vector<std::string> names = ui_builtin::names_of(c->device, "drives", a::kNames);
    const auto found = std::find(names.begin(), names.end(), drive);
    if (found != names.end()) {
        // The volume label may have changed since the list was made.
        std::string image;
        std::u16string label;
        _ui_chooser_drive_info(drive, nullptr, 1, &image, &label);
        // For a share the label comes back empty, and the item keeps the label and image it was
        // given.
        if (!label.empty()) {
            ui_do_operation(c->device, "drives", kItemModifyOp, drive.c_str(), a::kLabel, label.c_str(), a::kBitmap,
                            image.c_str(), 0);
        }
        Select(c->device, "drives", drive);
        return;
    }
    // A share reached by typing its path joins the list at the top; the items there stay.
    ui_do_operation(c->device, "drives", kInsertItemByIndexOp, 0, drive.c_str(), a::k_RelativePlacement, 0,
                    a::kLabel, Wide(drive).c_str(), a::kBitmap, "UI remote device image", 0);
    // The new item has to be in the list before it can be selected.
    Select(c->device, "drives", drive);
}

// Declared early because FillFiles calls it after each refill.
int CopySelection(void* device, void*);

void FillFiles(Context* c, const std::string& drive, const std::string& dir) {
    std::vector<std::string> patterns;
    if (_ui_chooser_split_patterns(c->filter.c_str(), &patterns) != 0) {
        // An empty pattern list is passed on as a list, not as null, so it lets no file through: a
        // filter that cannot be split, or that has no words, shows an empty file list.
        patterns.clear();
    }
    const std::vector<std::string> names = _ui_chooser_scan(drive + dir, PFA_SCAN_FILES, &patterns);
    std::vector<std::u16string> labels;
    for (const std::string& name : names) {
        labels.push_back(Wide(name));
    }
    SetItems(c->device, "files", names, labels);
    // Brings the name field into line with the refilled list; it does nothing unless exactly one
    // file is selected.
    CopySelection(const_cast<char*>(c->device), nullptr);
}

void FillFolders(Context* c, const std::string& drive, const std::string& dir) {
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    std::string indent;
    std::string current;
    size_t end = 0;
    // The root, then each folder down to the current one.
    while (end < dir.size()) {
        // The first step takes the leading separator alone as the root. For "t:" and "/a/b/" the
        // prefixes are "/", "/a/" and "/a/b/", shown as "<open> t:/", " <open> a" and "  <current>
        // b".
        const size_t next = end == 0 ? 0 : dir.find(PFA_SEP_MB, end);
        // Moved on before anything can skip the rest of the step, so a prefix that does not parse
        // cannot hold the loop. Without a further separator the rest of the text is the last
        // prefix.
        end = next == std::string::npos ? dir.size() : next + 1;
        const std::string prefix = dir.substr(0, end);
        Location parsed(_ui_chooser_new_location(drive + prefix));
        if (parsed.p == nullptr) {
            continue;
        }
        // The root has no last component, so it is shown with its drive.
        const std::string shown = prefix.size() == 1 ? drive + prefix : _ui_chooser_last_component(prefix);
        const bool is_current = end >= dir.size();
        labels.push_back(Wide(indent + (is_current ? "<current> " : "<open> ") + shown));
        // The item's name is the whole path, which OpenFolder hands to MoveTo as it is.
        names.push_back(drive + prefix);
        if (is_current) {
            current = drive + prefix;
        }
        indent += ' ';
    }
    // Subfolders follow the current folder, one blank deeper than it. Below "/a/b/" the item "c"
    // gets the name "t:/a/b/c/".
    for (const std::string& sub : _ui_chooser_scan(drive + dir, PFA_SCAN_DIRS, nullptr)) {
        labels.push_back(Wide(indent + "<closed> " + sub));
        names.push_back(drive + dir + sub + PFA_SEP_MB);
    }
    SetItems(c->device, "dirs", names, labels);
    // Empty when the last prefix did not parse; the list then has no current item to show.
    if (!current.empty()) {
        ui_modify(c->device, "dirs", a::kItemVisible, current.c_str(), 0);
        Select(c->device, "dirs", current);
    }
}

// Rebuilds what the dialog shows from the location, so callers change the location first and
// refresh afterwards. The split may itself replace an unreachable location, and the lists then
// follow the replacement.
void Refresh(Context* c) {
    ui_set_cursor("UI busy cursor image");
    std::string drive;
    std::string dir;
    _ui_chooser_split_location(c->location, &drive, &dir);
    SelectDrive(c, drive);
    if (c->files) {
        FillFiles(c, drive, dir);
    }
    FillFolders(c, drive, dir);
    if (c->files) {
        ui_modify(c->device, "dir", a::kLabel, Wide(drive + dir).c_str(), 0);
    } else {
        // In the directory chooser this overwrites what the user typed, so AcceptDirectory reads
        // the field before it refreshes.
        ui_modify(c->device, "name", a::kValue, Wide(drive + dir).c_str(), 0);
    }
}

// The run keeps its one location object and has the new value copied into it. When the path does
// not parse, the location stays as it was and the answer is false.
bool MoveTo(Context* c, const std::string& path) {
    Location to(_ui_chooser_new_location(path));
    return to.p != nullptr && pfa_copy(to.p, c->location) == 0;
}

// The typed name as a path: with its own drive part it stands as typed; without one it is taken on
// the current drive, from the root when it begins with a separator, else below the folder shown.
// Only names of this machine's file system and of network shares are candidates.
std::string Resolve(Context* c, const std::u16string& typed) {
    // An empty result means that the text is unusable. With "t:" and "/src/" shown, "a.c" becomes
    // "t:/src/a.c", "/x" becomes "t:/x", and a name with its own drive part ignores the folder
    // shown.
    std::string text = Narrow(typed);
    // Done before parsing, so that the tests for a leading separator need to know one character
    // only.
    std::replace(text.begin(), text.end(), '\\', PFA_SEP_MB);
    if (text.size() > size_t(kMaxChooserText)) {
        return {};
    }
    std::string drive;
    std::string dir;
    _ui_chooser_split_location(c->location, &drive, &dir);
    std::string candidate;
    {
        Location parsed(_ui_chooser_new_location(text));
        if (parsed.p == nullptr) {
            return {};
        }
        std::string own_drive;
        _ui_chooser_drive_part(parsed.p, &own_drive);
        if (!own_drive.empty()) {
            std::string rest;
            _ui_chooser_dir_part(parsed.p, &rest);
            candidate = own_drive + rest;
        } else {
            // Reading text[0] needs a text that is not empty; an empty one has already failed to
            // parse above.
            candidate = drive + (text[0] == PFA_SEP_MB ? text : dir + text);
        }
    }
    Location checked(_ui_chooser_new_location(candidate));
    // The joined path is parsed once more, because its kind of location is known only when drive
    // and directory are together.
    if (checked.p == nullptr ||
        (!pfa_has_location_type(checked.p, PFA_LOC_STD_FS) && !pfa_has_location_type(checked.p, PFA_LOC_UNC))) {
        return {};
    }
    return candidate;
}

// Keeps the closing separator: "t:/a/b/" gives "t:/a/". The root is its own parent, and a text
// without a separator comes back as it is.
std::string ParentOf(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == PFA_SEP_MB) {
        trimmed.pop_back();
    }
    const size_t cut = trimmed.rfind(PFA_SEP_MB);
    return cut == std::string::npos ? trimmed : trimmed.substr(0, cut + 1);
}

void Accept(Context* c, const std::string& candidate) {
    Location chosen(_ui_chooser_new_location(candidate));
    // The file layer's full name of the candidate is preferred; the candidate text stands in when
    // it cannot be parsed.
    c->result = chosen.p != nullptr ? NameOf(chosen.p) : candidate;
    c->chosen = true;
    // The exit value carries no meaning here, since the Run functions look at `chosen`.
    ui_exit_device(c->device, 0);
}

int AcceptDirectory(void* data, void*) {
    auto* c = static_cast<Context*>(data);
    const std::u16string typed = ReadValue(c->device, "name");
    // An empty field is ignored and the dialog stays open.
    if (typed.empty()) {
        return 0;
    }
    const std::string candidate = Resolve(c, typed);
    if (candidate.empty()) {
        Message(c, kErrorBox, 18104338, u"%ws\nDirectory not found.\nPlease verify the correct path was given", typed,
                kOk, kOk);
        return 0;
    }
    Location found(_ui_chooser_new_location(candidate));
    if (IsFolder(found.p)) {
        // The location must be the chosen folder when the dialog ends, because Finish makes it the
        // process's current directory.
        MoveTo(c, candidate);
        Refresh(c);
        Accept(c, candidate);
        return 0;
    }
    // For anything but a folder, the dialog first shows the parent, so that the user sees where
    // the name was looked for before a message appears.
    MoveTo(c, ParentOf(candidate));
    Refresh(c);
    // Without either flag a missing directory is refused without a message and the dialog stays
    // open, unlike AcceptFile, which starts from true.
    bool accepted = false;
    if (Exists(found.p)) {
        Message(c, kErrorBox, 18104340, u"%ws is not a directory", typed, kOk, kOk);
    } else if ((c->flags & kMustExist) != 0) {
        Message(c, kErrorBox, 18104338, u"%ws\nDirectory not found.\nPlease verify the correct path was given", typed,
                kOk, kOk);
    } else if ((c->flags & kOfferCreate) != 0) {
        accepted = Message(c, kWarningBox, 18104339,
                           u"Cannot find the directory %ws.\nDo you want to create a new directory ?", typed,
                           kYes | kNo, kYes) == kYes;
    }
    if (accepted) {
        // The new directory is not made here; its name goes back to the caller. The location
        // remains the parent folder.
        Accept(c, candidate);
    }
    return 0;
}

// The first type whose pattern list matches the name becomes the filter.
void SelectTypeOf(Context* c, const std::string& name) {
    // Stays in force when no type matches; the selection in the type menu is then left as it was.
    c->filter = "*";
    for (const std::string& list : ui_builtin::names_of(c->device, "types", a::kNames)) {
        std::vector<std::string> patterns;
        // For "x.h" a type with the list "*.c,*.h" matches through its second word, and the whole
        // list becomes the filter.
        if (_ui_chooser_split_patterns(list.c_str(), &patterns) == 0 &&
            _ui_wildcard_match_any(name.c_str(), patterns, 0) == 1) {
            Select(c->device, "types", list);
            c->filter = list;
            return;
        }
    }
}

// A typed folder is opened, a pattern becomes the filter, and a name found through the search list
// is put forward for confirmation. What remains is checked against the flags and ends the dialog
// if it passes.
int AcceptFile(void* data, void*) {
    auto* c = static_cast<Context*>(data);
    const std::u16string typed = ReadValue(c->device, "name");
    if (typed.empty()) {
        return 0;
    }
    const std::string candidate = Resolve(c, typed);
    if (candidate.empty()) {
        Message(c, kErrorBox, 18104335, u"%ws\nFile not found.\nPlease verify the correct file name was given", typed,
                kOk, kOk);
        return 0;
    }
    Location found(_ui_chooser_new_location(candidate));
    if (IsFolder(found.p)) {
        // The dialog stays open: a folder is no answer for the file chooser.
        MoveTo(c, candidate);
        Refresh(c);
        return 0;
    }
    MoveTo(c, ParentOf(candidate));
    const std::string name = _ui_chooser_last_component(candidate);
    if (name.find_first_of("*?") != std::string::npos) {
        std::vector<std::string> patterns;
        if (_ui_chooser_split_patterns(name.c_str(), &patterns) != 0) {
            return 0;
        }
        std::string joined;
        for (const std::string& p : patterns) {
            // Words are joined again with commas, so "*.c *.h" is kept and shown as "*.c,*.h".
            joined += (joined.empty() ? "" : ",") + p;
        }
        c->filter = joined;
        Refresh(c);
        // Comes after Refresh, which may itself write a selected file's name into the field.
        PutName(c, Wide(c->filter));
        return 0;
    }
    const bool exists = Exists(found.p);
    // Only the last component is looked up in the search list, and only when the name does not
    // exist where it was typed.
    if (!exists && !c->search_list.empty()) {
        char16_t path[PFA_NAME_SIZE] = {};
        if (ozm_perform_search_no_ver(Wide(name).c_str(), nullptr, c->search_list.c_str(), 0, path, 0) == 1) {
            const std::string found_path = Narrow(path);
            MoveTo(c, ParentOf(found_path));
            // Set before the refresh, so that the file list is filled with a filter that lets the
            // found file appear.
            SelectTypeOf(c, _ui_chooser_last_component(found_path));
            Refresh(c);
            // The found file is shown and not yet accepted; the user confirms it with another OK,
            // and the name then resolves against the new folder.
            PutName(c, Wide(_ui_chooser_last_component(found_path)));
            return 0;
        }
    }
    Refresh(c);
    // With no flag set, any name that resolves is accepted, existing or not.
    bool accepted = true;
    if ((c->flags & kMustExist) != 0 && !exists) {
        Message(c, kErrorBox, 18104335, u"%ws\nFile not found.\nPlease verify the correct file name was given", typed,
                kOk, kOk);
        accepted = false;
    } else if ((c->flags & kOfferCreate) != 0 && !exists) {
        accepted = Message(c, kWarningBox, 18104336, u"Cannot find the file %ws.\nDo you want to create a new file ?",
                           typed, kYes | kNo, kYes) == kYes;
    } else if ((c->flags & kAskReplace) != 0 && exists) {
        accepted = Message(c, kWarningBox, 18104337, u"%ws already exists.\nDo you want to replace it ?", typed,
                           kYes | kNo, kNo) == kYes;
    }
    if (accepted) {
        Accept(c, candidate);
    }
    return 0;
}

int OpenFolder(void* data, void*) {
    auto* c = static_cast<Context*>(data);
    const std::vector<std::string> selected = ui_builtin::names_of(c->device, "dirs", a::k_SelectedNames);
    // Acts on exactly one selected folder, whose item name is its full path. A path that does not
    // parse leaves the dialog as it is.
    if (selected.size() != 1 || !MoveTo(c, selected[0])) {
        return 0;
    }
    if (c->files) {
        // Set before the refill, so the new folder's files start under single selection again, as
        // at the start of a run.
        ui_modify(c->device, "files", a::kSelectionPolicy, kSingleSelect, 0);
    }
    Refresh(c);
    return 0;
}

int ChangeDrive(void* data, void*) {
    auto* c = static_cast<Context*>(data);
    const std::vector<std::string> selected = ui_builtin::names_of(c->device, "drives", a::k_SelectedNames);
    // The check for an empty name also guards the look at the last character below.
    if (selected.size() != 1 || selected[0].empty()) {
        return 0;
    }
    const std::string& drive = selected[0];
    // A lettered drive opens at its own current folder, a share at its root.
    if (MoveTo(c, drive.back() == ':' ? drive + "." + PFA_SEP_MB : drive + PFA_SEP_MB)) {
        Refresh(c);
    }
    return 0;
}

int ChangeType(void* data, void*) {
    auto* c = static_cast<Context*>(data);
    const std::vector<std::string> selected = ui_builtin::names_of(c->device, "types", a::k_SelectedNames);
    // Over-long lists are turned away here, which keeps the split in FillFiles from failing on its
    // length.
    if (selected.size() != 1 || selected[0].size() > size_t(kMaxChooserText)) {
        return 0;
    }
    c->filter = selected[0];
    std::string drive;
    std::string dir;
    _ui_chooser_split_location(c->location, &drive, &dir);
    // The folder has not changed, so the file list alone is filled again.
    FillFiles(c, drive, dir);
    PutName(c, Wide(c->filter));
    return 0;
}

int CopySelection(void* device, void*) {
    // The data is the device's name and not the run's context, which is why this action can be set
    // once and stay valid across runs.
    const char* d = static_cast<const char*>(device);
    const std::vector<std::string> selected = ui_builtin::names_of(d, "files", a::k_SelectedNames);
    if (selected.size() != 1) {
        return 0;
    }
    int policy = 0;
    ui_inquire(d, "files", a::kSelectionPolicy, &policy, 0);
    // True for the first selection after a run starts or a folder is opened; later ones go
    // straight to the name field.
    if (policy == kSingleSelect) {
        char* in_view = nullptr;
        ui_inquire(d, "files", a::kItemVisible, &in_view, 0);
        // Copied so that the toolkit's text can be given back before the list is changed.
        const std::string top = in_view != nullptr ? in_view : "";
        if (in_view != nullptr) {
            ui_free(a::kItemVisible, &in_view, 0);
        }
        // Redrawing is off while the policy, the selection and the view change, so the steps in
        // between do not show. It has to be switched on again on the way out.
        ui_modify(d, "files", a::k_Redraw, 0, 0);
        ui_modify(d, "files", a::kSelectionPolicy, kBrowseSelect, 0);
        // The selection is made again under the new policy.
        Select(d, "files", selected[0]);
        // The list keeps the part of it that was in view.
        const std::vector<std::string> names = ui_builtin::names_of(d, "files", a::kNames);
        if (!names.empty() && !top.empty()) {
            // The view is moved to the last item before the remembered one is asked for, so it is
            // approached from the end of the list.
            ui_modify(d, "files", a::kItemVisible, names.back().c_str(), 0);
            ui_modify(d, "files", a::kItemVisible, top.c_str(), 0);
        }
        ui_modify(d, "files", a::k_Redraw, 1, 0);
    }
    ui_modify(d, "name", a::kValue, Wide(selected[0]).c_str(), 0);
    return 0;
}

// The process's current directory, or the root when there is none, split into drive and folder; an
// initial path joined to it as the entries say.
void StartAt(Context* c, const char* initial) {
    pfa* current = pfa_get_current_dir();
    if (current == nullptr || pfa_copy(current, c->location) != 0) {
        _ui_chooser_set_location(c->location, "", std::string(1, PFA_SEP_MB));
    }
    std::string drive;
    std::string dir;
    _ui_chooser_split_location(c->location, &drive, &dir);
    // Without a usable initial path the run starts in the current directory.
    if (initial == nullptr || initial[0] == 0 || std::strlen(initial) > size_t(kMaxChooserText)) {
        return;
    }
    std::string path(initial);
    std::replace(path.begin(), path.end(), '\\', PFA_SEP_MB);
    Location parsed(_ui_chooser_new_location(path));
    std::string own_drive;
    if (parsed.p != nullptr) {
        _ui_chooser_drive_part(parsed.p, &own_drive);
    }
    if (!own_drive.empty()) {
        std::string rest;
        _ui_chooser_dir_part(parsed.p, &rest);
        // The location has to end up as a folder: a path to a file, or to nothing, is replaced by
        // its parent. "t:/src/a.c" starts the run in "t:/src/".
        MoveTo(c, own_drive + (pfa_is_dir(parsed.p) ? rest : ParentOf(rest)));
    } else {
        // With "/src/" current, "sub/a.c" becomes "/src/sub/a.c", and a rooted path stays on the
        // current drive.
        const std::string joined = path[0] == PFA_SEP_MB ? path : dir + path;
        Location whole(_ui_chooser_new_location(drive + joined));
        // Should the folder not parse, MoveTo changes nothing and the run starts in the current
        // directory.
        MoveTo(c, drive + (whole.p != nullptr && pfa_is_dir(whole.p) ? joined : ParentOf(joined)));
    }
}

// Tries the path as it was given and then its last component below the folder shown. StartAt has
// moved the location to the path's folder by then, so "sub/a.c" is found as "/src/sub/a.c".
bool InitialExists(Context* c, const char* initial) {
    if (initial == nullptr || initial[0] == 0) {
        return false;
    }
    std::string drive;
    std::string dir;
    _ui_chooser_split_location(c->location, &drive, &dir);
    std::string path(initial);
    std::replace(path.begin(), path.end(), '\\', PFA_SEP_MB);
    Location as_given(_ui_chooser_new_location(path));
    if (as_given.p != nullptr && Exists(as_given.p)) {
        return true;
    }
    Location below(_ui_chooser_new_location(drive + dir + _ui_chooser_last_component(path)));
    return below.p != nullptr && Exists(below.p);
}

// After a choice: the chosen folder becomes the process's current directory unless flag 8 says not,
// when it lies in the local file system.
void Finish(Context* c) {
    // A cancelled run leaves the current directory alone. For a chosen file the location is the
    // folder that holds it.
    if (c->chosen && (c->flags & kKeepCurrentDir) == 0 && pfa_has_location_type(c->location, PFA_LOC_STD_FS)) {
        pfa_set_current_dir(c->location);
    }
    // Ends the context's hold on the location; Result afterwards needs nothing but the text.
    pfa_free_ozm_file(&c->location);
}

char* Result(const Context& c) {
    // Null stands for a cancelled run, and also for a failed allocation. Otherwise the text is a
    // malloc'ed copy, terminator included, that the caller owns.
    if (!c.chosen) {
        return nullptr;
    }
    char* out = static_cast<char*>(std::malloc(c.result.size() + 1));
    if (out != nullptr) {
        std::memcpy(out, c.result.c_str(), c.result.size() + 1);
    }
    return out;
}

void FillDrives(const char* device) {
    std::vector<ui_chooser_drive> drives;
    _ui_chooser_list_drives(&drives);
    std::vector<std::string> names;
    std::vector<std::string> images;
    std::vector<std::u16string> labels;
    for (const ui_chooser_drive& d : drives) {
        names.push_back(d.name);
        images.push_back(d.image);
        labels.push_back(d.label);
    }
    const std::vector<const char*> i = Pointers(images);
    // Names, labels and images match by position, so the images are set on the items just made.
    SetItems(device, "drives", names, labels);
    ui_modify(device, "drives", a::kItemImage, int(i.size()), i.data(), 0);
}

char* RunDirChooser(const char16_t* title, const char* initial, int flags) {
    Context c;
    c.device = kDirDevice;
    c.flags = flags;
    if (pfa_alloc_ozm_file(&c.location) != 0) {
        return nullptr;
    }
    // Done before the dialog is made, so an early exit has just the location to free.
    StartAt(&c, initial);
    if (!ui_builtin::make_dialog_once(kDirDevice, "ui_dir_select_dialog", kDirResource)) {
        pfa_free_ozm_file(&c.location);
        return nullptr;
    }
    void* name = const_cast<char*>(kDirDevice);
    ui_set_action(kDirDevice, kDirDevice, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, name,
                  reinterpret_cast<void*>(intptr_t(-1)));
    ui_set_action(kDirDevice, "cancel", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, name,
                  reinterpret_cast<void*>(intptr_t(-1)));
    // Set anew on each run, because the context of the previous run is gone.
    ui_set_action(kDirDevice, "ok", UI_ACTIVATE_ACTION, AcceptDirectory, &c, nullptr);
    ui_set_action(kDirDevice, "name", UI_ACTIVATE_ACTION, AcceptDirectory, &c, nullptr);
    ui_set_action(kDirDevice, "dirs", UI_ACTIVATE_ACTION, OpenFolder, &c, nullptr);
    ui_set_action(kDirDevice, "drives", UI_SELECT_ACTION, ChangeDrive, &c, nullptr);
    ui_modify(kDirDevice, kDirDevice, a::kLabel, ui_builtin::title_or_default(title, 18104341, u"Choose Directory"), 0);
    // Brings the page with the drive menu to the front.
    ui_modify(kDirDevice, "drives_tab", a::k_SelectedName, "drives_layout", 0);
    for (const char* list : {"drives", "dirs"}) {
        // Tells the lists which characters enclose a symbol name in a label, as in "<closed> src".
        ui_modify(kDirDevice, list, a::k_TokenStart, '<', a::k_TokenEnd, '>', 0);
    }
    // Filled before it is managed, so that its lists count in its size.
    FillDrives(kDirDevice);
    Refresh(&c);
    ui_builtin::manage_dialog(kDirDevice);
    // Replaces the folder path that Refresh put into the field. With kMustExist, an initial path
    // that does not exist is not offered.
    if (initial != nullptr && initial[0] != 0 && ((flags & kMustExist) == 0 || InitialExists(&c, initial))) {
        ui_modify(kDirDevice, "name", a::kValue, Wide(initial).c_str(), 0);
    }
    ui_modify(kDirDevice, kDirDevice, a::kFocus, "name", 0);
    ui_do_operation(kDirDevice, "name", kSetSelectionOp);
    // The actions run during this call and record the outcome in the context, which is read once
    // it returns.
    ui_activate_device(kDirDevice);
    ui_unmanage_device(kDirDevice);
    Finish(&c);
    return Result(c);
}

// Actions that do not depend on a run's context are set once; those that take the context are set
// on each run.
bool file_actions_set = false;

char* RunFileChooser(const char16_t* title, int type_count, const char** patterns, const char16_t** labels,
                     const char* filter, const char* file_name, const char* search_list, int flags) {
    Context c;
    c.device = kFileDevice;
    c.files = true;
    c.flags = flags;
    c.search_list = search_list != nullptr ? search_list : "";
    // Tested before the location is allocated, so there is nothing to free on this way out.
    if (filter != nullptr && std::strlen(filter) > size_t(kMaxChooserText)) {
        return nullptr;
    }
    if (pfa_alloc_ozm_file(&c.location) != 0) {
        return nullptr;
    }
    StartAt(&c, file_name);
    if (!ui_builtin::make_dialog_once(kFileDevice, "ui_file_select_dialog", kFileResource)) {
        pfa_free_ozm_file(&c.location);
        return nullptr;
    }
    void* name = const_cast<char*>(kFileDevice);
    if (!file_actions_set) {
        file_actions_set = true;
        ui_set_action(kFileDevice, kFileDevice, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, name,
                      reinterpret_cast<void*>(intptr_t(-1)));
        ui_set_action(kFileDevice, "cancel", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, name,
                      reinterpret_cast<void*>(intptr_t(-1)));
        ui_set_action(kFileDevice, "files", UI_SELECT_ACTION, CopySelection, name, nullptr);
        for (const char* focused : {"ok", "cancel", "name", "files", "types", "dirs", "drives"}) {
            // Each of the seven components reports when it gets the focus, with the device's name
            // as data.
            ui_set_action(kFileDevice, focused, UI_FOCUSIN_ACTION, ui_builtin::default_follows_focus_action, name,
                          nullptr);
        }
        ui_modify(kFileDevice, "drives_layout", a::kVisible, 1, 0);
        for (const char* list : {"drives", "dirs"}) {
            ui_modify(kFileDevice, list, a::k_TokenStart, '<', a::k_TokenEnd, '>', 0);
        }
    }
    for (const char* accepting : {"ok", "name", "files"}) {
        ui_set_action(kFileDevice, accepting, UI_ACTIVATE_ACTION, AcceptFile, &c, nullptr);
    }
    ui_set_action(kFileDevice, "dirs", UI_ACTIVATE_ACTION, OpenFolder, &c, nullptr);
    ui_set_action(kFileDevice, "types", UI_SELECT_ACTION, ChangeType, &c, nullptr);
    ui_set_action(kFileDevice, "drives", UI_SELECT_ACTION, ChangeDrive, &c, nullptr);
    ui_modify(kFileDevice, kFileDevice, a::kLabel, ui_builtin::title_or_default(title, 18104330, u"Open File"), 0);
    ui_modify(kFileDevice, "dir", a::kLabel, u"cwd", 0);
    // Each run starts with single selection; the first selection switches it to browse.
    ui_modify(kFileDevice, "files", a::kSelectionPolicy, kSingleSelect, 0);
    c.filter = filter != nullptr ? filter : "";
    // The types, the one whose pattern list is the initial filter selected, else the first.
    FillDrives(kFileDevice);
    std::vector<std::string> type_names;
    std::vector<std::u16string> type_labels;
    for (int i = 0; i < type_count && patterns != nullptr; ++i) {
        // Unusable patterns are skipped together with their label, so names and labels stay in
        // step.
        if (patterns[i] == nullptr || std::strlen(patterns[i]) > size_t(kMaxChooserText)) {
            continue;
        }
        type_names.emplace_back(patterns[i]);
        // A type without a label is shown by its pattern list.
        type_labels.emplace_back(labels != nullptr && labels[i] != nullptr ? labels[i] : Wide(patterns[i]));
    }
    SetItems(kFileDevice, "types", type_names, type_labels);
    if (!type_names.empty()) {
        // The filter must equal a type's list as text: "*.c,*.h" does not select "*.c *.h", and
        // the first type's list then replaces it. Without types the filter stays as the caller
        // gave it.
        const auto chosen = std::find(type_names.begin(), type_names.end(), c.filter);
        c.filter = chosen != type_names.end() ? *chosen : type_names.front();
        Select(kFileDevice, "types", c.filter);
    }
    // Needs the final filter, as it fills the file list through it.
    Refresh(&c);
    // Filled before it is managed, so that its lists count in its size.
    ui_builtin::manage_dialog(kFileDevice);
    if (!type_names.empty()) {
        PutName(&c, Wide(c.filter));
    }
    // The file name goes in after the filter and so replaces it in the field. A missing file is
    // not offered under kMustExist, and the filter stays visible.
    if (file_name != nullptr && file_name[0] != 0 && ((flags & kMustExist) == 0 || InitialExists(&c, file_name))) {
        // The last component is enough, since the folder is already in the location.
        ui_modify(kFileDevice, "name", a::kValue, Wide(_ui_chooser_last_component(file_name)).c_str(), 0);
    }
    ui_modify(kFileDevice, kFileDevice, a::kFocus, "name", 0);
    ui_do_operation(kFileDevice, "name", kSetSelectionOp);
    ui_activate_device(kFileDevice);
    ui_unmanage_device(kFileDevice);
    Finish(&c);
    return Result(c);
}

void FileChooserBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_file_select_dialog")) {
        return;
    }
    char* chosen = RunFileChooser(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<int>(task, 2),
                                  ui_task_arg<const char**>(task, 3), ui_task_arg<const char16_t**>(task, 4),
                                  ui_task_arg<const char*>(task, 5), ui_task_arg<const char*>(task, 6),
                                  ui_task_arg<const char*>(task, 7), ui_task_arg<int>(task, 8));
    // The result slot holds an integer, so the pointer passes through it and is cast back in the
    // entry.
    ui_api_result(task, reinterpret_cast<intptr_t>(chosen));
}

void DirChooserBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_dir_select_dialog")) {
        return;
    }
    char* chosen = RunDirChooser(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<const char*>(task, 2),
                                 ui_task_arg<int>(task, 3));
    ui_api_result(task, reinterpret_cast<intptr_t>(chosen));
}

constexpr const char* kViewerPrefix = "ui_file_dlg_";

int DestroyNamedDialog(void* name, void*) {
    // Takes ownership of the name that DestroyActingDialog allocated and frees it after its last
    // use.
    auto* owned = static_cast<std::string*>(name);
    ui_destroy_device(owned->c_str());
    delete owned;
    return 0;
}

// The dialog whose action is being processed is destroyed once that action has ended: the action's
// own processing still reads the dialog after the function returns.
int DestroyActingDialog(void*, void*) {
    intptr_t device = 0;
    // Without a valid acting device there is nothing to destroy, and no callback is queued.
    if (ui_global_inquire(kActionDevice, &device, 0) != 0 || device == 0 || db_key_is_valid(DBHandle(device)) == 0) {
        return 0;
    }
    // The name is copied to the heap because it must last until the callback runs, long after this
    // function has returned.
    _main_thread_add_callback(DestroyNamedDialog, new std::string(db_key_name(DBHandle(device))), nullptr);
    return 0;
}

// Answers -1 when the file cannot be read or the dialog cannot be made. Otherwise the dialog
// outlives the call and is destroyed through its close action.
int RunViewer(const char16_t* file_name, int rows, int columns, int fixed_font) {
    char* text = nullptr;
    int32_t size = 0;
    if (file_name == nullptr || pfa_read_whole_file_by_wname(file_name, "r", 0, &text, &size, nullptr) != 0 ||
        text == nullptr) {
        return -1;
    }
    // The copy ends at the first null character, and the length limit set below is taken from the
    // copy.
    const std::string content(text);
    freemem(text);
    int number = 1;
    std::string device;
    // Looks for the first free number, so several viewers can be open at once: with
    // "ui_file_dlg_1" in use, the next is "ui_file_dlg_2". A failed question also ends the search,
    // with the number reached.
    for (;; ++number) {
        device = kViewerPrefix + std::to_string(number);
        int exists = 0;
        if (ui_global_do_operation(kComponentExists, device.c_str(), device.c_str(), &exists) != 0 || exists == 0) {
            break;
        }
    }
    if (!ui_builtin::add_desktop_dialog(device.c_str())) {
        return -1;
    }
    ui_modify(device.c_str(), device.c_str(), a::kLabel, file_name, a::kDialogStyle, kModeless, 0);
    ui_set_action(device.c_str(), device.c_str(), UI_CLOSE_ACTION, DestroyActingDialog, nullptr, nullptr);
    if (ui_do_operation(device.c_str(), device.c_str(), kAddComponentOp, "textarea", "TextArea", a::k_GridRow, 0,
                        a::k_GridCol, 0, 0) != 0 ||
        ui_modify(device.c_str(), "textarea", a::kColumns, columns, a::kRows, rows, a::kMaxLen,
                  int(content.size()), a::kFontClass, fixed_font != 0 ? 5 : 0, a::kString, content.c_str(),
                  a::kEditable, 0, a::kDecorated, 0, 0) != 0) {
        ui_destroy_device(device.c_str());
        return -1;
    }
    ui_activate_device(device.c_str());
    return 0;
}

void ViewerBody(UiApiTask* task) {
    if (!ui_api_on_main_thread(task, "ui_file_display_dialog")) {
        return;
    }
    // Passes file name, rows, columns and font choice in the entry's order; rows come before
    // columns.
    ui_api_result(task, RunViewer(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<int>(task, 2),
                                  ui_task_arg<int>(task, 3), ui_task_arg<int>(task, 4)));
}

} // namespace

extern "C" {

char* ui_file_select_dialog(const char16_t* title, int type_count, const char** patterns, const char16_t** labels,
                            const char* filter, const char* file_name, const char* search_list, int flags) {
    // Handed over synchronously, since the caller needs the text at once. The pointer that comes
    // back is the one Result allocated, or null.
    return reinterpret_cast<char*>(ui_hand_over("ui_file_select_dialog", FileChooserBody, UI_TASK_SYNC, title,
                                                type_count, patterns, labels, filter, file_name, search_list, flags)
                                       .result);
}

char* ui_dir_select_dialog(const char16_t* title, const char* initial_path, int flags) {
    return reinterpret_cast<char*>(
        ui_hand_over("ui_dir_select_dialog", DirChooserBody, UI_TASK_SYNC, title, initial_path, flags).result);
}

int ui_file_display_dialog(const char16_t* file_name, int rows, int columns, int fixed_font) {
    // The result is a plain status, so it needs no cast, unlike the two choosers above.
    return ui_call("ui_file_display_dialog", ViewerBody, file_name, rows, columns, fixed_font);
}
}
