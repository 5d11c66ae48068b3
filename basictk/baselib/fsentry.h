// File-system entries: a parsed, normalised path (drive, UNC, long and
// "file:" forms as well as this platform's own) with the operations on the
// file or folder it names, entries with cached attributes, and folder lists.
#pragma once

#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/object.h"

#include <cstdint>
#include <string>

// The folder a drive letter stands for, from the drive table PFA_DRIVES
// ("C=/,D=/mnt/data"; letters in either case); empty when the letter is not
// mapped. The one reader of the table: the file layer and the drive queries
// resolve their letters through it.
std::string btk_drive_root(char16_t letter);

// The parsed form of a path. The text uses "/" between components; "\" is
// accepted as a separator on input, so names written on Windows still work.
class btkPathRep {
public:
    enum Flags : uint32_t {
        kWildcard = 2,     // a component holds "*" or "?"
        kUnresolvedUp = 4, // a leading ".." could not be resolved
    };

    btkPathRep() { Clear(); }
    void Clear();
    // False (and an empty path) when the text cannot be parsed.
    bool Parse(const std::u16string& text);
    bool Parse(const std::string& text);

    const std::u16string& Wide() const { return text_; }
    const std::string& Narrow() const;
    bool Empty() const { return text_.empty(); }
    uint32_t Flags() const { return flags_; }
    int16_t Server() const { return server_; }
    int16_t ShareOrDrive() const { return share_; }
    int16_t Root() const { return root_; }
    int16_t FirstComponent() const { return first_; }
    int16_t LastComponent() const { return last_; }
    int16_t Length() const { return static_cast<int16_t>(text_.size()); }
    bool IsUnc() const { return server_ >= 0; }
    bool IsDrive() const { return server_ < 0 && share_ >= 0; }

    // The path the operating system is asked with: drive letters through the
    // drive table PFA_DRIVES ("C=/,D=/mnt/data"); false for an unmapped
    // letter and for UNC names, which this platform cannot reach.
    bool Native(std::string& out) const;

private:
    std::u16string text_;
    mutable std::string narrow_;
    mutable bool narrow_valid_ = false;
    int16_t server_, share_, root_, first_, last_;
    uint32_t flags_;
};

class btkFSEntryInfo;

class btkFSEntry : public btkObject {
public:
    btkFSEntry() = default;
    explicit btkFSEntry(const char* path) { SetPath(path); }
    explicit btkFSEntry(const std::string& path) { SetPath(path); }
    explicit btkFSEntry(const char16_t* path);
    btkFSEntry(const btkFSEntry& base, const char* name);
    btkFSEntry(const btkFSEntry& other) = default;
    btkFSEntry& operator=(const btkFSEntry& other) = default;
    btkFSEntry& operator=(const char* path) {
        SetPath(path);
        return *this;
    }
    ~btkFSEntry() override = default;

    virtual btkFSEntryInfo* AsInfo() { return nullptr; }
    virtual bool IsFile() const;
    virtual bool IsFileAgain() const { return btkFSEntry::IsFile(); }
    virtual bool IsLink() const { return false; }

    bool SetPath(const char* path);
    bool SetPath(const std::string& path) { return SetPath(path.c_str()); }
    // Joins with one separator.
    bool Append(const char* relative);
    // Joins without a separator (a suffix to the last name).
    bool Concat(const char* text);

    bool Exists() const;
    bool IsReadable() const { return Exists(); }
    bool IsWritable() const { return Query(2); }
    bool IsDirectory() const;
    bool IsAbsolute() const;
    bool IsEmptyOrDrive() const;
    bool MakeAbsolute();
    bool SetCurrentDir() const;
    bool SetHomeDir();
    bool SetAppDataDir(bool common);
    // A new, empty file made with exclusive creation; the path names it.
    bool SetTempFile(const char* prefix);
    bool SetTempFileIn(const btkFSEntry& directory, const char* prefix);
    btkFSEntry GetParent() const;
    std::string GetName() const;
    std::string GetExtension() const;
    std::string StripExtension() const;
    std::string GetExistingAncestor() const;
    bool MakeDir(bool recursive);
    // Removes the entry, a folder with everything below it. Symbolic links
    // are removed themselves, never followed.
    uint32_t RemoveTree();
    // Copies the file or folder tree; symbolic links are copied as links.
    // 0 or a status code.
    uint32_t CopyTo(const btkFSEntry& target) const;
    bool SetReadOnly(bool read_only);
    bool MatchesPattern(const char* pattern) const;
    // 2: writable, 1: executable, otherwise: exists.
    bool Query(uint32_t flags) const;

    const btkPathRep& Path() const { return path_; }
    const std::string& Text() const { return path_.Narrow(); }

protected:
    bool Native(std::string& out) const;
    // Records a failure in the status and gives false.
    bool Fail(uint32_t status) const;
    uint32_t SetStatusConst(uint32_t status) const {
        return const_cast<btkFSEntry*>(this)->SetStatus(status);
    }

private:
    btkPathRep path_;
};

class btkFSEntryInfo : public btkFSEntry {
public:
    using btkFSEntry::btkFSEntry;
    explicit btkFSEntryInfo(const btkFSEntry& entry) : btkFSEntry(entry) {}

    btkFSEntryInfo* AsInfo() override { return this; }
    bool IsFile() const override { return valid_ ? regular_ : btkFSEntry::IsFile(); }
    bool IsLink() const override { return valid_ && link_; }
    virtual bool IsDirectoryCached() const {
        return valid_ ? !regular_ && !link_ : btkFSEntry::IsDirectory();
    }

    // Fills the attributes without following a link.
    bool Refresh();
    bool Valid() const { return valid_; }
    int64_t ModificationTime() const { return mtime_; }
    int64_t Size() const { return size_; }

private:
    int64_t mtime_ = 0;
    int64_t size_ = 0;
    bool regular_ = false;
    bool link_ = false;
    bool valid_ = false;
};

// The entries of one folder, optionally only those matching a pattern.
class btkFSList : public btkObject {
public:
    explicit btkFSList(const btkFSEntry& directory, const char* pattern = nullptr);
    ~btkFSList() override;
    btkFSList(const btkFSList&) = delete;
    btkFSList& operator=(const btkFSList&) = delete;

    int32_t Count() const { return entries_.Count(); }
    btkFSEntryInfo* operator[](int32_t index) const { return entries_[index]; }

private:
    btkXArray<btkFSEntryInfo*> entries_;
};

// Narrow path texts of the sandbox controller. Both "/" and "\" separate;
// the output uses "/"; a byte that does not decode is written as "?".

// 2 for two leading separators, 1 for one, 3 for a letter, ":" and a
// separator, else 0.
int path_root_kind(const char* text);
// The root of `base`, then the components of `base` and of `more` (may be
// null) with one separator between; "." is dropped and ".." removes the
// component before it. Gives the length, or -1 when a ".." has nothing to
// remove; `last` gets where the last component starts (-1: only the root).
int32_t path_join_narrow(const char* base, const char* more, std::string& out, int32_t* last);
// Every separator written as "/" (runs are kept), a trailing one dropped when
// the text is longer than its root. `last`: where the last component starts,
// 0 without a separator, -1 when the text is no longer than its root.
int32_t path_normalise_slashes(const char* path, std::string& out, int32_t* last);
