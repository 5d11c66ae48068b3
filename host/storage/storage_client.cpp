// Stand-in for the host's storage client library: a connection manager, its
// connections and sessions, and transactions that nest and are committed or
// rolled back. The service is a folder (STORAGE_STANDIN_DIR): every
// transaction event is appended to its "storage.log" as one line
// ("begin <id> <r|w> <parent id>", "commit <id>", "rollback <id>",
// "properties <id> <key>\t<value>..."), so tests can see the order of events.
// Chapters, items and subscriptions of the real service are not modelled.
#include "modelfile/storage/zst_library.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex log_lock;
std::atomic<int32_t> next_id{1};

std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += unit < 0x80 ? char(unit) : '?';
    }
    return out;
}

void log_line(const std::string& line) {
    const char* folder = std::getenv("STORAGE_STANDIN_DIR");
    if (folder == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(log_lock);
    std::ofstream(std::string(folder) + "/storage.log", std::ios::app) << line << "\n";
}

class StandInTransaction final : public zst_lib::Transaction {
public:
    StandInTransaction(int32_t kind, int32_t parent, const zst_lib::PropertyMap& properties)
        : id_(next_id++) {
        std::string line =
            "begin " + std::to_string(id_) + (kind == 1 ? " r " : " w ") + std::to_string(parent);
        for (const auto& [key, value] : properties) {
            line += "\t" + narrow(key) + "=" + narrow(value);
        }
        log_line(line);
    }

    zst_lib::Transaction* open_nested(int32_t kind, const zst_lib::PropertyMap& properties) override {
        return done_ ? nullptr : new StandInTransaction(kind, id_, properties);
    }
    void set_properties(const std::vector<std::u16string>& properties) override {
        std::string line = "properties " + std::to_string(id_);
        for (const std::u16string& text : properties) {
            line += "\t" + narrow(text);
        }
        log_line(line);
    }
    int32_t commit(std::vector<int32_t>* ids) override { return finish("commit ", ids); }
    int32_t rollback(std::vector<int32_t>* ids) override { return finish("rollback ", ids); }
    std::u16string test(const std::u16string& argument) override { return u"standin:" + argument; }

private:
    int32_t finish(const char* what, std::vector<int32_t>* ids) {
        if (done_) {
            return 1;
        }
        done_ = true;
        log_line(what + std::to_string(id_));
        if (ids != nullptr) {
            ids->push_back(id_);
        }
        return 0;
    }

    int32_t id_;
    bool done_ = false;
};

class StandInSession final : public zst_lib::Session {
public:
    explicit StandInSession(std::u16string name) : name_(std::move(name)) {}
    std::u16string id() const override { return name_; }
    zst_lib::Transaction* create_transaction(int32_t kind, const zst_lib::PropertyMap& properties) override {
        return new StandInTransaction(kind, 0, properties);
    }

private:
    std::u16string name_;
};

class StandInConnection final : public zst_lib::Connection {
public:
    zst_lib::Session* open_session(const std::u16string& name) override {
        log_line("session " + narrow(name));
        return new StandInSession(name);
    }
    void close_session(const std::u16string& id) override { log_line("close " + narrow(id)); }
};

class StandInManager final : public zst_lib::ConnectionManager {
public:
    zst_lib::Connection* connect(const std::u16string& application, const std::string& identity) override {
        log_line("connect " + narrow(application) + " " + identity);
        return new StandInConnection;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* MorvelFactoryCreate(int32_t) {
    static StandInManager manager;
    return &manager;
}
