/*
 * Keeps red dots in step with the counts in server notices. A plain dot follows its own key: it
 * shows while the count is at least 1. A parent dot covers several keys and lights only when one
 * of them has grown since the notice before; it goes dark through the hidden... methods, not
 * through a falling count. The previous notice lives in dataSourceWarp_, which setUp reads from
 * file and saveLastModel writes back when the application resigns active. Version and chat dots
 * share the parent maps, each with its own combined key as its single child.
 */
#include "Controller/Base/XQDotService.h"

#include <charconv>
#include <limits>

#include "kit/base/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/View.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"

#include "api/AppSettings.h"
#include "core/KQUtilFiles.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQRpcClient.h"
#include "core/XQTheme.h"

namespace {

constexpr const char* kRecordName = "XQDotService";
constexpr const char* kLastNoticeEntry = "lastNoticeDict";
constexpr double kChatDotWidth = 10;
// The module red (255, 68, 85).
constexpr kit::Color kDotColor = XQTheme::red;

std::string appVersion()
{
    return AppSettings::shared().appVersion();
}

// An integer count as the service keeps it; unsigned values beyond the signed range are capped.
std::optional<int64_t> countOf(const kit::Json& value)
{
    // Tested before the signed case so that a value above the int64_t maximum is capped rather
    // than converted to a wrong number.
    if (value.is_number_unsigned()) {
        auto n = value.get<uint64_t>();
        return n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                              : static_cast<int64_t>(n);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    // Some answers send their counts as decimal text ("3").
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        int64_t n = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be a number: "3" gives 3, while "3a", " 3" and "" give no count.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size())
            return n;
    }
    return std::nullopt;
}

} // namespace

XQDotService& XQDotService::sharedInstance()
{
    // Made once and kept for the life of the process: its dots may sit in views that outlive any
    // orderly teardown of statics.
    static XQDotService* instance = new XQDotService();
    return *instance;
}

XQDotService::XQDotService()
{
    setUp();
    // The handler looks the instance up when the notification arrives, so nothing calls
    // sharedInstance() while the constructor is still running inside it.
    resignActive_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationWillResignActiveNotification,
        [](const kit::Notification&) { sharedInstance().saveLastModel(); });
}

// Drops all registrations and reads the saved record again. The chat dot is registered last
// because it goes into the maps cleared above it.
void XQDotService::setUp()
{
    chatInnerDot_.reset();
    dotViewDict_.clear();
    earlierDots_.clear();
    commonKeysDotViewDict_.clear();
    keysAndCommKeysDict_.clear();
    commKeyFocusDict_.clear();
    unreadChatMsg_ = 0;
    dataSourceWarp_ = RZAutoCodingWarp::readFromFileName(kRecordName);
    chatInnerDot_ = registerChatDot(XQChatInnerDotKey);
}

// The constructor does not do this, so it has to be called once for the client's notices to reach
// the dots.
void XQDotService::listenToRequestClient()
{
    TQRpcClient::setNoticeHandler(
        [](const std::optional<kit::Json>& notice) { sharedInstance().refreshNotice(notice); });
}

// The saved record is read again, not erased, so the previous notice on file still counts
// afterwards.
void XQDotService::resetForTesting()
{
    sharedInstance().setUp();
}

// Joins the keys in the order given: {"a", "b"} makes "ab" and {"b", "a"} makes "ba". Registering,
// hiding and focusing a parent must therefore use the same order.
std::string XQDotService::combinedKey(const std::vector<std::string>& keys)
{
    std::string combined;
    for (const auto& key : keys)
        combined += key;
    return combined;
}

std::optional<XQDotService::NoticeDict> XQDotService::lastNoticeDict() const
{
    const auto& dict = dataSourceWarp_->modelDict();
    auto it = dict.find(kLastNoticeEntry);
    if (it == dict.end())
        return std::nullopt;
    const kit::Json* json = it->second.json();
    if (!json || !json->is_object())
        return std::nullopt;
    NoticeDict notice;
    for (auto entry = json->begin(); entry != json->end(); ++entry) {
        auto count = countOf(entry.value());
        // One unreadable entry discards the whole record, and the next refresh then lights no
        // parent. noticeFromJson differs: it skips only the bad entry.
        if (!count)
            return std::nullopt;
        notice[entry.key()] = *count;
    }
    return notice;
}

void XQDotService::setLastNoticeDict(const std::optional<NoticeDict>& notice)
{
    // A reference into the record, so the change is made in memory at once but reaches the file
    // only through saveLastModel.
    auto& dict = dataSourceWarp_->modelDict();
    if (!notice) {
        dict.erase(kLastNoticeEntry);
        return;
    }
    kit::Json json = kit::Json::object();
    for (const auto& [key, count] : *notice)
        json[key] = count;
    dict[kLastNoticeEntry] = kit::Object(std::move(json));
}

std::shared_ptr<kit::View> XQDotService::makeDot(double width) const
{
    auto dot = kit::View::create({0, 0, width, width});
    dot->setBackgroundColor(kDotColor);
    // Half the width as radius makes the square a circle, for example 5 for the 10-point chat dot.
    dot->layer().setCornerRadius(width / 2);
    dot->setClipsToBounds(true);
    // Dots start hidden; a notice, a version check or a chat message reveals them.
    dot->setHidden(true);
    return dot;
}

std::shared_ptr<kit::View> XQDotService::registerDot(const std::string& key, double width)
{
    auto dot = makeDot(width);
    // The dot it replaces may still show (a second message centre over the first): it keeps
    // following the counts while someone holds it.
    if (auto earlier = dotViewDict_.find(key); earlier != dotViewDict_.end() && earlier->second)
        earlierDots_[key].push_back(earlier->second);
    dotViewDict_[key] = dot;
    return dot;
}

void XQDotService::storeParent(const std::string& combined, std::vector<std::string> children,
                               std::shared_ptr<kit::View> dot)
{
    commonKeysDotViewDict_[combined] = std::move(dot);
    keysAndCommKeysDict_[combined] = std::move(children);
}

std::shared_ptr<kit::View> XQDotService::registerParentDot(const std::vector<std::string>& keys, double width)
{
    auto dot = makeDot(width);
    storeParent(combinedKey(keys), keys, dot);
    return dot;
}

std::shared_ptr<kit::View> XQDotService::registerUpdateVersion(const std::string& key, double dotSize)
{
    auto dot = makeDot(dotSize);
    std::string combined = XQVersionUpdateKey + key;
    storeParent(combined, {combined}, dot);
    // Versions compare component by component, so "2.10" counts as newer than "2.9".
    bool seen = kit::UserDefaults::standard().hasKey(combined + appVersion());
    // Shown only when the running version is not the latest and this version has not been marked
    // as seen.
    if (!KQUtil::isLatestVersion() && !seen)
        dot->setHidden(false);
    return dot;
}

void XQDotService::hiddenUpdateVersion(const std::string& key)
{
    std::string combined = XQVersionUpdateKey + key;
    // Only the presence of the entry is tested, not its value. The version is part of the key, so
    // a mark made under 2.9 does not count under 2.10 and the dot can show again.
    kit::UserDefaults::standard().setString("_", combined + appVersion());
    if (auto it = commonKeysDotViewDict_.find(combined); it != commonKeysDotViewDict_.end() && it->second)
        it->second->setHidden(true);
}

std::shared_ptr<kit::View> XQDotService::registerChatDot(const std::string& key)
{
    auto dot = makeDot(kChatDotWidth);
    // The prefix is what refreshChatUnreadNum searches for, so a dot stored without it would not
    // light for chat messages.
    std::string combined = XQLeanCloudKey + key;
    storeParent(combined, {combined}, dot);
    return dot;
}

void XQDotService::hiddenChatDot(const std::string& key)
{
    // The count is cleared even when no dot is registered under the key.
    unreadChatMsg_ = 0;
    if (auto it = commonKeysDotViewDict_.find(XQLeanCloudKey + key); it != commonKeysDotViewDict_.end() && it->second)
        it->second->setHidden(true);
}

void XQDotService::hiddenParentDot(const std::vector<std::string>& keys)
{
    if (auto it = commonKeysDotViewDict_.find(combinedKey(keys)); it != commonKeysDotViewDict_.end() && it->second)
        it->second->setHidden(true);
}

// Focus only stops a dot from being lit; one already showing stays until it is hidden. Growth
// during focus is not made up later: if a count goes from 2 to 5 while focused, 5 becomes the
// value to beat.
void XQDotService::focusParentDot(const std::vector<std::string>& keys, bool isFocus)
{
    commKeyFocusDict_[combinedKey(keys)] = isFocus;
}

bool XQDotService::isFocused(const std::string& combined) const
{
    auto it = commKeyFocusDict_.find(combined);
    return it != commKeyFocusDict_.end() && it->second;
}

void XQDotService::light(const std::string& combined)
{
    if (isFocused(combined))
        return;
    if (auto it = commonKeysDotViewDict_.find(combined); it != commonKeysDotViewDict_.end() && it->second)
        it->second->setHidden(false);
}

// A missing notice or one that is not an object gives an empty result, which leaves the plain dots
// as they are.
XQDotService::NoticeDict XQDotService::noticeFromJson(const std::optional<kit::Json>& notice)
{
    NoticeDict counts;
    if (!notice || !notice->is_object())
        return counts;
    for (auto it = notice->begin(); it != notice->end(); ++it)
        if (auto count = countOf(it.value()))
            counts[it.key()] = *count;
    return counts;
}

void XQDotService::refreshNotice(const std::optional<kit::Json>& notice)
{
    refreshNotice(noticeFromJson(notice));
}

void XQDotService::refreshNotice(const NoticeDict& notice)
{
    for (const auto& [key, dot] : dotViewDict_) {
        auto it = notice.find(key);
        if (it == notice.end() || !dot)
            continue;
        // A count of 0 or below hides the dot, 1 or more shows it; a key absent from the notice
        // leaves it unchanged.
        dot->setHidden(it->second < 1);
    }
    for (auto entry = earlierDots_.begin(); entry != earlierDots_.end();) {
        auto& dots = entry->second;
        // Dots nobody holds any more are dropped on each refresh, even when the notice lacks their
        // key.
        std::erase_if(dots, [](const std::weak_ptr<kit::View>& dot) { return dot.expired(); });
        if (auto it = notice.find(entry->first); it != notice.end()) {
            for (const auto& weak : dots)
                if (auto dot = weak.lock())
                    dot->setHidden(it->second < 1);
        }
        // erase returns the next entry, so the loop can remove the current one and carry on.
        entry = dots.empty() ? earlierDots_.erase(entry) : std::next(entry);
    }
    auto last = lastNoticeDict();
    if (last) {
        for (const auto& [combined, children] : keysAndCommKeysDict_) {
            for (const auto& child : children) {
                auto now = notice.find(child);
                auto before = last->find(child);
                if (now == notice.end() || before == last->end())
                    continue;
                // Going from 2 to 3 lights the parent; 3 to 3 or 3 to 1 does nothing. A key needs
                // a count in both notices to be compared, so its first appearance lights nothing.
                if (now->second > before->second)
                    light(combined);
            }
        }
    }
    // Stored after the comparison, which would otherwise set the notice against itself. It
    // replaces the old one whole, so a key missing here has nothing to compare with next time.
    setLastNoticeDict(notice);
}

void XQDotService::refreshChatUnreadNum()
{
    for (const auto& [combined, children] : keysAndCommKeysDict_) {
        for (const auto& child : children) {
            // Lights any entry with a child key containing the chat prefix, so a parent that lists
            // such a key lights along with the chat dots. Focused ones stay dark.
            if (child.find(XQLeanCloudKey) != std::string::npos)
                light(combined);
        }
    }
}

void XQDotService::saveLastModel()
{
    // Uses the name setUp reads from, so the next launch compares against the last notice saved
    // here.
    dataSourceWarp_->saveAsFileName(kRecordName);
}
