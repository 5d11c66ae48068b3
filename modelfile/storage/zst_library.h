// The interface of the host's storage client library as this client uses it:
// a connection manager makes connections, a connection holds sessions, a
// session opens transactions and finds stored items, whose chapters are read
// through their content and written through chapter writers; transactions
// nest and are committed or rolled back. The library is loaded at run time; its factory answers the
// connection manager. Objects are discarded with delete.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zst_lib {

// Property keys and values handed to a new transaction, sorted by key.
using PropertyMap = std::map<std::u16string, std::u16string>;

class Transaction {
public:
    virtual ~Transaction() = default;
    // Kind 1 reads, 0 writes; null when the library refuses.
    virtual Transaction* open_nested(int32_t kind, const PropertyMap& properties) = 0;
    virtual void set_properties(const std::vector<std::u16string>& properties) = 0;
    // 0 on success; `ids`, when given, receives the ids of what was carried out.
    virtual int32_t commit(std::vector<int32_t>* ids) = 0;
    virtual int32_t rollback(std::vector<int32_t>* ids) = 0;
    virtual std::u16string test(const std::u16string& argument) = 0;
};

// Where a chapter's bytes lie: a file, from an offset, of a length. For a
// content in shared memory the library names the file through which the
// memory is reached (from its start), or leaves the name empty when it cannot.
struct Content {
    std::u16string path;
    int64_t offset = 0;
    int64_t length = 0;
    bool shared_memory = false;
};

class Chapter {
public:
    virtual ~Chapter() = default;
    virtual std::u16string name() const = 0;
    // False when the chapter has no content.
    virtual bool content(Content* out) = 0;
    // The values of the keys, in order (empty for a key it does not hold).
    virtual std::vector<std::u16string> properties(const std::vector<std::u16string>& keys) = 0;
    virtual PropertyMap all_properties() = 0;
};

class ChapterWriter {
public:
    virtual ~ChapterWriter() = default;
    // 0 when the bytes were taken.
    virtual int32_t write(const void* data, int64_t length) = 0;
    virtual void set_toc_properties(const std::u16string& text) = 0;
    // 0 when the chapter was stored.
    virtual int32_t close() = 0;
};

// A stored item: its chapters by group, each group with its properties.
class Item {
public:
    virtual ~Item() = default;
    virtual std::u16string path() const = 0;
    virtual int32_t add_chapter_group(Transaction* transaction, const std::u16string& group,
                                      const PropertyMap& properties) = 0;
    virtual std::vector<std::u16string> list_chapters(Transaction* transaction,
                                                      const std::u16string* group) = 0;
    // The chapters found of the names, in the names' order.
    virtual std::vector<Chapter*> named_chapters(Transaction* transaction, const std::u16string& group,
                                                 const std::vector<std::u16string>& names) = 0;
    virtual ChapterWriter* create_writer(Transaction* transaction, const std::u16string& group,
                                         const std::u16string& name, int32_t kind) = 0;
    // Writes a chapter (of this or another item) into the group, its
    // properties with it when `with_properties` is set; true when the
    // library answers a result, which goes to `result`.
    virtual bool write_chapter(Transaction* transaction, const std::u16string& group, Chapter* chapter,
                               bool with_properties, int32_t* result) = 0;
    // The item's content mark ("Truncated", "DOSsed", ...); empty for none.
    virtual std::u16string content_flag() const = 0;
};

class Session {
public:
    virtual ~Session() = default;
    virtual std::u16string id() const = 0;
    virtual Transaction* create_transaction(int32_t kind, const PropertyMap& properties) = 0;
    // The stored item of each path (null where there is none); a writing
    // transaction makes the items it does not find.
    virtual std::vector<Item*> items(Transaction* transaction, const std::vector<std::u16string>& paths) = 0;
    // Names with their subscription values; the answer is discarded by the client.
    virtual int32_t subscribe(const std::map<std::u16string, int32_t>& names) = 0;
    virtual int32_t unsubscribe(const std::vector<std::u16string>& names) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual Session* open_session(const std::u16string& name) = 0;
    virtual void close_session(const std::u16string& id) = 0;
};

class ConnectionManager {
public:
    virtual ~ConnectionManager() = default;
    virtual Connection* connect(const std::u16string& application, const std::string& identity) = 0;
};

// The chapter property that holds a chapter's table-of-contents text.
inline constexpr char16_t kTocPropertiesKey[] = u"TocProperties";

// The one factory the client calls, with 0: the connection manager.
inline constexpr const char kFactoryName[] = "MorvelFactoryCreate";
using Factory = void* (*)(int32_t);

} // namespace zst_lib
