/*
 * Keeps the scheduled notifications in memory and in a JSON file, with a single run loop timer set
 * for the earliest of them. When it goes off, fireDue() takes out what is due, updates the list,
 * saves, sets the timer again and only then delivers. Delivery posts a notification for the window
 * and calls the delegate, or queues the item until there is one. Code that changes the entries has
 * to call save() and arm() afterwards, or the file and the timer no longer match the list.
 */
#include "kit/services/LocalNotificationCenter.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/services/ServiceFiles.h"

namespace kit {
namespace {

constexpr const char* kNotificationsFileName = "local-notifications.json";

std::shared_ptr<LocalNotificationCenter>& localNotificationCenterSlot()
{
    static std::shared_ptr<LocalNotificationCenter> center;
    return center;
}

} // namespace

std::shared_ptr<LocalNotificationCenter> LocalNotificationCenter::shared()
{
    auto& slot = localNotificationCenterSlot();
    if (!slot)
        slot = create(services::defaultFolder());
    return slot;
}

void LocalNotificationCenter::resetSharedForTesting()
{
    localNotificationCenterSlot().reset();
}

// load() and arm() run here and not in the constructor because weak_from_this() is still empty
// there, and a timer set with an empty pointer would do nothing when it fires.
std::shared_ptr<LocalNotificationCenter> LocalNotificationCenter::create(std::string folder)
{
    auto center = std::make_shared<LocalNotificationCenter>(std::move(folder));
    center->load();
    center->arm();
    return center;
}

LocalNotificationCenter::LocalNotificationCenter(std::string folder)
    : path_(files::join(folder, kNotificationsFileName))
{}

LocalNotificationCenter::~LocalNotificationCenter()
{
    if (timer_)
        RunLoop::main().cancel(timer_);
}

void LocalNotificationCenter::setDelegate(std::weak_ptr<LocalNotificationDelegate> delegate)
{
    delegate_ = std::move(delegate);
    if (pending_.empty())
        return;
    // Handed over on the next turn of the loop, not inside the caller's set-up.
    std::weak_ptr<LocalNotificationCenter> weak = weak_from_this();
    // If the delegate is gone again by the time this runs, flushPending() leaves the queue as it
    // is for the next one.
    RunLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->flushPending();
    });
}

std::string LocalNotificationCenter::scheduleLocalNotification(LocalNotification notification)
{
    // NaN also compares false with everything, which would upset the search for the earliest entry
    // in arm().
    if (!std::isfinite(notification.fireDate))
        return {}; // a notification that can never fire is not kept
    if (notification.identifier.empty())
        notification.identifier = uuidString();
    // The identifier is settled before this, so a replaced notification is dropped here and its
    // successor goes to the end of the list.
    std::erase_if(entries_,
                  [&](const Entry& entry) { return entry.notification.identifier == notification.identifier; });
    // Copied now because the notification is moved into its entry below.
    const std::string identifier = notification.identifier;
    // A daily notification whose fire date has passed starts at its next local time; a one-shot one
    // fires at once.
    const double first = notification.repeatInterval == CalendarUnit::day
                             ? LocalNotification::nextLocalTimeAfter(notification.fireDate, Clock::now())
                             : notification.fireDate;
    entries_.push_back({std::move(notification), first});
    save();
    arm();
    return identifier;
}

// Goes through the run loop, so the delegate is not called before this method returns; the list
// and the file stay untouched.
void LocalNotificationCenter::presentLocalNotificationNow(LocalNotification notification)
{
    std::weak_ptr<LocalNotificationCenter> weak = weak_from_this();
    RunLoop::main().post([weak, notification = std::move(notification)] {
        if (auto self = weak.lock())
            self->deliver(notification);
    });
}

// Matches by identifier alone, whatever the other fields hold, and leaves the file and the timer
// alone when nothing was removed.
void LocalNotificationCenter::cancelLocalNotification(const LocalNotification& notification)
{
    const auto before = entries_.size();
    std::erase_if(entries_,
                  [&](const Entry& entry) { return entry.notification.identifier == notification.identifier; });
    if (entries_.size() == before)
        return;
    save();
    arm();
}

void LocalNotificationCenter::cancelAllLocalNotifications()
{
    entries_.clear();
    save();
    arm();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const
{
    std::vector<LocalNotification> list;
    list.reserve(entries_.size());
    for (const auto& entry : entries_)
        list.push_back(entry.notification);
    return list;
}

// For a daily notification this can be later than its fireDate, which stays as scheduled while
// nextFire moves on.
std::optional<double> LocalNotificationCenter::nextFireDate(const std::string& identifier) const
{
    for (const auto& entry : entries_) {
        if (entry.notification.identifier == identifier)
            return entry.nextFire;
    }
    return std::nullopt;
}

void LocalNotificationCenter::load()
{
    const auto document = services::readJsonFile(path_);
    if (!document)
        return;
    for (const auto& record : json::list(*document, "notifications")) {
        auto notification = LocalNotification::fromJson(record);
        if (!notification || !std::isfinite(notification->fireDate))
            continue;
        if (notification->identifier.empty())
            notification->identifier = uuidString();
        // The next firing is stored beside the fire date. A daily notification that has already
        // fired would otherwise come back with its old fire date and fire again at start-up.
        double next = json::number(record, "nextFireDate", notification->fireDate);
        if (!std::isfinite(next))
            next = notification->fireDate;
        entries_.push_back({std::move(*notification), next});
    }
}

void LocalNotificationCenter::save() const
{
    Json list = Json::array();
    for (const auto& entry : entries_) {
        Json record = entry.notification.toJson();
        record["nextFireDate"] = entry.nextFire;
        list.push_back(std::move(record));
    }
    Json document = Json::object();
    document["notifications"] = std::move(list);
    services::writeJsonFile(path_, document);
}

// Replaces the timer with one for the earliest entry, or leaves none when the list is empty. A
// timer_ of 0 means that no timer is set.
void LocalNotificationCenter::arm()
{
    if (timer_) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
    if (entries_.empty())
        return;
    const auto earliest = std::min_element(entries_.begin(), entries_.end(),
                                           [](const Entry& a, const Entry& b) { return a.nextFire < b.nextFire; });
    // The timer holds a weak pointer so that it does not keep the centre alive.
    std::weak_ptr<LocalNotificationCenter> weak = weak_from_this();
    timer_ = RunLoop::main().schedule(earliest->nextFire, [weak] {
        if (auto self = weak.lock())
            self->fireDue();
    });
}

void LocalNotificationCenter::fireDue()
{
    // This timer has just gone off, so its id is cleared and arm() has nothing to cancel.
    timer_ = 0;
    const double now = Clock::now();
    std::vector<Entry> due;
    for (auto& entry : entries_) {
        // Copied, since the entries themselves are removed or moved on before delivery.
        if (entry.nextFire <= now)
            due.push_back(entry);
    }
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.nextFire < b.nextFire; });
    // A one-shot notification leaves the list; a daily one moves on to its next day after now.
    std::erase_if(entries_, [now](Entry& entry) {
        if (entry.nextFire > now)
            return false;
        if (entry.notification.repeatInterval != CalendarUnit::day)
            return true;
        // Days missed while the app was not running are not made up one by one: due Monday 21:00
        // and seen Thursday 22:00, it is delivered once and moves to Friday 21:00.
        entry.nextFire = LocalNotification::nextLocalTimeAfter(entry.nextFire, now);
        return false;
    });
    // Saving and arming come before delivery, so a delegate that schedules or cancels from its
    // callback works on the updated list and its changes are not overwritten.
    save();
    arm();
    for (const auto& entry : due)
        deliver(entry.notification);
}

// The window's notification is posted whether or not a delegate is set. With A still waiting and B
// firing, B joins the queue and the delegate gets A, then B; without a delegate flushPending()
// returns at once and both stay.
void LocalNotificationCenter::deliver(const LocalNotification& notification)
{
    Json info = Json::object();
    info["alertBody"] = notification.alertBody;
    info["userInfo"] = notification.userInfo;
    NotificationCenter::defaultCenter().post(kLocalNotificationDeliveredNotification, nullptr, std::move(info));
    auto delegate = delegate_.lock();
    if (!delegate || !pending_.empty()) { // those waiting go first
        pending_.push_back(notification);
        flushPending();
        return;
    }
    delegate->didReceiveLocalNotification(notification);
}

void LocalNotificationCenter::flushPending()
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // The queue is emptied before the calls, so a delegate that causes another delivery from its
    // callback neither gets these again nor changes the list being walked.
    auto waiting = std::move(pending_);
    pending_.clear();
    for (const auto& notification : waiting)
        delegate->didReceiveLocalNotification(notification);
}

} // namespace kit
