#include "kit/services/IMStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "kit/base/Files.h"
#include "kit/base/Log.h"

namespace kit::im {
namespace {

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK)
            handle = nullptr;
    }
    ~Statement() { sqlite3_finalize(handle); }
    explicit operator bool() const { return handle != nullptr; }
    void bind(int index, const std::string& text) { sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    void bind(int index, int64_t value) { sqlite3_bind_int64(handle, index, value); }
    bool step() { return handle && sqlite3_step(handle) == SQLITE_ROW; }
    bool run() { return handle && sqlite3_step(handle) == SQLITE_DONE; }
    std::string text(int column) const
    {
        const auto* p = sqlite3_column_text(handle, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(handle, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(handle, column); }
};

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
    sqlite3_busy_timeout(db_, 2000);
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
    }
}

Store::~Store()
{
    if (db_)
        sqlite3_close(db_);
}

void Store::saveConversation(const std::string& id, const Json& keyed)
{
    Statement s(db_, "INSERT INTO conversations(id, keyed) VALUES(?, ?) ON CONFLICT(id) DO UPDATE SET keyed = excluded.keyed");
    if (!s)
        return;
    s.bind(1, id);
    s.bind(2, keyed.dump());
    s.run();
}

std::optional<Json> Store::conversation(const std::string& id) const
{
    Statement s(db_, "SELECT keyed FROM conversations WHERE id = ?");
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

std::string Store::archiveId(const std::string& messageId) const
{
    Statement s(db_, "SELECT archive FROM messages WHERE id = ?");
    if (!s)
        return {};
    s.bind(1, messageId);
    return s.step() ? s.text(0) : std::string();
}

std::optional<std::pair<int, bool>> Store::statusOf(const std::string& messageId) const
{
    Statement s(db_, "SELECT status, own FROM messages WHERE id = ?");
    if (!s)
        return std::nullopt;
    s.bind(1, messageId);
    if (!s.step())
        return std::nullopt;
    return std::pair<int, bool>{static_cast<int>(s.integer(0)), s.integer(1) != 0};
}

bool Store::hasMessage(const std::string& messageId) const
{
    Statement s(db_, "SELECT 1 FROM messages WHERE id = ?");
    if (!s)
        return false;
    s.bind(1, messageId);
    return s.step();
}

bool Store::addMessage(const StoredMessage& m)
{
    Statement s(db_, "INSERT INTO messages(id, conversation, sender, ts, text, attributes, status, own, room, archive)"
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
    const bool existed = hasMessage(m.messageId);
    return s.run() && !existed;
}

void Store::updateMessage(const std::string& messageId, int status, int64_t timestamp)
{
    Statement s(db_, "UPDATE messages SET status = ?, ts = CASE WHEN ? > 0 THEN ? ELSE ts END WHERE id = ?");
    if (!s)
        return;
    s.bind(1, static_cast<int64_t>(status));
    s.bind(2, timestamp);
    s.bind(3, timestamp);
    s.bind(4, messageId);
    s.run();
}

std::vector<StoredMessage> Store::latest(const std::string& conversationId, size_t limit, int64_t beforeMs, const std::string& beforeId) const
{
    std::vector<StoredMessage> list;
    Statement s(db_, "SELECT id, conversation, sender, ts, text, attributes, status, own FROM messages"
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
    Statement s(db_, "SELECT MAX(ts) FROM messages WHERE conversation = ?");
    if (!s)
        return 0;
    s.bind(1, conversationId);
    return s.step() ? s.integer(0) : 0;
}

int64_t Store::newestReceived(bool rooms) const
{
    Statement s(db_, "SELECT MAX(ts) FROM messages WHERE own = 0 AND room = ?");
    if (!s)
        return 0;
    s.bind(1, static_cast<int64_t>(rooms ? 1 : 0));
    return s.step() ? s.integer(0) : 0;
}

} // namespace kit::im
