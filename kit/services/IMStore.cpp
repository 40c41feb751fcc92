/*
 * Keeps conversations and messages in an SQLite database. Each method borrows a prepared statement
 * from the Store's cache through a Statement, which resets it at the end of the scope. Writes
 * commit one by one unless a Batch is alive, which joins them into one transaction. Commits reach
 * afterCommit, which moves large checkpoints to a background connection. If the database cannot be
 * opened, db_ stays null: reads come back empty and writes do nothing. The main connection is
 * opened without SQLite's own locking, so two threads must not use it at once.
 */
#include "kit/services/IMStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <memory>

#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"

namespace kit::im {
namespace {

// One use of a kept statement: reset and its bindings cleared when done.
struct Statement {
    // Borrowed from the Store, which finalizes it. Two live Statements with the same SQL would
    // share this handle and disturb each other's bindings and rows, so do not nest them; copying
    // is barred for the same reason.
    sqlite3_stmt* handle = nullptr;
    Statement(const Store& store, const char* sql) : handle(store.prepared(sql)) {}
    ~Statement()
    {
        if (handle) {
            sqlite3_reset(handle);
            sqlite3_clear_bindings(handle);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return handle != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result of
    // dump() may be bound. Parameters count from 1, while the columns read below count from 0.
    void bind(int index, const std::string& text) { sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    void bind(int index, int64_t value) { sqlite3_bind_int64(handle, index, value); }
    // For queries: true while there is a row to read. For writes use run, which is true only when
    // the statement has finished; an error gives false in both.
    bool step() { return handle && sqlite3_step(handle) == SQLITE_ROW; }
    bool run() { return handle && sqlite3_step(handle) == SQLITE_DONE; }
    std::string text(int column) const
    {
        // The text is fetched before its size, so that the byte count belongs to the UTF-8 form. A
        // NULL column reads as an empty string.
        const auto* p = sqlite3_column_text(handle, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(handle, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(handle, column); }
};

// The write-ahead log is copied into the database (a checkpoint, with its disk flushes) on the
// background pool, on a connection of its own, once it holds this many pages (SQLite's own
// threshold): never on the main thread that commits the messages.
constexpr int kCheckpointPages = 1000;

// SQLite calls this after each commit with the number of pages now in the log. At 999 pages
// nothing happens; at 1000 the flag is set and one checkpoint starts, and commits made while it
// runs return at once.
int afterCommit(void* context, sqlite3*, const char*, int pages)
{
    auto& checkpoints = *static_cast<std::shared_ptr<Checkpoints>*>(context);
    if (pages < kCheckpointPages || checkpoints->running.exchange(true))
        return SQLITE_OK;
    // The task holds its own shared pointer, so the path and flag outlive a Store destroyed in the
    // meantime.
    dispatch::async([checkpoints] {
        sqlite3* db = nullptr;
        // (No creation: a store removed meanwhile stays removed.)
        if (sqlite3_open_v2(checkpoints->path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            // This setting belongs to a connection and is not stored in the file, so it is made
            // here again.
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            // Passive: the main thread goes on committing while it runs.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        // Needed after a failed open too, as SQLite usually hands out a handle even then; closing
        // null does nothing. The flag is cleared last, so two checkpoint connections never overlap
        // for one Store. After a failure, the next commit over the threshold tries again.
        sqlite3_close(db);
        checkpoints->running = false;
    });
    return SQLITE_OK;
}

// Relies on the column order of the SELECT in latest: id, conversation, sender, ts, text,
// attributes, status, own. Room and archive are not read, so those fields keep their defaults.
// Attributes that are empty, malformed or not an object become null.
StoredMessage readMessage(const Statement& s)
{
    StoredMessage m;
    m.messageId = s.text(0);
    m.conversationId = s.text(1);
    m.sender = s.text(2);
    m.timestamp = s.integer(3);
    m.text = s.text(4);
    const std::string attributes = s.text(5);
    m.attributes = attributes.empty() ? Json(nullptr) : json::parse(attributes).value_or(Json(nullptr));
    if (!m.attributes.is_object())
        m.attributes = nullptr;
    m.status = static_cast<int>(s.integer(6));
    m.own = s.integer(7) != 0;
    return m;
}

} // namespace

// Creates the file with mode 0600 before SQLite opens it, so it never exists with wider rights;
// fchmod also narrows a file that was already there.
Store::Store(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash != std::string::npos)
        files::makeFolders(path.substr(0, slash));
    // The member's messages: the owner's alone (SQLite gives its journal files the same mode).
    if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        log::error("IM: cannot open the local store");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to two seconds for a lock held by another connection instead of failing at once.
    // Set before the schema runs, so that it covers those statements too.
    sqlite3_busy_timeout(db_, 2000);
    // Runs at each opening; IF NOT EXISTS leaves existing tables and their rows alone. The index
    // serves latest and newestIn, which filter by conversation and go by time.
    const char* schema = "PRAGMA journal_mode=WAL;"
                         "PRAGMA synchronous=NORMAL;"
                         "CREATE TABLE IF NOT EXISTS conversations(id TEXT PRIMARY KEY, keyed TEXT NOT NULL);"
                         "CREATE TABLE IF NOT EXISTS messages(id TEXT PRIMARY KEY, conversation TEXT NOT NULL, sender TEXT NOT NULL,"
                         " ts INTEGER NOT NULL, text TEXT NOT NULL, attributes TEXT, status INTEGER NOT NULL, own INTEGER NOT NULL,"
                         " room INTEGER NOT NULL DEFAULT 0, archive TEXT NOT NULL DEFAULT '');"
                         "CREATE INDEX IF NOT EXISTS messages_by_time ON messages(conversation, ts);";
    if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::error("IM: cannot set up the local store");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // In place of SQLite's own checkpoints, which would run on this thread.
    checkpoints_ = std::make_unique<std::shared_ptr<Checkpoints>>(std::make_shared<Checkpoints>());
    (*checkpoints_)->path = path;
    // The hook keeps the address of the shared pointer, which therefore lives on the heap and must
    // outlast db_. The destructor closes db_ in its body, before the members are destroyed.
    sqlite3_wal_hook(db_, &afterCommit, checkpoints_.get());
}

Store::~Store()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    if (db_)
        sqlite3_close(db_);
}

// Prepares each SQL text once and keeps it until the Store is destroyed. A failed preparation is
// not kept, so the next call tries again; callers must check for null.
sqlite3_stmt* Store::prepared(const char* sql) const
{
    if (!db_)
        return nullptr;
    auto it = statements_.find(sql);
    if (it != statements_.end())
        return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
}

// Batches may nest: the depth goes 1, 2, 1, 0 for one inside another, with a single BEGIN at the
// first step and a single COMMIT at the last. A null or unopened store makes the batch do nothing.
Store::Batch::Batch(Store* store) : store_(store && store->db_ ? store : nullptr)
{
    if (store_ && store_->batchDepth_++ == 0)
        sqlite3_exec(store_->db_, "BEGIN", nullptr, nullptr, nullptr);
}

Store::Batch::~Batch()
{
    if (store_ && --store_->batchDepth_ == 0 && sqlite3_exec(store_->db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::error("IM: the local store could not keep a change");
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
        // Rolling back drops all the writes of the batch, inner ones included.
        sqlite3_exec(store_->db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// A second save for the same id replaces the whole keyed object; nothing is merged.
void Store::saveConversation(const std::string& id, const Json& keyed)
{
    Statement s(*this, "INSERT INTO conversations(id, keyed) VALUES(?, ?) ON CONFLICT(id) DO UPDATE SET keyed = excluded.keyed");
    if (!s)
        return;
    s.bind(1, id);
    s.bind(2, keyed.dump());
    s.run();
}

std::optional<Json> Store::conversation(const std::string& id) const
{
    Statement s(*this, "SELECT keyed FROM conversations WHERE id = ?");
    if (!s)
        return std::nullopt;
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    Json keyed = json::parse(s.text(0)).value_or(Json(nullptr));
    if (!keyed.is_object())
        return std::nullopt;
    return keyed;
}

// Empty both for an unknown message and for one stored without an archive id.
std::string Store::archiveId(const std::string& messageId) const
{
    Statement s(*this, "SELECT archive FROM messages WHERE id = ?");
    if (!s)
        return {};
    s.bind(1, messageId);
    return s.step() ? s.text(0) : std::string();
}

std::optional<std::pair<int, bool>> Store::statusOf(const std::string& messageId) const
{
    Statement s(*this, "SELECT status, own FROM messages WHERE id = ?");
    if (!s)
        return std::nullopt;
    s.bind(1, messageId);
    if (!s.step())
        return std::nullopt;
    return std::pair<int, bool>{static_cast<int>(s.integer(0)), s.integer(1) != 0};
}

bool Store::hasMessage(const std::string& messageId) const
{
    Statement s(*this, "SELECT 1 FROM messages WHERE id = ?");
    if (!s)
        return false;
    s.bind(1, messageId);
    return s.step();
}

// Returns true only for a message that was not there before. For a known id the sole change is
// filling an empty archive: stored with '', then offered "a5000", the row takes "a5000"; a later
// "a6000" changes nothing. Text, status and time stay as first stored.
bool Store::addMessage(const StoredMessage& m)
{
    Statement s(*this, "INSERT INTO messages(id, conversation, sender, ts, text, attributes, status, own, room, archive)"
                     " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET"
                     " archive = CASE WHEN archive = '' THEN excluded.archive ELSE archive END WHERE excluded.archive != ''");
    if (!s)
        return false;
    s.bind(1, m.messageId);
    s.bind(2, m.conversationId);
    s.bind(3, m.sender);
    s.bind(4, m.timestamp);
    s.bind(5, m.text);
    s.bind(6, m.attributes.is_object() ? m.attributes.dump() : std::string());
    s.bind(7, static_cast<int64_t>(m.status));
    s.bind(8, static_cast<int64_t>(m.own ? 1 : 0));
    s.bind(9, static_cast<int64_t>(m.room ? 1 : 0));
    s.bind(10, m.archiveId);
    // Must be asked before the insert, since run succeeds on a conflict as well. It uses another
    // SQL text and so another handle, which leaves the bindings above intact.
    const bool existed = hasMessage(m.messageId);
    return s.run() && !existed;
}

// A timestamp of 0 or less keeps the stored time. It is bound twice, once for the test and once
// for the value.
void Store::updateMessage(const std::string& messageId, int status, int64_t timestamp)
{
    Statement s(*this, "UPDATE messages SET status = ?, ts = CASE WHEN ? > 0 THEN ? ELSE ts END WHERE id = ?");
    if (!s)
        return;
    s.bind(1, static_cast<int64_t>(status));
    s.bind(2, timestamp);
    s.bind(3, timestamp);
    s.bind(4, messageId);
    s.run();
}

// Picks the newest rows and returns them oldest first; beforeMs 0 means no upper bound. The bound
// includes its own millisecond and beforeId drops the known message, so others with the same time
// are not skipped. With times 100, 200, 200, 300, limit 2 and the 300 row as the bound, both 200
// rows come back, in insertion order.
std::vector<StoredMessage> Store::latest(const std::string& conversationId, size_t limit, int64_t beforeMs, const std::string& beforeId) const
{
    std::vector<StoredMessage> list;
    Statement s(*this, "SELECT id, conversation, sender, ts, text, attributes, status, own FROM messages"
                     " WHERE conversation = ? AND (? = 0 OR ts <= ?) AND id != ? ORDER BY ts DESC, rowid DESC LIMIT ?");
    if (!s)
        return list;
    s.bind(1, conversationId);
    s.bind(2, beforeMs);
    s.bind(3, beforeMs);
    s.bind(4, beforeId);
    s.bind(5, static_cast<int64_t>(limit));
    while (s.step())
        list.push_back(readMessage(s));
    return {list.rbegin(), list.rend()};
}

int64_t Store::newestIn(const std::string& conversationId) const
{
    Statement s(*this, "SELECT MAX(ts) FROM messages WHERE conversation = ?");
    if (!s)
        return 0;
    s.bind(1, conversationId);
    // MAX over no rows still yields one row, holding NULL, which reads as 0; an empty conversation
    // thus gives 0.
    return s.step() ? s.integer(0) : 0;
}

// Looks at messages from others only, either in rooms or outside them; 0 when there are none.
int64_t Store::newestReceived(bool rooms) const
{
    Statement s(*this, "SELECT MAX(ts) FROM messages WHERE own = 0 AND room = ?");
    if (!s)
        return 0;
    s.bind(1, static_cast<int64_t>(rooms ? 1 : 0));
    return s.step() ? s.integer(0) : 0;
}

} // namespace kit::im
