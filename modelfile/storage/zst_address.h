// Storage addresses by which files are named to the storage service: a base
// record and four texts (name, second text, scheme, location), the scheme
// chosen from the file's name.
#pragma once

#include <string>
#include <vector>

struct pfa;

namespace zStorage {

class base_record {
public:
    base_record() = default;
    base_record(std::u16string first, std::u16string second)
        : first_(std::move(first)), second_(std::move(second)) {}
    virtual ~base_record() = default;
    virtual const std::u16string& first_text() const { return first_; }
    virtual const std::u16string& second_text() const { return second_; }

private:
    std::u16string first_;
    std::u16string second_;
};

class piaddress {
public:
    piaddress(const base_record& base, std::u16string name, std::u16string second, std::u16string scheme,
              std::u16string location)
        : base_(base), name_(std::move(name)), second_(std::move(second)), scheme_(std::move(scheme)),
          location_(std::move(location)) {}
    virtual ~piaddress() = default;
    virtual const base_record& base() const { return base_; }
    virtual const std::u16string& name() const { return name_; }
    virtual const std::u16string& second_text() const { return second_; }
    virtual const std::u16string& scheme() const { return scheme_; }
    virtual const std::u16string& location() const { return location_; }

private:
    base_record base_;
    std::u16string name_;
    std::u16string second_;
    std::u16string scheme_;
    std::u16string location_;
};

piaddress* create_piaddress(const base_record& base, const std::u16string& name, const std::u16string& second,
                            const std::u16string& scheme, const std::u16string& location);

} // namespace zStorage

// The scheme of a file name: "http", "ftp", "mailto", "bnfs" by its start, else "file".
std::u16string zst_scheme_of(const std::u16string& name);
// The name without the storage service's "storageservice:" prefix.
std::u16string zst_unprefixed_name(std::u16string name);
// The address of a file: empty base, the file's name (without "storageservice:"),
// empty second text, its scheme and an empty location; null for an invalid file.
zStorage::piaddress* zst_piaddress_from_pfa(pfa* file, std::u16string* text);
std::vector<zStorage::piaddress*> zst_piaddresses_from_pfas(const std::vector<pfa*>& files,
                                                            std::vector<std::u16string>* texts);
