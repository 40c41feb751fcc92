#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/base/Json.h"

namespace kit {

// A broadcast: `object` is the sender (compared by identity when observing one sender) or a payload
// the receivers know how to read; `userInfo` carries the dictionary.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    Json userInfo;
};

// Unregisters its observer when destroyed or reset. Move-only.
class ObserverToken final {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&&) noexcept;
    ObserverToken& operator=(ObserverToken&&) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    explicit operator bool() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(class NotificationCenter* center, uint64_t id) : center_(center), id_(id) {}
    class NotificationCenter* center_ = nullptr;
    uint64_t id_ = 0;
};

// The platform's notification centre: delivery is synchronous, on the posting thread, to observers
// in the order they registered. Observers may add or remove observers while being called.
class NotificationCenter final {
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` (every name when empty) from any sender, or only from `sender` when given.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Observer observer, const void* sender = nullptr);

    void post(const Notification& notification);
    void post(const std::string& name, std::shared_ptr<void> object = nullptr, Json userInfo = {});

    NotificationCenter();
    ~NotificationCenter();

private:
    friend class ObserverToken;
    void remove(uint64_t id);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kit
