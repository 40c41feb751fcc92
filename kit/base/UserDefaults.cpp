/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. Getters read through
 * lookup, which loads the file when needed; setters and removal go through store, which writes the
 * whole object back as soon as a value really changes. lookup, loadIfNeeded and save take no lock
 * themselves, so their callers must hold mutex_.
 */
#include "kit/base/UserDefaults.h"

#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/base/Log.h"

namespace kit {

namespace {

// Bytes have no JSON spelling; they are kept as {"$data": "<base64>"}.
constexpr const char* kDataTag = "$data";

std::string standardPath()
{
    return files::join(files::home(), "Library/Preferences/defaults.json");
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = new UserDefaults(std::string()); // lives for the whole program
    return *defaults;
}

// Drops the in-memory values without writing them, so the next access reads the file again. A
// change whose write failed earlier is lost here.
void UserDefaults::resetStandard()
{
    UserDefaults& d = standard();
    std::lock_guard lock(d.mutex_);
    d.loaded_ = false;
    d.dirty_ = false;
    d.values_ = Json::object();
}

UserDefaults::UserDefaults(std::string path) : fixedPath_(std::move(path)) {}

std::string UserDefaults::path()
{
    return fixedPath_.empty() ? standardPath() : fixedPath_;
}

void UserDefaults::loadIfNeeded()
{
    std::string current = path();
    // The standard store also reloads when the home generation moves, even if the path text stays
    // the same; a fixed path ignores the generation. A reload discards unsaved changes.
    if (loaded_ && current == loadedPath_ && (!fixedPath_.empty() || loadedGeneration_ == files::homeGeneration()))
        return;
    // Marked as loaded before reading, so a missing or damaged file counts as an empty store and
    // is not read again on every access.
    loaded_ = true;
    dirty_ = false;
    loadedPath_ = current;
    loadedGeneration_ = files::homeGeneration();
    values_ = Json::object();

    std::optional<std::string> text = files::read(current);
    if (!text)
        return; // first run: nothing stored yet
    std::optional<Json> parsed = json::parse(*text);
    if (parsed && parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
    }
    // Moving the damaged file away keeps the next save, which writes to the same path, from
    // overwriting its content.
    std::string aside = current + ".damaged";
    bool moved = files::move(current, aside);
    log::warning("user defaults: " + current + " is damaged; " +
                 (moved ? "moved to " + aside : std::string("could not be moved aside")) + ", starting empty");
}

bool UserDefaults::save()
{
    if (!dirty_)
        return true;
    if (!files::writeAtomically(loadedPath_, json::pretty(values_))) {
        log::error("user defaults: could not write " + loadedPath_);
        return false;
    }
    dirty_ = false;
    return true;
}

// The pointer refers into values_: use it only under the lock and before the next store or reload.
const Json* UserDefaults::lookup(std::string_view key)
{
    loadIfNeeded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

void UserDefaults::store(std::string_view key, Json value)
{
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Null means removal, which is how removeObjectForKey works; setObject with a null value
    // removes the key too.
    if (value.is_null()) {
        auto it = values_.find(key);
        if (it == values_.end())
            return;
        values_.erase(it);
    } else {
        auto it = values_.find(key);
        // Json compares numbers by value, so 1 equals 1.0; the type check lets setDouble(1.0)
        // still replace a stored integer 1.
        if (it != values_.end() && *it == value && it->type() == value.type())
            return;
        values_[std::string(key)] = std::move(value);
    }
    // Stays set when the write fails, so the next changing store or synchronize tries again.
    dirty_ = true;
    save();
}

bool UserDefaults::boolForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    return v ? json::asBoolean(*v) : false;
}

int64_t UserDefaults::integerForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    return v ? json::asInteger(*v) : 0;
}

double UserDefaults::doubleForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    return v ? json::asNumber(*v) : 0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean()))
        return std::nullopt;
    return json::asText(*v);
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    if (!v)
        return std::nullopt;
    if (v->is_string())
        return v->get<std::string>(); // the platform hands back text stored where data is read
    const Json* encoded = json::find(*v, kDataTag);
    // The size check leaves an ordinary object that merely has this key among others undecoded.
    // {"$data": "aGk="} gives the bytes "hi".
    if (!encoded || !encoded->is_string() || v->size() != 1)
        return std::nullopt;
    return base64Decode(encoded->get<std::string>());
}

Json UserDefaults::objectForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const Json* v = lookup(key);
    return v ? *v : Json();
}

// A null read from the file counts as present here, while objectForKey returns null for it and for
// a missing key alike.
bool UserDefaults::hasKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    return lookup(key) != nullptr;
}

void UserDefaults::setBool(bool value, std::string_view key)
{
    store(key, Json(value));
}
void UserDefaults::setInteger(int64_t value, std::string_view key)
{
    store(key, Json(value));
}
void UserDefaults::setDouble(double value, std::string_view key)
{
    store(key, Json(value));
}
void UserDefaults::setString(std::string_view value, std::string_view key)
{
    store(key, Json(std::string(value)));
}

void UserDefaults::setData(std::string_view bytes, std::string_view key)
{
    store(key, Json{{kDataTag, base64Encode(bytes)}});
}

void UserDefaults::setObject(const Json& value, std::string_view key)
{
    store(key, value);
}
void UserDefaults::removeObjectForKey(std::string_view key)
{
    store(key, Json());
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return save();
}

} // namespace kit
