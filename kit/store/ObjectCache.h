#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "kit/base/Json.h"
#include "kit/base/Reflection.h"

struct sqlite3;

namespace kit::store {

// A key-value object cache with a memory tier and a disk tier. The disk tier is one SQLite database
// in WAL mode: every write is one transaction, so a process killed in the middle of a write leaves
// the last committed value readable. A database that cannot be read is moved aside (one log line)
// and a new one is made; the cache never fails its caller over a damaged file.
//
// Values on disk are archives: the JSON form that the reflection visitor writes for a model. While
// an object stays in the memory tier, every reader of its key gets the same instance.
// Safe for use from any thread.
class ObjectCache final {
public:
    // The database `<folder>/<name>.sqlite`; an empty folder means Library/Caches/objectcache.
    explicit ObjectCache(std::string name, std::string folder = {});
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // The application's shared cache ("kit.objects" under Library/Caches/objectcache), made on
    // first use and made again after the app home moved or resetShared().
    static ObjectCache& shared();
    static void resetShared();

    const std::string& path() const { return path_; }

    // --- Typed objects --------------------------------------------------------------------------
    template <reflect::Model T> std::shared_ptr<T> objectForKey(const std::string& key);
    template <reflect::Model T> void setObject(const std::shared_ptr<T>& object, const std::string& key);

    // --- Archives -------------------------------------------------------------------------------
    std::optional<std::string> dataForKey(const std::string& key);
    // Writes through to disk; a memory entry of the key is dropped. False when the disk refused it.
    bool setData(const std::string& key, std::string_view data);

    bool containsObjectForKey(const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Removes every object from both tiers and compacts the database (its files shrink).
    void removeAllObjects();
    // Empties the memory tier only.
    void removeAllMemoryObjects();
    // Empties the memory tier of the objects the disk tier holds too and nothing else holds: read
    // again from their archives when next asked for. An object the disk refused (or a cache running
    // on memory only) stays, and so does one a caller still holds, so that every reader of its key
    // keeps getting that instance. Every live cache does it at a memory warning
    // (kApplicationDidReceiveMemoryWarningNotification). Answers how many went.
    size_t removeStoredMemoryObjects();

    // Objects kept in memory at most (least recently used go first). Default 200.
    void setMemoryCountLimit(size_t limit);
    size_t memoryCount() const;
    size_t diskCount();

private:
    struct MemoryEntry {
        std::shared_ptr<void> object;
        std::type_index type;
        // Its archive is in the disk tier (read from it, or written to it).
        bool stored = false;
    };

    std::shared_ptr<void> memoryObject(const std::string& key, std::type_index type);
    void putMemory(const std::string& key, std::shared_ptr<void> object, std::type_index type, bool stored);
    void dropMemory(const std::string& key);

    bool open();
    void closeDatabase();
    void recoverDamaged(const char* reason);
    std::optional<std::string> readDisk(const std::string& key);
    bool writeDisk(const std::string& key, std::string_view data);
    bool execute(const char* sql);

    std::string name_;
    std::string folder_;
    std::string path_;
    sqlite3* db_ = nullptr;
    size_t memoryLimit_ = 200;
    std::map<std::string, MemoryEntry> memory_;
    std::list<std::string> recency_; // front is the most recent
    mutable std::recursive_mutex mutex_;
};

template <reflect::Model T> std::shared_ptr<T> ObjectCache::objectForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    if (auto object = memoryObject(key, typeid(T)))
        return std::static_pointer_cast<T>(object);
    auto data = readDisk(key);
    if (!data)
        return nullptr;
    std::optional<Json> archived = json::parse(*data);
    if (!archived)
        return nullptr;
    auto object = std::make_shared<T>(reflect::unarchive<T>(*archived));
    putMemory(key, object, typeid(T), true);
    return object;
}

template <reflect::Model T> void ObjectCache::setObject(const std::shared_ptr<T>& object, const std::string& key)
{
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    // never throws, whatever bytes a text holds
    const bool stored = writeDisk(key, json::compact(reflect::archive(*object)));
    putMemory(key, object, typeid(T), stored);
}

} // namespace kit::store
