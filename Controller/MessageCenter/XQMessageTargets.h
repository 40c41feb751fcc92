#pragma once

#include <optional>
#include <string>

#include "api/notice/ATNoticeTrendsModel.h"
#include "api/users/ATUsersNoticeModel.h"
#include "kit/base/Json.h"


// What a tapped notice opens: a screen by class name with its parameters (pushed), or an in-app
// browser on an http(s) address (presented). Nothing when the notice names no target the app can
// show: an id of 0, a missing record, an address of another scheme, an unknown kind.
struct XQMessageTarget {
    std::string className; // empty for the browser
    kit::Json parameters = kit::Json::object();
    std::string webUrl; // the browser's address; only http and https

    bool isWeb() const { return className.empty(); }
};

namespace XQMessageTargets {

// The message centre's tables.
std::optional<XQMessageTarget> noticeTarget(const ATUsersNoticeModel& notice);
std::optional<XQMessageTarget> officialTarget(const ATNoticeOfficialsModel& official);
std::optional<XQMessageTarget> replyTarget(const ATNoticeTrendsModel& notice);
std::optional<XQMessageTarget> favTarget(const ATNoticeTrendsModel& notice);
// The older message lists' tables.
std::optional<XQMessageTarget> olderReplyTarget(const ATNoticeTrendsModel& notice);
std::optional<XQMessageTarget> olderFavTarget(const ATNoticeTrendsModel& notice);
std::optional<XQMessageTarget> memberTarget(const ATUsersModel& member);
std::optional<XQMessageTarget> memberIdTarget(int64_t userId);

// An address the in-app browser may open: http or https with a host; anything else is refused.
bool isWebAddress(const std::string& url);

} // namespace XQMessageTargets
