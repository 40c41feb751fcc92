#include "core/RZAutoCodingWarp.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "kit/base/Clock.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"
#include "kit/base/Text.h"
#include "kit/store/ObjectCache.h"

namespace {

std::mutex gCodingMutex;
std::unordered_map<std::string, std::shared_ptr<RZAutoCodingWarp>> gMemory;
// Names whose last save the disk tier refused: their records live in the memory tier alone.
std::unordered_set<std::string> gRefusedSaves;
uint64_t gHomeGeneration = 0;
// Saves asked for, by name: the number of the latest (a background save writes only while it is
// the latest) and how many background saves of the name are not written yet.
struct SaveState {
    uint64_t latest = 0;
    int unwritten = 0;
};
std::unordered_map<std::string, SaveState> gSaves;
// Counts clearings of the whole cache: a background save asked for before one writes nothing.
uint64_t gClearings = 0;

// The memory tier belongs to one home; a new home (tests, --home) starts it afresh. Caller holds
// gCodingMutex.
void checkHome()
{
    uint64_t generation = kit::files::homeGeneration();
    if (generation == gHomeGeneration)
        return;
    gHomeGeneration = generation;
    gMemory.clear();
    gRefusedSaves.clear();
    gSaves.clear();
}

// Notes a save of `name` asked for now; its number. Caller holds gCodingMutex.
uint64_t noteSave(const std::string& name)
{
    return ++gSaves[name].latest;
}

// The disk tier's answer to a save of `name`. Caller holds gCodingMutex.
void noteWritten(const std::string& name, bool written)
{
    if (written) {
        gRefusedSaves.erase(name);
        return;
    }
    gRefusedSaves.insert(name);
    kit::log::warning("named cache: could not write a record");
}

kit::store::ObjectCache& objectCache()
{
    return kit::store::ObjectCache::shared();
}

// Where records were kept before the object cache held them: one file per record, named by the
// digest of its name.
std::string legacyRecordPath(const std::string& name)
{
    return kit::files::join(RZAutoCodingWarp::cacheDirectory(), kit::md5Hex(name) + ".warp");
}

// The stored archive of a record. A record still in its old file is moved into the object cache
// on its first read. Caller holds gCodingMutex.
std::optional<std::string> storedArchive(const std::string& name)
{
    if (auto data = objectCache().dataForKey(name))
        return data;
    std::string path = legacyRecordPath(name);
    auto bytes = kit::files::read(path);
    if (!bytes)
        return std::nullopt;
    if (objectCache().setData(name, *bytes))
        kit::files::remove(path);
    return bytes;
}

kit::Json archiveList(const std::vector<kit::Object>& list)
{
    kit::Json out = kit::Json::array();
    for (const auto& element : list)
        out.push_back(element.archive());
    return out;
}

std::vector<kit::Object> unarchiveList(const kit::Json& archived)
{
    std::vector<kit::Object> list;
    if (!archived.is_array())
        return list;
    for (const auto& element : archived)
        list.push_back(kit::Object::unarchive(element));
    return list;
}

} // namespace

XQCache& XQCache::sharedInstance()
{
    static XQCache instance;
    return instance;
}

std::string XQCache::cacheDirectory()
{
    return RZAutoCodingWarp::cacheDirectory();
}

std::shared_ptr<RZAutoCodingWarp> RZAutoCodingWarp::initWithSpecialName(std::string name)
{
    return std::shared_ptr<RZAutoCodingWarp>(new RZAutoCodingWarp(std::move(name)));
}

std::string RZAutoCodingWarp::documentsDirectory()
{
    return kit::files::documentsFolder();
}

std::string RZAutoCodingWarp::cacheDirectory()
{
    return kit::files::join(documentsDirectory(), "cache/warp");
}

kit::Json RZAutoCodingWarp::archive() const
{
    kit::Json dict = kit::Json::object();
    for (const auto& [key, value] : modelDict_)
        dict[key] = value.archive();
    // The parts are moved in (a list of pairs would copy each).
    kit::Json out = kit::Json::object();
    out["specialFileName"] = specialFileName_;
    out["modelArray"] = archiveList(modelArray_);
    out["modelSubArray"] = archiveList(modelSubArray_);
    out["modelDict"] = std::move(dict);
    return out;
}

std::shared_ptr<RZAutoCodingWarp> RZAutoCodingWarp::unarchive(const kit::Json& archived, const std::string& name)
{
    auto record = initWithSpecialName(name);
    if (!archived.is_object())
        return record;
    if (auto it = archived.find("specialFileName"); it != archived.end() && it->is_string())
        record->specialFileName_ = it->get<std::string>();
    if (auto it = archived.find("modelArray"); it != archived.end())
        record->modelArray_ = unarchiveList(*it);
    if (auto it = archived.find("modelSubArray"); it != archived.end())
        record->modelSubArray_ = unarchiveList(*it);
    if (auto it = archived.find("modelDict"); it != archived.end() && it->is_object())
        for (auto entry = it->begin(); entry != it->end(); ++entry)
            record->modelDict_[entry.key()] = kit::Object::unarchive(entry.value());
    return record;
}

std::shared_ptr<RZAutoCodingWarp> RZAutoCodingWarp::readFromFileName(const std::string& name)
{
    double start = kit::Clock::monotonic();
    std::lock_guard lock(gCodingMutex);
    checkHome();
    if (auto it = gMemory.find(name); it != gMemory.end())
        return it->second;
    std::shared_ptr<RZAutoCodingWarp> record;
    if (auto bytes = storedArchive(name)) {
        auto json = kit::json::parse(*bytes);
        if (json && json->is_object()) {
            record = unarchive(*json, name);
        } else {
            kit::log::warning("named cache: damaged record discarded");
        }
    }
    if (!record)
        return initWithSpecialName(name); // not kept: reading never stores
    gMemory[name] = record;
    kit::log::debug("read time:" + kit::doubleText(kit::Clock::monotonic() - start));
    return record;
}

void RZAutoCodingWarp::saveAsFileName(const std::string& name)
{
    std::string bytes = kit::json::compact(archive());
    std::lock_guard lock(gCodingMutex);
    checkHome();
    gMemory[name] = shared_from_this();
    noteSave(name);
    noteWritten(name, objectCache().setData(name, bytes));
}

void RZAutoCodingWarp::save()
{
    saveAsFileName(specialFileName_);
}

kit::dispatch::LimitedQueue& RZAutoCodingWarp::backgroundSaves()
{
    static kit::dispatch::LimitedQueue queue(1);
    return queue;
}

void RZAutoCodingWarp::saveInBackground()
{
    const std::string name = specialFileName_;
    auto copy = std::shared_ptr<RZAutoCodingWarp>(new RZAutoCodingWarp(*this));
    uint64_t number = 0;
    uint64_t home = 0;
    uint64_t clearings = 0;
    {
        std::lock_guard lock(gCodingMutex);
        checkHome();
        gMemory[name] = shared_from_this();
        number = noteSave(name);
        ++gSaves[name].unwritten;
        home = gHomeGeneration;
        clearings = gClearings;
    }
    backgroundSaves().async([copy = std::move(copy), name, number, home, clearings]() mutable {
        std::string bytes = kit::json::compact(copy->archive());
        copy.reset(); // let go here, not where the closure ends
        std::lock_guard lock(gCodingMutex);
        if (home != gHomeGeneration || clearings != gClearings)
            return; // the books of saves started afresh since (another home, a clearing)
        SaveState& state = gSaves[name];
        --state.unwritten;
        if (number != state.latest || home != kit::files::homeGeneration())
            return; // a later save of the name writes it, or the home is gone
        noteWritten(name, objectCache().setData(name, bytes));
    });
}

void RZAutoCodingWarp::resetModelArray(std::vector<kit::Object> list)
{
    modelArray_ = std::move(list);
    save();
}

void RZAutoCodingWarp::resetModelObject(const kit::Object& object)
{
    if (object.isNil())
        return;
    modelArray_ = {object};
    save();
}

void RZAutoCodingWarp::removeAll()
{
    modelArray_.clear();
    modelDict_.clear();
    modelSubArray_.clear();
}

void RZAutoCodingWarp::clearAllCache()
{
    std::lock_guard lock(gCodingMutex);
    gMemory.clear();
    gRefusedSaves.clear();
    gSaves.clear();
    ++gClearings;
    objectCache().removeAllObjects();
    kit::files::remove(cacheDirectory()); // a missing or stubborn folder is no error
}

void RZAutoCodingWarp::dropMemoryTier()
{
    std::lock_guard lock(gCodingMutex);
    gMemory.clear();
}

void RZAutoCodingWarp::forgetUnheld(const std::string& name)
{
    std::shared_ptr<RZAutoCodingWarp> gone; // freed outside the lock
    std::lock_guard lock(gCodingMutex);
    auto it = gMemory.find(name);
    if (it == gMemory.end() || it->second.use_count() > 1 || gRefusedSaves.contains(name))
        return;
    if (auto save = gSaves.find(name); save != gSaves.end() && save->second.unwritten > 0)
        return; // the disk tier has not had its last save yet
    gone = std::move(it->second);
    gMemory.erase(it);
}
