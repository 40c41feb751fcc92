/*
 * Remembers measured sizes in a hash map keyed by one packed string, with a list beside it that
 * holds the same keys in the order they were added. A miss measures, drops the oldest entries
 * until there is room, then adds to both. Removal of single entries goes through Impl::forget,
 * which keeps map and list in step.
 */
#include "kit/ui/FittingSizeCache.h"

#include <list>
#include <unordered_map>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Application.h"

namespace kit {

namespace {

// identifier, width and content key in one string: a lookup is one hash of a short text.
std::string keyFor(std::string_view identifier, double width, std::string_view contentKey)
{
    std::string key;
    key.reserve(identifier.size() + contentKey.size() + 12);
    key.append(identifier);
    key.push_back('\x1f');
    // The width goes in as its raw bytes, so two widths share an entry only when they are bit for
    // bit equal.
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    key.push_back('\x1f');
    key.append(contentKey);
    return key;
}

std::string_view identifierOf(const std::string& key)
{
    // Cuts at the first separator, so an identifier must not contain '\x1f' itself. Later ones, in
    // the width bytes or the content key, do no harm.
    return std::string_view(key).substr(0, key.find('\x1f'));
}

} // namespace

struct FittingSizeCache::Impl {
    struct Entry {
        Size size;
        // List iterators survive changes to other nodes, so an entry can be unlinked without
        // searching ages.
        std::list<std::string>::iterator age;
    };
    std::unordered_map<std::string, Entry> sizes;
    std::list<std::string> ages; // oldest first
    size_t limit = 4096;
    ObserverToken memoryWarning;

    void forget(std::unordered_map<std::string, Entry>::iterator it)
    {
        // The age node goes first, because its iterator lives in the map entry erased next.
        ages.erase(it->second.age);
        sizes.erase(it);
    }
};

FittingSizeCache& FittingSizeCache::shared()
{
    static FittingSizeCache cache;
    return cache;
}

FittingSizeCache::FittingSizeCache() : impl_(new Impl)
{
    impl_->memoryWarning = NotificationCenter::defaultCenter().addObserver(
        kApplicationDidReceiveMemoryWarningNotification, [this](const Notification&) { clear(); });
}

FittingSizeCache::~FittingSizeCache()
{
    delete impl_;
}

Size FittingSizeCache::fittingSize(std::string_view identifier, double width, std::string_view contentKey,
                                   const std::function<Size()>& measure)
{
    std::string key = keyFor(identifier, width, contentKey);
    auto it = impl_->sizes.find(key);
    if (it != impl_->sizes.end())
        return it->second.size;
    // Without a measure function the size is zero, and that is kept like a measured one.
    const Size size = measure ? measure() : Size{};
    // Room is made before adding, so the count stays within the limit. A hit does not refresh an
    // entry's age.
    while (impl_->sizes.size() >= impl_->limit && !impl_->ages.empty())
        impl_->forget(impl_->sizes.find(impl_->ages.front()));
    impl_->ages.push_back(key);
    impl_->sizes.emplace(std::move(key), Impl::Entry{size, std::prev(impl_->ages.end())});
    return size;
}

bool FittingSizeCache::contains(std::string_view identifier, double width, std::string_view contentKey) const
{
    return impl_->sizes.count(keyFor(identifier, width, contentKey)) > 0;
}

void FittingSizeCache::invalidate(std::string_view identifier, std::string_view contentKey)
{
    for (auto it = impl_->sizes.begin(); it != impl_->sizes.end();) {
        const std::string& key = it->first;
        // The width is skipped, so the row is forgotten at every width. The length check fixes
        // where the content key starts: "cell" and "42" need 4 + 2 + 8 + 2 = 16 bytes, which keeps
        // a longer key that merely ends in "42" from matching.
        const bool match = identifierOf(key) == identifier && key.size() >= contentKey.size() &&
                           std::string_view(key).substr(key.size() - contentKey.size()) == contentKey &&
                           key.size() == identifier.size() + 2 + sizeof(double) + contentKey.size();
        auto next = std::next(it);
        if (match)
            impl_->forget(it);
        it = next;
    }
}

void FittingSizeCache::invalidateIdentifier(std::string_view identifier)
{
    for (auto it = impl_->sizes.begin(); it != impl_->sizes.end();) {
        auto next = std::next(it);
        if (identifierOf(it->first) == identifier)
            impl_->forget(it);
        it = next;
    }
}

void FittingSizeCache::clear()
{
    impl_->sizes.clear();
    impl_->ages.clear();
}

size_t FittingSizeCache::count() const
{
    return impl_->sizes.size();
}

void FittingSizeCache::setCountLimit(size_t limit)
{
    // A limit of 0 becomes 1.
    impl_->limit = limit == 0 ? 1 : limit;
    while (impl_->sizes.size() > impl_->limit)
        impl_->forget(impl_->sizes.find(impl_->ages.front()));
}

} // namespace kit
