/*
 * Keeps strings by key in one JSON object on disk, holding nothing in memory but the path. Reads
 * load and parse the whole file each time, while set and remove load it, change one member and
 * write everything back. One process-wide mutex covers each of these sequences, so two threads
 * cannot lose each other's change.
 */
#include "kit/store/SecureStore.h"

#include <mutex>

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"

namespace kit::store {

namespace {

// Shared by all instances, since two stores may name the same path. It is not recursive: a method
// holding it must not call another public method that locks it.
std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

Json readAll(const std::string& path)
{
    auto text = files::read(path);
    if (!text)
        return Json::object();
    std::optional<Json> value = json::parse(*text);
    if (!value || !value->is_object()) {
        log::warning("secure store: unreadable file set aside");
        return Json::object();
    }
    return std::move(*value);
}

// Writes the file atomically with mode 0600 from its creation, in a folder of mode 0700.
bool writeAll(const std::string& path, const Json& value)
{
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!files::makeFolders(folder, 0700))
        return false;
    return files::writeAtomically(path, json::compact(value), 0600);
}

} // namespace

SecureStore::SecureStore(std::string path) : path_(std::move(path))
{
    if (path_.empty())
        path_ = files::join(files::join(files::libraryFolder(), "Secure"), "secure.json");
}

SecureStore& SecureStore::shared()
{
    static SecureStore* store = nullptr;
    static uint64_t generation = 0;
    std::lock_guard lock(storeMutex());
    if (!store || generation != files::homeGeneration()) {
        delete store;
        store = new SecureStore();
        generation = files::homeGeneration();
    }
    return *store;
}

std::optional<std::string> SecureStore::get(const std::string& key) const
{
    std::lock_guard lock(storeMutex());
    Json all = readAll(path_);
    // A member that is not a string counts as absent, because the typed get below would throw on
    // it.
    auto it = all.find(key);
    if (it == all.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool SecureStore::set(const std::string& key, const std::string& value)
{
    std::lock_guard lock(storeMutex());
    Json all = readAll(path_);
    all[key] = value;
    return writeAll(path_, all);
}

bool SecureStore::remove(const std::string& key)
{
    std::lock_guard lock(storeMutex());
    Json all = readAll(path_);
    // Removing an absent key succeeds without rewriting the file.
    if (!all.contains(key))
        return true;
    all.erase(key);
    return writeAll(path_, all);
}

bool SecureStore::removeAll()
{
    std::lock_guard lock(storeMutex());
    // Nothing needs reading first: the file stays, holding an empty object.
    return writeAll(path_, Json::object());
}

} // namespace kit::store
