/*
 * Keeps a list of observers and calls the matching ones for each posted notification. Registering
 * stores an entry under a fresh id and hands back a token; destroying, resetting or assigning over
 * the token removes that entry. Posting copies the matches under the lock and calls them with it
 * released. A token holds a plain pointer to its centre, so the centre must outlive every token
 * still registered with it.
 */
#include "kit/base/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kit {

struct NotificationCenter::Impl {
    struct Entry {
        uint64_t id;
        std::string name;
        const void* sender;
        // Shared with the copies made by post, so an observer that removes itself isn't destroyed
        // while it runs.
        std::shared_ptr<Observer> observer;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
    // Starts at 1 because 0 is the id of an empty token.
    uint64_t nextId = 1;

    bool isRegistered(uint64_t id)
    {
        std::lock_guard lock(mutex);
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    }
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed, so tokens held by other statics stay valid at exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(const std::string& name, Observer observer, const void* sender)
{
    std::lock_guard lock(impl_->mutex);
    uint64_t id = impl_->nextId++;
    impl_->entries.push_back({id, name, sender, std::make_shared<Observer>(std::move(observer))});
    return ObserverToken(this, id);
}

void NotificationCenter::post(const Notification& notification)
{
    // Observers added during delivery aren't in this list and wait for the next post.
    std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& e : impl_->entries) {
            if (!e.name.empty() && e.name != notification.name)
                continue;
            if (e.sender && e.sender != notification.object.get())
                continue;
            targets.emplace_back(e.id, e.observer);
        }
    }
    for (auto& [id, observer] : targets) {
        // An observer removed by an earlier one during this delivery is not called.
        if (impl_->isRegistered(id) && *observer)
            (*observer)(notification);
    }
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object, Json userInfo)
{
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::remove(uint64_t id)
{
    // Declared before the lock, so destroyed after it is released; the observer may own tokens
    // whose destructors call remove again.
    std::shared_ptr<Observer> dropped; // destroyed outside the lock
    std::lock_guard lock(impl_->mutex);
    auto it = std::find_if(impl_->entries.begin(), impl_->entries.end(),
                           [&](const Impl::Entry& e) { return e.id == id; });
    if (it == impl_->entries.end())
        return;
    dropped = std::move(it->observer);
    impl_->entries.erase(it);
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : center_(other.center_), id_(other.id_)
{
    // Emptied so that the moved-from token's destructor doesn't unregister the observer.
    other.center_ = nullptr;
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    // Without this test, a self-move would drop the registration.
    if (this != &other) {
        reset();
        center_ = other.center_;
        id_ = other.id_;
        other.center_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

ObserverToken::~ObserverToken()
{
    reset();
}

void ObserverToken::reset()
{
    if (center_ && id_)
        center_->remove(id_);
    center_ = nullptr;
    id_ = 0;
}

} // namespace kit
