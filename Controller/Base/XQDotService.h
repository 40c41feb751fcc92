#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"

namespace kit {
class View;
}
class RZAutoCodingWarp;

// Prefix of the combined key of an app-update dot and of its seen flag in the user defaults.
inline constexpr const char* XQVersionUpdateKey = "XQVersionUpdateKey";
// Prefix of the combined key of a chat dot; a child key that contains it makes its parent a chat
// parent, lit by every private message.
inline constexpr const char* XQLeanCloudKey = "XQLeanCloudKey";
// Key of the chat dot the service makes for itself at creation.
inline constexpr const char* XQChatInnerDotKey = "chatInnerDot";

// The red dots of the application. A screen asks for a dot under a key and places the view itself;
// from then on the service decides when it shows:
// - single dots (by key) follow the counts of every response's "notice" object: shown from 1 up,
//   hidden at 0 or below, untouched when the notice lacks their key;
// - parent dots (by the combined key of their child keys) light when a child's count grew since the
//   previous notice and the parent is not focused; only the screens put them out again;
// - chat dots are parents lit by every private message (refreshChatUnreadNum);
// - app-update dots show at registration while the installed version is older than the
//   configuration's latest one, until the place was visited once for this version.
// The last notice is kept in the named cache record "XQDotService", saved when the application
// resigns active, so growth is measured across launches. Main thread only.
class XQDotService final {
public:
    using NoticeDict = std::map<std::string, int64_t>;
    using DotMap = std::map<std::string, std::shared_ptr<kit::View>>;

    static XQDotService& sharedInstance();
    // Has the request client hand every answer's "notice" counts to refreshNotice of the shared
    // service (start-up; tests that send requests).
    static void listenToRequestClient();
    // Tests: forgets every registration and focus flag and reads the record of the current home
    // again, as a fresh launch would.
    static void resetForTesting();

    // The child keys joined in order with no separator.
    static std::string combinedKey(const std::vector<std::string>& keys);

    const std::shared_ptr<kit::View>& chatInnerDot() const { return chatInnerDot_; }
    void setChatInnerDot(std::shared_ptr<kit::View> dot) { chatInnerDot_ = std::move(dot); }

    // The stored last notice: nothing when the record has none or holds something else than a map
    // of integers. Writing nothing removes it. Saved only by saveLastModel.
    std::optional<NoticeDict> lastNoticeDict() const;
    void setLastNoticeDict(const std::optional<NoticeDict>& notice);

    const std::shared_ptr<RZAutoCodingWarp>& dataSourceWarp() const { return dataSourceWarp_; }
    void setDataSourceWarp(std::shared_ptr<RZAutoCodingWarp> record) { dataSourceWarp_ = std::move(record); }

    DotMap& dotViewDict() { return dotViewDict_; }
    void setDotViewDict(DotMap dots) { dotViewDict_ = std::move(dots); }
    // A hidden dot of the width under the key, replacing any earlier dot of that key.
    std::shared_ptr<kit::View> registerDot(const std::string& key, double width);

    DotMap& commonKeysDotViewDict() { return commonKeysDotViewDict_; }
    void setCommonKeysDotViewDict(DotMap dots) { commonKeysDotViewDict_ = std::move(dots); }
    std::map<std::string, std::vector<std::string>>& keysAndCommKeysDict() { return keysAndCommKeysDict_; }
    void setKeysAndCommKeysDict(std::map<std::string, std::vector<std::string>> dict)
    {
        keysAndCommKeysDict_ = std::move(dict);
    }
    std::map<std::string, bool>& commKeyFocusDict() { return commKeyFocusDict_; }
    void setCommKeyFocusDict(std::map<std::string, bool> dict) { commKeyFocusDict_ = std::move(dict); }

    // A hidden dot standing for the child keys, stored under their combined key (replacing earlier
    // entries of that combined key).
    std::shared_ptr<kit::View> registerParentDot(const std::vector<std::string>& keys, double width);
    // An app-update dot under "XQVersionUpdateKey" + key, shown now when the installed version is
    // not the latest and the place was not visited for this version.
    std::shared_ptr<kit::View> registerUpdateVersion(const std::string& key, double dotSize);
    // Marks the app-update place of the key as visited for this version and hides its dot.
    void hiddenUpdateVersion(const std::string& key);

    int64_t unreadChatMsg() const { return unreadChatMsg_; }
    void setUnreadChatMsg(int64_t count) { unreadChatMsg_ = count; }

    // A hidden 10 x 10 chat dot under "XQLeanCloudKey" + key, its own only child.
    std::shared_ptr<kit::View> registerChatDot(const std::string& key);
    void hiddenChatDot(const std::string& key);
    void hiddenParentDot(const std::vector<std::string>& keys);
    // Records whether the parent of the keys is on screen; a focused parent does not light. No dot
    // changes at once.
    void focusParentDot(const std::vector<std::string>& keys, bool isFocus);

    // Applies the "notice" object of a response: a dictionary of text keys to integer counts
    // (nothing, or anything not a dictionary, counts as empty; entries whose value is not an
    // integer are left out).
    void refreshNotice(const std::optional<kit::Json>& notice);
    void refreshNotice(const NoticeDict& notice);
    // A private message arrived: lights every chat parent that is not focused.
    void refreshChatUnreadNum();

    // Saves the record (and with it the last notice) under "XQDotService".
    void saveLastModel();

    XQDotService(const XQDotService&) = delete;
    XQDotService& operator=(const XQDotService&) = delete;

private:
    XQDotService();
    void setUp();
    static NoticeDict noticeFromJson(const std::optional<kit::Json>& notice);
    std::shared_ptr<kit::View> makeDot(double width) const;
    void storeParent(const std::string& combined, std::vector<std::string> children, std::shared_ptr<kit::View> dot);
    bool isFocused(const std::string& combined) const;
    void light(const std::string& combined);

    std::shared_ptr<kit::View> chatInnerDot_;
    std::shared_ptr<RZAutoCodingWarp> dataSourceWarp_;
    DotMap dotViewDict_;
    // Dots replaced under their key, held weakly, kept in step with the key's count.
    std::map<std::string, std::vector<std::weak_ptr<kit::View>>> earlierDots_;
    DotMap commonKeysDotViewDict_;
    std::map<std::string, std::vector<std::string>> keysAndCommKeysDict_;
    std::map<std::string, bool> commKeyFocusDict_;
    int64_t unreadChatMsg_ = 0;
    kit::ObserverToken resignActive_;
};
