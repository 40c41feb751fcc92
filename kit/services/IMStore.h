#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/Json.h"

struct sqlite3;
struct sqlite3_stmt;

// The local store of one IM client: its conversations and their messages, in an SQLite file
// (Library/Services/im/<client id>/im.sqlite), kept across restarts. Main thread only.
namespace kit::im {

// A store's checkpoints, run on the background pool (IMStore.cpp).
struct Checkpoints {
    std::string path;
    std::atomic<bool> running{false};
};

struct StoredMessage {
    std::string messageId;
    std::string conversationId;
    std::string sender;
    int64_t timestamp = 0;
    std::string text;
    Json attributes; // object or null
    int status = 0;
    bool own = false;
    std::string archiveId; // the server archive's id, when known
    bool room = false;
};

class Store final {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // The writes made while a Batch lives are one transaction (one commit for a message's
    // several rows). Batches nest: the outermost one commits.
    class Batch {
    public:
        explicit Batch(Store* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store* store_;
    };

    void saveConversation(const std::string& id, const Json& keyed);
    std::optional<Json> conversation(const std::string& id) const;

    bool hasMessage(const std::string& messageId) const;
    // The stored message's status and whether it is this client's own; none when not stored.
    std::optional<std::pair<int, bool>> statusOf(const std::string& messageId) const;
    // The archive id of a stored message; empty when unknown.
    std::string archiveId(const std::string& messageId) const;
    // False when a message of that id is stored already (it is left as it is).
    bool addMessage(const StoredMessage& message);
    void updateMessage(const std::string& messageId, int status, int64_t timestamp);
    // The latest `limit` messages of the conversation, oldest first; with `beforeMs`, only those
    // sent before it (and not `beforeId`).
    std::vector<StoredMessage> latest(const std::string& conversationId, size_t limit, int64_t beforeMs = 0,
                                      const std::string& beforeId = {}) const;
    // The newest time of a received message, rooms or private ones.
    int64_t newestReceived(bool rooms) const;
    // The newest time of a message of one conversation.
    int64_t newestIn(const std::string& conversationId) const;

    // A prepared statement of `sql` (a literal of this store), made once and kept.
    sqlite3_stmt* prepared(const char* sql) const;

private:
    sqlite3* db_ = nullptr;
    mutable std::map<const char*, sqlite3_stmt*> statements_;
    std::unique_ptr<std::shared_ptr<Checkpoints>> checkpoints_; // what the commit hook is given
    int batchDepth_ = 0;
};

} // namespace kit::im
