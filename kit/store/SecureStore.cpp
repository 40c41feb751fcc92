#include "kit/store/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"

namespace kit::store {

namespace {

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

// Writes the file with mode 0600 from the start (a temporary file in the same folder, flushed,
// then renamed over the old one).
bool writeAll(const std::string& path, const Json& value)
{
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    files::makeFolders(folder);
    ::chmod(folder.c_str(), 0700);
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    std::string text = json::compact(value); // never throws, whatever bytes a value holds
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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
    if (!all.contains(key))
        return true;
    all.erase(key);
    return writeAll(path_, all);
}

bool SecureStore::removeAll()
{
    std::lock_guard lock(storeMutex());
    return writeAll(path_, Json::object());
}

} // namespace kit::store
