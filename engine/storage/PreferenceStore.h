#pragma once
// Persistent key-value preferences: 32-bit integers and texts, one SQLite file.
//
// A key holds one kind at a time: SetInt on a text key replaces the text, and reading a key
// with the other kind's getter gives the default. Every write outside a batch is its own
// transaction; a batch (BeginBatch/CommitBatch or a Batch object) is one transaction, so a
// process killed at any instant leaves either all of a batch or none of it. A batch in which
// any write failed commits nothing.
//
// Beside the values the store keeps a queue of texts (work that must outlive the run, such as
// writes still owed to a server), in the same file and the same batches, in the order added.
//
// Values are also kept in memory, so reads never touch the disk. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class PreferenceKind { None = 0, Int = 1, Text = 2 };
const char* ToString(PreferenceKind kind);

class PreferenceStore {
public:
    // Longest key and text value accepted; longer writes fail with an error line.
    static constexpr size_t kMaxKeyBytes = 1024;
    static constexpr size_t kMaxValueBytes = 1 << 20;

    // Opens (or creates) the store file. Never fails: a missing file starts empty, a file that
    // is not a readable store is moved aside to "<path>.corrupt-<n>" and replaced by an empty
    // one, and a path that cannot be opened at all gives a store in memory. Each case is logged.
    static std::unique_ptr<PreferenceStore> Open(const std::string& path);
    // A store that lives in memory only (tests, or when no file can be used).
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The file behind the store; empty for a store in memory.
    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return !path_.empty(); }

    bool HasKey(std::string_view key) const;
    PreferenceKind KindOf(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    size_t Count() const { return values_.size(); }
    // Every key, in sorted order (replays snapshot the store with it).
    std::vector<std::string> Keys() const;

    // Each returns false (after an error line) when the write could not be stored; the value
    // read back is then the previous one.
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // --- The queue ---
    struct QueuedText {
        int64_t id = 0;  // above every id handed out before in this run, and every stored one
        std::string text;
    };
    // The new entry's id, or 0 (after an error line) when it could not be stored.
    int64_t AddQueued(std::string_view text);
    // False (after an error line) when the write failed; an id that is not queued is no error.
    bool ReplaceQueued(int64_t id, std::string_view text);
    bool RemoveQueued(int64_t id);
    bool HasQueued(int64_t id) const { return queued_.count(id) != 0; }
    // Every entry, oldest first.
    std::vector<QueuedText> Queued() const;
    size_t QueuedCount() const { return queued_.size(); }

    // Batches nest: only the outermost CommitBatch writes. CommitBatch returns false, and the
    // store is as before the batch, when any write inside failed or the commit itself failed.
    // RollbackBatch abandons the whole batch (the outermost end then rolls back).
    void BeginBatch();
    bool CommitBatch();
    void RollbackBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // Scoped batch: rolls back (with a warning line) when neither Commit nor Rollback was called.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store) : store_(&store) { store_->BeginBatch(); }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool Commit();
        void Rollback();

    private:
        PreferenceStore* store_;
    };

private:
    using Value = std::variant<int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    PreferenceStore() = default;

    enum class OpenResult { Ok, Unreadable, CannotOpen };
    OpenResult Connect(const std::string& target, std::string& why);
    void Disconnect();
    bool Prepare();
    bool PrepareQueue();
    bool LoadAll(std::string& why);

    bool CheckWrite(std::string_view key, size_t valueBytes);
    bool Write(sqlite3_stmt* stmt, std::string_view what);
    void Put(std::string_view key, Value value);

    bool End(bool commit);
    void LogDbError(std::string_view what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* queueInsert_ = nullptr;
    sqlite3_stmt* queueUpdate_ = nullptr;
    sqlite3_stmt* queueDelete_ = nullptr;

    Values values_;
    std::map<int64_t, std::string> queued_;
    int64_t nextQueuedId_ = 1;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
    Values batchSnapshot_;
    std::map<int64_t, std::string> batchQueueSnapshot_;
};

}  // namespace eng
