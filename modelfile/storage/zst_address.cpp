/*
 * Builds the addresses that name files to the storage service. zst_piaddress_from_pfa reads a
 * file's full name, picks a scheme from how it begins, lets a data-management location replace
 * that scheme, and stores the name without its service prefix. The vector form does this for each
 * file in turn. Addresses are made with new, so the caller deletes them.
 */
#include "modelfile/storage/zst_address.h"

#include "modelfile/storage/zst_session.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

namespace {

constexpr char16_t kStoragePrefix[] = u"storageservice:";

struct SchemeRule {
    const char16_t* prefix;
    // One more than the prefix length, so a bare prefix is not enough: "http:" has 5 characters
    // and gets "file", "http:x" has 6 and gets "http".
    size_t shortest;
    const char16_t* scheme;
};

// In the order they are tried; a name shorter than `shortest` does not take the scheme.
constexpr SchemeRule kSchemes[] = {
    {u"http:", 6, u"http"},
    {u"ftp:", 5, u"ftp"},
    {u"mailto", 7, u"mailto"},
    {u"bnfs:", 6, u"bnfs"},
};

} // namespace

zStorage::piaddress* zStorage::create_piaddress(const base_record& base, const std::u16string& name,
                                                const std::u16string& second, const std::u16string& scheme,
                                                const std::u16string& location) {
    return new piaddress(base, name, second, scheme, location);
}

std::u16string zst_scheme_of(const std::u16string& name) {
    for (const SchemeRule& rule : kSchemes) {
        if (name.size() >= rule.shortest && name.rfind(rule.prefix, 0) == 0) {
            return rule.scheme;
        }
    }
    return u"file";
}

std::u16string zst_unprefixed_name(std::u16string name) {
    if (name.rfind(kStoragePrefix, 0) == 0) {
        name.erase(0, std::char_traits<char16_t>::length(kStoragePrefix));
    }
    return name;
}

zStorage::piaddress* zst_piaddress_from_pfa(pfa* file, std::u16string* text) {
    char16_t full[PFA_NAME_SIZE] = {};
    if (!pfa_is_valid(file) || pfa_get_full_name(file, full) != 0) {
        return nullptr;
    }
    // The special modes name each file by one absolute form, whatever way it was written.
    char16_t normal[PFA_NAME_SIZE] = {};
    const char16_t* written = full;
    if (zst_storage_mode_special() && pfa_absolute_wname(full, normal) == 0) {
        written = normal;
    }
    // Chosen before the service prefix is cut, so "storageservice:http:x" counts as "file".
    std::u16string scheme = zst_scheme_of(written);
    std::u16string location;
    // A file in a data-management location is addressed by the location's name.
    if (const int kind = pfa_dm_location_kind(file); kind != PFA_DM_NONE) {
        char16_t where[PFA_NAME_SIZE] = {};
        // Scheme and location change together; if the location has no name, both keep the values
        // they had.
        if (pfa_dm_location_name(file, where) == 0) {
            scheme = kind == PFA_DM_WORKSPACE ? u"hvws" : u"hvpub";
            location = where;
        }
    }
    const std::u16string name = zst_unprefixed_name(written);
    if (text != nullptr) {
        *text = name;
    }
    return zStorage::create_piaddress(zStorage::base_record(), name, u"", scheme, location);
}

std::vector<zStorage::piaddress*> zst_piaddresses_from_pfas(const std::vector<pfa*>& files,
                                                            std::vector<std::u16string>* texts) {
    std::vector<zStorage::piaddress*> addresses;
    for (pfa* file : files) {
        std::u16string text;
        // A file without an address still adds a null, and an empty text, so entry i belongs to
        // files[i].
        addresses.push_back(zst_piaddress_from_pfa(file, &text));
        if (texts != nullptr) {
            texts->push_back(text);
        }
    }
    return addresses;
}
