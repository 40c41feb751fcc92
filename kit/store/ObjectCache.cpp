/*
 * Caches values by key in two layers: live objects in memory, evicted by least recent use, and
 * bytes in an SQLite table. Methods that work on the data lock mutex_ and then use helpers such as
 * readDisk() and dropMemory(), which do not lock for themselves. When SQLite reports damage,
 * recoverDamaged() moves the file aside and starts an empty one, and reads and writes try once
 * more. When no database can be opened, db_ stays null and the cache works from memory alone. Live
 * caches are registered so that a memory warning can reach them.
 */
#include "kit/store/ObjectCache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"

namespace kit::store {

namespace {

// Extended SQLite codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Owns one prepared statement and finalises it on every way out of the scope; the null handle of a
// failed prepare is accepted there.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    int prepared = SQLITE_OK;
    Statement(sqlite3* db, const char* sql) { prepared = sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    bool ok() const { return prepared == SQLITE_OK && handle; }
};

// Makes the database file 0600 before SQLite opens it: SQLite gives its journal and WAL files the
// database's mode, so all of them are private from their creation.
void createPrivately(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

std::unique_ptr<ObjectCache>& sharedSlot()
{
    static std::unique_ptr<ObjectCache> cache;
    return cache;
}

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

uint64_t& sharedGeneration()
{
    static uint64_t generation = 0;
    return generation;
}

// The live caches, which a memory warning reaches. A cache leaves before it closes, under the same
// lock the warning holds while it empties them.
struct LiveCaches {
    std::mutex mutex;
    std::set<ObjectCache*> caches;
    ObserverToken memoryWarning;

    static LiveCaches& shared()
    {
        // Allocated once and never freed, so that a cache destroyed at process exit, such as the
        // shared one, can still take itself off the list.
        static auto* live = [] {
            auto* made = new LiveCaches();
            made->memoryWarning = NotificationCenter::defaultCenter().addObserver(
                kApplicationDidReceiveMemoryWarningNotification, [made](const Notification&) {
                    // The lock is held while objects are freed, so their destructors must not
                    // create or destroy an ObjectCache, which would wait for the same lock.
                    std::lock_guard lock(made->mutex);
                    for (auto* cache : made->caches)
                        cache->removeStoredMemoryObjects();
                });
            return made;
        }();
        return *live;
    }
};

} // namespace

ObjectCache::ObjectCache(std::string name, std::string folder) : name_(std::move(name)), folder_(std::move(folder))
{
    if (folder_.empty())
        folder_ = files::join(files::cachesFolder(), "objectcache");
    path_ = files::join(folder_, name_ + ".sqlite");
    {
        // mutex_ is released before the registry's lock is taken. The memory warning locks the
        // registry first and the cache second; holding both here in the other order could
        // deadlock.
        std::lock_guard lock(mutex_);
        open();
    }
    auto& live = LiveCaches::shared();
    std::lock_guard lock(live.mutex);
    live.caches.insert(this);
}

ObjectCache::~ObjectCache()
{
    {
        auto& live = LiveCaches::shared();
        // Waits for a running memory warning to finish, so none can reach this cache once its
        // database is closed.
        std::lock_guard lock(live.mutex);
        live.caches.erase(this);
    }
    std::lock_guard lock(mutex_);
    closeDatabase();
}

ObjectCache& ObjectCache::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    // A change of home makes the old cache stale, so it is closed and a new one made. References
    // from earlier calls end with the old one.
    if (!slot || sharedGeneration() != files::homeGeneration()) {
        slot.reset();
        slot = std::make_unique<ObjectCache>("kit.objects");
        sharedGeneration() = files::homeGeneration();
    }
    return *slot;
}

void ObjectCache::resetShared()
{
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

bool ObjectCache::execute(const char* sql)
{
    int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (isDamage(code))
        recoverDamaged(sqlite3_errstr(code));
    return code == SQLITE_OK;
}

bool ObjectCache::open()
{
    files::makeFolders(folder_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The retry opens the file afresh: the connection the recovery made goes first, or it
        // would be lost with everything it holds.
        closeDatabase();
        createPrivately(path_);
        // A database file that holds nothing yet (a first start) is set up without waiting for the
        // disk: switching it to WAL and making its table are four flushes otherwise, each a few
        // milliseconds before the first frame. A stop in the middle leaves a file that the next open
        // either completes (the table is made if missing) or finds damaged and starts anew, which
        // loses nothing: there was nothing in it. Its later writes are flushed as always.
        struct stat info {};
        const bool empty = ::stat(path_.c_str(), &info) == 0 && info.st_size == 0;
        int code = sqlite3_open_v2(path_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            // sqlite3_exec stops at the first statement that fails. The closing count makes SQLite
            // read stored pages, so that damage can show up here and not at first use.
            code = sqlite3_exec(db_,
                                empty ? "PRAGMA synchronous=OFF;"
                                        "PRAGMA journal_mode=WAL;"
                                        "CREATE TABLE IF NOT EXISTS objects ("
                                        " key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, modified REAL NOT NULL);"
                                        "PRAGMA synchronous=NORMAL;"
                                        "SELECT count(*) FROM objects;"
                                      : "PRAGMA journal_mode=WAL;"
                                        "PRAGMA synchronous=NORMAL;"
                                        "CREATE TABLE IF NOT EXISTS objects ("
                                        " key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, modified REAL NOT NULL);"
                                        "SELECT count(*) FROM objects;",
                                nullptr, nullptr, nullptr);
        }
        if (code == SQLITE_OK)
            return true;
        // Copied before closing, because the message belongs to the connection. Without a
        // connection the text comes from the code.
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        closeDatabase();
        if (attempt == 0)
            recoverDamaged(reason.c_str());
    }
    log::error("object cache: cannot open " + path_ + "; running on memory only");
    return false;
}

void ObjectCache::closeDatabase()
{
    // close_v2 accepts a connection whose Statement still lives, as when readDisk() or writeDisk()
    // recovers in mid-loop; SQLite frees it once that statement is finalised.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Swaps the database for an empty one and leaves db_ open on it, or null if that fails too.
// Callers must not use statements of the old connection afterwards.
void ObjectCache::recoverDamaged(const char* reason)
{
    closeDatabase();
    // The archives of the objects in memory went with the damaged file: those objects are kept.
    for (auto& [key, entry] : memory_)
        entry.stored = false;
    // A now() of 12.5 gives the suffix "12500", so files set aside at different times keep
    // different names.
    std::string aside = path_ + ".damaged-" + std::to_string(static_cast<int64_t>(Clock::now() * 1000));
    files::move(path_, aside);
    // The log and its index belong to the moved file; with them left in place, SQLite could replay
    // the old log into the new database.
    files::remove(path_ + "-wal");
    files::remove(path_ + "-shm");
    log::warning("object cache: damaged database (" + std::string(reason ? reason : "unknown") + ") moved to " + aside);
    createPrivately(path_);
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    if (code != SQLITE_OK ||
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE IF NOT EXISTS objects ("
                     " key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, modified REAL NOT NULL);",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        closeDatabase();
}

// Gives nullopt for a missing key and for a failure alike. After damage the second round looks in
// the new, empty table.
std::optional<std::string> ObjectCache::readDisk(const std::string& key)
{
    for (int attempt = 0; attempt < 2 && db_; ++attempt) {
        Statement statement(db_, "SELECT value FROM objects WHERE key = ?1");
        if (!statement.ok()) {
            if (isDamage(statement.prepared) && attempt == 0) {
                recoverDamaged(sqlite3_errstr(statement.prepared));
                continue;
            }
            return std::nullopt;
        }
        sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int code = sqlite3_step(statement.handle);
        if (code == SQLITE_ROW) {
            const void* blob = sqlite3_column_blob(statement.handle, 0);
            int size = sqlite3_column_bytes(statement.handle, 0);
            // The blob belongs to the statement, so it is copied out before the statement is
            // finalised.
            return std::string(static_cast<const char*>(blob), static_cast<size_t>(size));
        }
        if (isDamage(code) && attempt == 0) {
            recoverDamaged(sqlite3_errstr(code));
            continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool ObjectCache::writeDisk(const std::string& key, std::string_view data)
{
    for (int attempt = 0; attempt < 2 && db_; ++attempt) {
        Statement statement(db_, "INSERT OR REPLACE INTO objects (key, value, modified) VALUES (?1, ?2, ?3)");
        int code = statement.prepared;
        if (statement.ok()) {
            sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob64(statement.handle, 2, data.data(), data.size(), SQLITE_TRANSIENT);
            sqlite3_bind_double(statement.handle, 3, Clock::now());
            code = sqlite3_step(statement.handle);
            if (code == SQLITE_DONE)
                return true;
        }
        // Only damage earns a second try, since the replaced table can take the row; other errors,
        // such as a full disk, end here.
        if (!isDamage(code) || attempt == 1) {
            log::error("object cache: write failed: " + std::string(sqlite3_errstr(code)));
            return false;
        }
        recoverDamaged(sqlite3_errstr(code));
    }
    return false;
}

// The type has to match because the object is kept as shared_ptr<void>, and using it as another
// type would be undefined. A hit moves the key to the front of recency_, the end evicted last.
std::shared_ptr<void> ObjectCache::memoryObject(const std::string& key, std::type_index type)
{
    auto it = memory_.find(key);
    if (it == memory_.end() || it->second.type != type)
        return nullptr;
    recency_.remove(key);
    recency_.push_front(key);
    return it->second.object;
}

void ObjectCache::putMemory(const std::string& key, std::shared_ptr<void> object, std::type_index type, bool stored)
{
    // emplace() would leave an existing entry as it is, so the old one goes first.
    dropMemory(key);
    memory_.emplace(key, MemoryEntry{std::move(object), type, stored});
    recency_.push_front(key);
    // With a limit of 2 and a, then b, in memory, adding c makes recency_ c, b, a and drops a. A
    // limit of 0 drops the new object as well. Eviction does not look at stored.
    while (memory_.size() > memoryLimit_ && !recency_.empty()) {
        memory_.erase(recency_.back());
        recency_.pop_back();
    }
}

void ObjectCache::dropMemory(const std::string& key)
{
    if (memory_.erase(key))
        recency_.remove(key);
}

// Looks only on disk: an object held just in memory gives nullopt.
std::optional<std::string> ObjectCache::dataForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    return readDisk(key);
}

bool ObjectCache::setData(const std::string& key, std::string_view data)
{
    std::lock_guard lock(mutex_);
    // The object in memory may no longer match the new bytes, so it goes even if the write then
    // fails.
    dropMemory(key);
    return writeDisk(key, data);
}

bool ObjectCache::containsObjectForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    return memory_.count(key) || readDisk(key).has_value();
}

void ObjectCache::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    dropMemory(key);
    if (!db_)
        return;
    Statement statement(db_, "DELETE FROM objects WHERE key = ?1");
    if (!statement.ok())
        return;
    sqlite3_bind_text(statement.handle, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int code = sqlite3_step(statement.handle);
    // No retry is needed: the replaced table is empty, so the key is gone already.
    if (isDamage(code))
        recoverDamaged(sqlite3_errstr(code));
}

void ObjectCache::removeAllObjects()
{
    std::lock_guard lock(mutex_);
    // Locks mutex_ again on the same thread, so mutex_ has to be of a recursive kind.
    removeAllMemoryObjects();
    if (!db_)
        return;
    execute("DELETE FROM objects;");
    // Gives the emptied pages back: the log folded into the database and both files cut down.
    execute("PRAGMA wal_checkpoint(TRUNCATE);");
    execute("VACUUM;");
    // In WAL mode VACUUM writes the rebuilt database to the log, so the log has to be folded in
    // and cut once more.
    execute("PRAGMA wal_checkpoint(TRUNCATE);");
}

void ObjectCache::removeAllMemoryObjects()
{
    std::lock_guard lock(mutex_);
    memory_.clear();
    recency_.clear();
}

size_t ObjectCache::removeStoredMemoryObjects()
{
    std::vector<std::shared_ptr<void>> gone; // freed outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = recency_.begin(); it != recency_.end();) {
        auto entry = memory_.find(*it);
        // Only objects that are also on disk and that nobody else holds may go. With a use_count()
        // above 1, dropping the entry would free nothing, and a later read could make a second
        // copy beside the one in use.
        if (entry == memory_.end() || !entry->second.stored || entry->second.object.use_count() > 1) {
            ++it;
            continue;
        }
        gone.push_back(std::move(entry->second.object));
        memory_.erase(entry);
        it = recency_.erase(it);
    }
    return gone.size();
}

void ObjectCache::setMemoryCountLimit(size_t limit)
{
    std::lock_guard lock(mutex_);
    memoryLimit_ = limit;
    while (memory_.size() > memoryLimit_ && !recency_.empty()) {
        memory_.erase(recency_.back());
        recency_.pop_back();
    }
}

size_t ObjectCache::memoryCount() const
{
    std::lock_guard lock(mutex_);
    return memory_.size();
}

// A failure also counts as 0, so 0 does not prove that the table is empty.
size_t ObjectCache::diskCount()
{
    std::lock_guard lock(mutex_);
    if (!db_)
        return 0;
    Statement statement(db_, "SELECT count(*) FROM objects");
    if (!statement.ok() || sqlite3_step(statement.handle) != SQLITE_ROW)
        return 0;
    return static_cast<size_t>(sqlite3_column_int64(statement.handle, 0));
}

} // namespace kit::store
