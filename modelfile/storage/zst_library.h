// The interface of the host's storage client library as this client uses it:
// a connection manager makes connections, a connection holds sessions, a
// session opens transactions, and transactions nest and are committed or
// rolled back. The library is loaded at run time; its factory answers the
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

class Session {
public:
    virtual ~Session() = default;
    virtual std::u16string id() const = 0;
    virtual Transaction* create_transaction(int32_t kind, const PropertyMap& properties) = 0;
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

// The one factory the client calls, with 0: the connection manager.
inline constexpr const char kFactoryName[] = "MorvelFactoryCreate";
using Factory = void* (*)(int32_t);

} // namespace zst_lib
