// Typed property maps: reference-counted stores of named, typed values in name
// order, with nested maps as values, a text form for every value, a tagged
// serialization saved to and loaded from files, and query by example.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/object.h"

#include <cstdint>
#include <string>

// Type codes of the fields.
enum btkPropType : int32_t {
    BTK_PROP_BYTE = 0,
    BTK_PROP_SHORT = 2,
    BTK_PROP_INT = 14,
    BTK_PROP_LONG = 16,
    BTK_PROP_DOUBLE = 19,
    BTK_PROP_BOOL = 21,
    BTK_PROP_POINTER = 22,
    BTK_PROP_ULONG = 23,
    BTK_PROP_CHAR = 26,
    BTK_PROP_TEXT = 31,
    BTK_PROP_MAP = -2,
    BTK_PROP_UNKNOWN = -3,
};

class btkPropertyMap;

class btkProperties : public virtual btkObject {
public:
    // Copies and serialization skip a transient field.
    static constexpr uint32_t kTransient = 2;

    struct PropField {
        btkString name;
        int32_t type = BTK_PROP_UNKNOWN;
        uint32_t flags = 0;
        // The number (a boolean or character in the low byte), the pointer,
        // the owned text (type 31) or the nested map (type -2, one reference).
        union {
            int64_t number;
            double real;
            void* pointer;
            btkString* text;
            btkPropertyMap* map;
        } value{};

        bool IsTransient() const { return (flags & kTransient) != 0; }
        // For a text field: replaces the text.
        void SetText(const char* text);
    };

    class Iter {
    public:
        explicit Iter(const btkPropertyMap* map) : map_(map) {}
        // Moves to the next field in name order; false after the last.
        bool Next();
        const PropField* Field() const;

    private:
        const btkPropertyMap* map_;
        int32_t index_ = -1;
    };

    virtual btkPropertyMap* GetOrCreateSubMap(const char* name, int32_t* status) = 0;
    virtual btkPropertyMap* GetSubMap(const char* name, int32_t* status) = 0;
    virtual int32_t SetSubMapValue(const char* name, btkPropertyMap* map) = 0;
    virtual Iter* NewIterator() const = 0;
    virtual bool IsValidKey(const char* name) const = 0;
    virtual int32_t GetKeyType(const char* name, int32_t* type) = 0;
    virtual int32_t Count() const = 0;
    virtual int32_t DumpKey(const char* name, btkString* text) = 0;
    virtual int32_t SetFromText(const char* name, const char* text) = 0;
    virtual int32_t Serialize(std::string* out, char open, char close) const = 0;
    virtual int32_t Deserialize(const char* text, char open, char close) = 0;
    virtual void Clear() = 0;
    virtual PropField* FindOrCreate(const char* name, int32_t type, int32_t* status) = 0;
    virtual PropField* Find(const char* name, int32_t type, int32_t* status) = 0;
    virtual btkPropertyMap* CreateSubMap(const char* name, int32_t* status) = 0;
    virtual PropField* CreateField(const char* name, int32_t type, int32_t* status) = 0;
    virtual PropField* FindField(const char* name, int32_t* status) const = 0;
    virtual int32_t RemoveField(const char* name) = 0;
    virtual btkPropertyMap* Clone() const = 0;
    virtual int32_t DefaultType() const = 0;
    virtual int32_t SetSubMap(const char* name, btkPropertyMap* map) = 0;
    virtual btkPropertyMap* Select(btkPropertyMap* pattern, int32_t* status) = 0;
    virtual int32_t SaveToFile(const char* path) = 0;
    virtual int32_t LoadFromFile(const char* path) = 0;
};

class btkPropertyMap : public btkProperties {
public:
    // A field with the nested-map reference that GetSubMap follows.
    struct MapPropField : PropField {
        btkPropertyMap* nested = nullptr;
    };

    // The fields by name (the key is the field's own name text), in byte order of the names; a pair
    // removed from it deletes its field.
    using PropMap = btkMap<const char*, MapPropField*>;

    // The delimiters of the file form.
    static constexpr char kFileOpen = 5;
    static constexpr char kFileClose = 6;

    btkPropertyMap();
    btkPropertyMap(const btkPropertyMap&) = delete;
    btkPropertyMap& operator=(const btkPropertyMap&) = delete;
    ~btkPropertyMap() override;

    btkPropertyMap* GetOrCreateSubMap(const char* name, int32_t* status) override;
    btkPropertyMap* GetSubMap(const char* name, int32_t* status) override;
    int32_t SetSubMapValue(const char* name, btkPropertyMap* map) override;
    Iter* NewIterator() const override { return new Iter(this); }
    bool IsValidKey(const char*) const override { return true; }
    int32_t GetKeyType(const char* name, int32_t* type) override;
    int32_t Count() const override { return fields_.Count(); }
    int32_t DumpKey(const char* name, btkString* text) override;
    int32_t SetFromText(const char* name, const char* text) override;
    int32_t Serialize(std::string* out, char open, char close) const override;
    int32_t Deserialize(const char* text, char open, char close) override;
    void Clear() override;
    PropField* FindOrCreate(const char* name, int32_t type, int32_t* status) override;
    PropField* Find(const char* name, int32_t type, int32_t* status) override;
    btkPropertyMap* CreateSubMap(const char* name, int32_t* status) override;
    PropField* CreateField(const char* name, int32_t type, int32_t* status) override;
    PropField* FindField(const char* name, int32_t* status) const override;
    int32_t RemoveField(const char* name) override;
    btkPropertyMap* Clone() const override;
    int32_t DefaultType() const override { return BTK_PROP_TEXT; }
    int32_t SetSubMap(const char* name, btkPropertyMap* map) override;
    btkPropertyMap* Select(btkPropertyMap* pattern, int32_t* status) override;
    int32_t SaveToFile(const char* path) override;
    int32_t LoadFromFile(const char* path) override;

    // The field at `index` in name order.
    const MapPropField* FieldAt(int32_t index) const { return fields_.PairAt(index).value; }

private:
    // The index of `name`, or where it would go with `found` false.
    size_t Lookup(const char* name, bool* found) const;
    int32_t DeserializeElements(const std::string& text, char open, char close);

    PropMap fields_;
};

// True when every field of `pattern` matches `candidate`: nested maps
// recursively, other values as wildcard patterns over the candidate's text.
bool btk_props_match(btkPropertyMap* candidate, btkPropertyMap* pattern);
