#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Json.h"

namespace kit::dispatch {
class LimitedQueue;
}

// The second store of the family; it stores nothing.
class XQCache final {
public:
    static XQCache& sharedInstance();
    void setObject(const kit::Object&, const std::string&) {}
    kit::Object objectForKey(const std::string&) const { return {}; }
    static std::string cacheDirectory();

private:
    XQCache() = default;
};

// A named cache record: a main list, a secondary list and a dictionary of archivable values
// (models, lists, texts, numbers), stored whole under its name. Records live in a memory tier
// (readers of one name share one instance while it is there) over a disk tier under
// Documents/cache/warp, one file per record named by the digest of its name. A damaged file reads as
// an empty record.
class RZAutoCodingWarp final : public std::enable_shared_from_this<RZAutoCodingWarp> {
public:
    static std::shared_ptr<RZAutoCodingWarp> initWithSpecialName(std::string name);
    // The record stored under `name`, or a new empty one (not stored until saved).
    static std::shared_ptr<RZAutoCodingWarp> readFromFileName(const std::string& name);

    std::vector<kit::Object>& modelArray() { return modelArray_; }
    void setModelArray(std::vector<kit::Object> list) { modelArray_ = std::move(list); }
    std::vector<kit::Object>& modelSubArray() { return modelSubArray_; }
    void setModelSubArray(std::vector<kit::Object> list) { modelSubArray_ = std::move(list); }
    std::map<std::string, kit::Object>& modelDict() { return modelDict_; }
    void setModelDict(std::map<std::string, kit::Object> dict) { modelDict_ = std::move(dict); }
    const std::string& specialFileName() const { return specialFileName_; }
    void setSpecialFileName(std::string name) { specialFileName_ = std::move(name); }
    XQCache& cache() { return XQCache::sharedInstance(); }

    // Replaces the main list and saves.
    void resetModelArray(std::vector<kit::Object> list);
    // Makes a non-nil object the only element of the main list and saves; nil does nothing.
    void resetModelObject(const kit::Object& object);
    // Empties all three containers without saving.
    void removeAll();
    // Stores the record under `name`; its own name stays.
    void saveAsFileName(const std::string& name);
    void save();
    // As save(), the record written off the main thread: readers of its name get this record
    // from the memory tier at once, and a copy of it as it is now is encoded and written to the
    // disk tier on a background queue. The copy holds the record's values without copying them
    // (kit::Object shares its value between copies; a list changed through mutableList afterwards
    // is copied then), so a large text costs the caller nothing; what the record is given after the
    // call is not in what this save writes. Models are shared with it too, so a record saved this
    // way holds plain values only (or models nobody changes until written).
    // Saves are written in the order they were asked for; one overtaken by a
    // later save of the name writes nothing; one asked for in another home, or before the cache was
    // cleared, writes nothing. Until it is written the record stays in the memory tier
    // (forgetUnheld keeps it). The write holds the records' lock, so a main-thread read or save of
    // any record meanwhile waits for it.
    void saveInBackground();
    // The queue the background saves are written on, one at a time in order (tests hold it).
    static kit::dispatch::LimitedQueue& backgroundSaves();
    void saveAsSpecialId() { save(); }

    static std::string cacheDirectory();
    static std::string documentsDirectory();
    // Removes every record from both tiers and deletes Documents/cache/warp.
    static void clearAllCache();
    // Tests: drops the memory tier, so the next read decodes from disk.
    static void dropMemoryTier();
    // Drops the record of `name` from the memory tier when no caller holds it and the disk tier took
    // its last save, so the next read decodes it again (a memory warning; for a record whose holders
    // save it whenever they change it).
    static void forgetUnheld(const std::string& name);

    // The record's archive (a JSON object) and back; unknown classes inside read as nothing.
    kit::Json archive() const;
    static std::shared_ptr<RZAutoCodingWarp> unarchive(const kit::Json& archived, const std::string& name);

private:
    explicit RZAutoCodingWarp(std::string name) : specialFileName_(std::move(name)) {}

    std::string specialFileName_;
    std::vector<kit::Object> modelArray_;
    std::vector<kit::Object> modelSubArray_;
    std::map<std::string, kit::Object> modelDict_;
};
