// Stand-in for the host's storage client library: a connection manager, its
// connections and sessions, transactions that nest and are committed or
// rolled back, stored items with chapters in groups, chapter writers and
// subscriptions. The service is a folder (STORAGE_STANDIN_DIR): every event
// is appended to its "storage.log" as one line, so tests can see the order of
// events. An item is the folder items/<path with "/" as "_">, a group a
// folder in it, a chapter the files <name>.data and <name>.props (one
// "key<TAB>value" line a property); the item's content mark is the first line
// of its ".content" file. Written and copied chapters become visible when the
// outermost transaction commits; a roll-back drops them. A chapter kept as
// <name>.shm is served from shared memory: its bytes are copied into a POSIX
// shared-memory object, reached through /dev/shm, that lives as long as the
// chapter object; an .shm entry that cannot be read is a shared-memory
// content the library cannot map.
#include "modelfile/storage/zst_library.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::mutex log_lock;
std::atomic<int32_t> next_id{1};
std::atomic<int32_t> next_shared{1};

std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += unit < 0x80 ? char(unit) : '?';
    }
    return out;
}

std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

fs::path service() {
    const char* folder = std::getenv("STORAGE_STANDIN_DIR");
    return folder != nullptr ? fs::path(folder) : fs::path();
}

void log_line(const std::string& line) {
    if (service().empty()) {
        return;
    }
    std::lock_guard<std::mutex> hold(log_lock);
    std::ofstream(service() / "storage.log", std::ios::app) << line << "\n";
}

// A chapter's properties file: "key<TAB>value" lines; a value may hold tabs.
zst_lib::PropertyMap read_properties(const fs::path& file) {
    zst_lib::PropertyMap map;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        map[widen(line.substr(0, tab))] = tab != std::string::npos ? widen(line.substr(tab + 1)) : u"";
    }
    return map;
}

void write_properties(const fs::path& file, const zst_lib::PropertyMap& map) {
    std::ofstream out(file);
    for (const auto& [key, value] : map) {
        out << narrow(key) << "\t" << narrow(value) << "\n";
    }
}

class StandInTransaction final : public zst_lib::Transaction {
public:
    StandInTransaction(int32_t kind, StandInTransaction* parent, const zst_lib::PropertyMap& properties)
        : id_(next_id++), kind_(kind), parent_(parent) {
        std::string line = "begin " + std::to_string(id_) + (kind == 1 ? " r " : " w ") +
                           std::to_string(parent != nullptr ? parent->id() : 0);
        for (const auto& [key, value] : properties) {
            line += "\t" + narrow(key) + "=" + narrow(value);
        }
        log_line(line);
    }

    zst_lib::Transaction* open_nested(int32_t kind, const zst_lib::PropertyMap& properties) override {
        return done_ ? nullptr : new StandInTransaction(kind, this, properties);
    }
    void set_properties(const std::vector<std::u16string>& properties) override {
        std::string line = "properties " + std::to_string(id_);
        for (const std::u16string& text : properties) {
            line += "\t" + narrow(text);
        }
        log_line(line);
    }
    int32_t commit(std::vector<int32_t>* ids) override {
        if (finish("commit ", ids)) {
            // Written chapters pass to the enclosing transaction, or become visible.
            for (auto& [from, to] : pending_) {
                if (parent_ != nullptr && !parent_->done_) {
                    parent_->pending_.emplace_back(from, to);
                } else {
                    std::error_code ignored;
                    fs::rename(from, to, ignored);
                }
            }
            pending_.clear();
            return 0;
        }
        return 1;
    }
    int32_t rollback(std::vector<int32_t>* ids) override {
        if (finish("rollback ", ids)) {
            for (auto& entry : pending_) {
                std::error_code ignored;
                fs::remove(entry.first, ignored);
            }
            pending_.clear();
            return 0;
        }
        return 1;
    }
    std::u16string test(const std::u16string& argument) override { return u"standin:" + argument; }

    int32_t kind() const { return kind_; }
    int32_t id() const { return id_; }
    // A file written in this transaction, moved to its place on commit.
    void add_pending(fs::path written, fs::path final_name) {
        pending_.emplace_back(std::move(written), std::move(final_name));
    }

private:
    bool finish(const char* what, std::vector<int32_t>* ids) {
        if (done_) {
            return false;
        }
        done_ = true;
        log_line(what + std::to_string(id_));
        if (ids != nullptr) {
            ids->push_back(id_);
        }
        return true;
    }

    int32_t id_;
    int32_t kind_;
    StandInTransaction* parent_;
    bool done_ = false;
    std::vector<std::pair<fs::path, fs::path>> pending_;
};

// A chapter's bytes in a POSIX shared-memory object, unlinked with the chapter.
class SharedBytes {
public:
    SharedBytes() = default;
    SharedBytes(const SharedBytes&) = delete;
    SharedBytes& operator=(const SharedBytes&) = delete;
    ~SharedBytes() {
        if (!name_.empty()) {
            (void)shm_unlink(name_.c_str()); // an open reader keeps its bytes
        }
    }
    // The file through which the memory is reached, empty when it cannot be made.
    const std::string& make(const std::string& bytes) {
        if (!made_) {
            made_ = true;
            const std::string name =
                "/zst-standin-" + std::to_string(getpid()) + "-" + std::to_string(next_shared++);
            const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
            if (fd < 0) {
                return path_;
            }
            name_ = name;
            const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
            (void)close(fd); // the object stays until unlinked
            if (written) {
                path_ = "/dev/shm" + name_;
            }
        }
        return path_;
    }

private:
    bool made_ = false;
    std::string name_;
    std::string path_;
};

// Chapter files of a group: "<name>.data" in a file, "<name>.shm" in shared memory.
bool chapter_exists(const fs::path& folder, const std::string& name) {
    return fs::exists(folder / (name + ".data")) || fs::exists(folder / (name + ".shm"));
}

class StandInChapter final : public zst_lib::Chapter {
public:
    StandInChapter(fs::path folder, std::u16string name)
        : folder_(std::move(folder)), name_(std::move(name)) {}
    std::u16string name() const override { return name_; }
    bool content(zst_lib::Content* out) override {
        const fs::path data = folder_ / (narrow(name_) + ".data");
        std::error_code error;
        const auto size = fs::file_size(data, error);
        if (!error) {
            out->path = widen(data.string());
            out->offset = 0;
            out->length = int64_t(size);
            return true;
        }
        const fs::path kept = folder_ / (narrow(name_) + ".shm");
        if (!fs::exists(kept)) {
            return false;
        }
        out->shared_memory = true;
        out->offset = 0;
        if (fs::is_regular_file(kept)) {
            std::ifstream in(kept, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            out->path = widen(shared_.make(bytes));
            out->length = out->path.empty() ? 0 : int64_t(bytes.size());
        }
        return true;
    }
    std::vector<std::u16string> properties(const std::vector<std::u16string>& keys) override {
        const zst_lib::PropertyMap map = all_properties();
        std::vector<std::u16string> values;
        for (const std::u16string& key : keys) {
            const auto it = map.find(key);
            values.push_back(it != map.end() ? it->second : u"");
        }
        return values;
    }
    zst_lib::PropertyMap all_properties() override {
        return read_properties(folder_ / (narrow(name_) + ".props"));
    }

private:
    fs::path folder_;
    std::u16string name_;
    SharedBytes shared_;
};

class StandInWriter final : public zst_lib::ChapterWriter {
public:
    StandInWriter(StandInTransaction* transaction, fs::path folder, std::u16string name)
        : transaction_(transaction), folder_(std::move(folder)), name_(std::move(name)) {}
    int32_t write(const void* data, int64_t length) override {
        bytes_.append(static_cast<const char*>(data), size_t(length));
        return 0;
    }
    void set_toc_properties(const std::u16string& text) override { toc_ = text; }
    int32_t close() override {
        const std::string base = narrow(name_);
        const std::string mark = ".pending" + std::to_string(transaction_->id());
        std::ofstream(folder_ / (base + ".data" + mark), std::ios::binary) << bytes_;
        write_properties(folder_ / (base + ".props" + mark), {{zst_lib::kTocPropertiesKey, toc_}});
        transaction_->add_pending(folder_ / (base + ".data" + mark), folder_ / (base + ".data"));
        transaction_->add_pending(folder_ / (base + ".props" + mark), folder_ / (base + ".props"));
        log_line("write " + base + " " + std::to_string(bytes_.size()));
        return 0;
    }

private:
    StandInTransaction* transaction_;
    fs::path folder_;
    std::u16string name_;
    std::string bytes_;
    std::u16string toc_;
};

class StandInItem final : public zst_lib::Item {
public:
    StandInItem(std::u16string path, fs::path folder) : path_(std::move(path)), folder_(std::move(folder)) {}
    std::u16string path() const override { return path_; }
    int32_t add_chapter_group(zst_lib::Transaction*, const std::u16string& group,
                              const zst_lib::PropertyMap& properties) override {
        fs::create_directories(folder_ / narrow(group));
        write_properties(folder_ / narrow(group) / ".group", properties);
        return 1;
    }
    std::vector<std::u16string> list_chapters(zst_lib::Transaction*, const std::u16string* group) override {
        std::vector<std::u16string> names;
        std::error_code error;
        for (const auto& groups : fs::directory_iterator(folder_, error)) {
            if (group != nullptr && groups.path().filename() != narrow(*group)) {
                continue;
            }
            for (const auto& file : fs::directory_iterator(groups.path(), error)) {
                if (file.path().extension() == ".data" || file.path().extension() == ".shm") {
                    names.push_back(widen(file.path().stem().string()));
                }
            }
        }
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    std::vector<zst_lib::Chapter*> named_chapters(zst_lib::Transaction*, const std::u16string& group,
                                                  const std::vector<std::u16string>& names) override {
        std::vector<zst_lib::Chapter*> found;
        std::string line = "chapters";
        for (const std::u16string& name : names) {
            line += " " + narrow(name);
            if (chapter_exists(folder_ / narrow(group), narrow(name))) {
                found.push_back(new StandInChapter(folder_ / narrow(group), name));
            }
        }
        log_line(line);
        return found;
    }
    zst_lib::ChapterWriter* create_writer(zst_lib::Transaction* transaction, const std::u16string& group,
                                          const std::u16string& name, int32_t) override {
        auto* writing = dynamic_cast<StandInTransaction*>(transaction);
        if (writing == nullptr || writing->kind() != 0) {
            return nullptr;
        }
        fs::create_directories(folder_ / narrow(group));
        return new StandInWriter(writing, folder_ / narrow(group), name);
    }

    bool write_chapter(zst_lib::Transaction* transaction, const std::u16string& group,
                       zst_lib::Chapter* chapter, bool with_properties, int32_t* result) override {
        auto* writing = dynamic_cast<StandInTransaction*>(transaction);
        zst_lib::Content content;
        if (writing == nullptr || writing->kind() != 0 || chapter == nullptr || !chapter->content(&content)) {
            return false;
        }
        const std::string base = narrow(chapter->name());
        const std::string mark = ".pending" + std::to_string(writing->id());
        const fs::path into = folder_ / narrow(group);
        fs::create_directories(into);
        std::ifstream in(narrow(content.path), std::ios::binary);
        in.seekg(content.offset);
        std::string bytes(size_t(content.length), '\0');
        in.read(bytes.data(), content.length);
        std::ofstream(into / (base + ".data" + mark), std::ios::binary) << bytes;
        write_properties(into / (base + ".props" + mark),
                         with_properties ? chapter->all_properties() : zst_lib::PropertyMap());
        writing->add_pending(into / (base + ".data" + mark), into / (base + ".data"));
        writing->add_pending(into / (base + ".props" + mark), into / (base + ".props"));
        log_line("copy " + base + " " + narrow(group) + (with_properties ? " with properties" : ""));
        *result = int32_t(bytes.size());
        return true;
    }
    // The first line of the item's ".content" file.
    std::u16string content_flag() const override {
        std::ifstream in(folder_ / ".content");
        std::string line;
        std::getline(in, line);
        return widen(line);
    }

private:
    std::u16string path_;
    fs::path folder_;
};

class StandInSession final : public zst_lib::Session {
public:
    explicit StandInSession(std::u16string name) : name_(std::move(name)) {}
    std::u16string id() const override { return name_; }
    zst_lib::Transaction* create_transaction(int32_t kind, const zst_lib::PropertyMap& properties) override {
        return new StandInTransaction(kind, nullptr, properties);
    }
    std::vector<zst_lib::Item*> items(zst_lib::Transaction* transaction,
                                      const std::vector<std::u16string>& paths) override {
        auto* current = dynamic_cast<StandInTransaction*>(transaction);
        std::vector<zst_lib::Item*> found;
        for (const std::u16string& path : paths) {
            std::string key = narrow(path);
            std::replace(key.begin(), key.end(), '/', '_');
            const fs::path folder = service() / "items" / key;
            if (!fs::is_directory(folder) && current != nullptr && current->kind() == 0) {
                fs::create_directories(folder);
            }
            found.push_back(fs::is_directory(folder) ? new StandInItem(path, folder) : nullptr);
        }
        return found;
    }
    int32_t subscribe(const std::map<std::u16string, int32_t>& names) override {
        for (const auto& [name, value] : names) {
            log_line("subscribe " + narrow(name) + " " + std::to_string(value));
        }
        return 0;
    }
    int32_t unsubscribe(const std::vector<std::u16string>& names) override {
        for (const std::u16string& name : names) {
            log_line("unsubscribe " + narrow(name));
        }
        return 1;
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
