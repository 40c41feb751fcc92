#pragma once

#include <cstdint>

// What is shared. The numbers are the system's own; a new kind of content adds a value here and a
// row to the share-type table in XQShareViewController.cpp.
enum class XQShareType : int64_t {
    trendPhoto = 0,
    news = 1,
    releaseItem = 2,
    identify = 3,
    application = 4,
    inviteCode = 5,
    vote = 6,
    topic = 7,
    post = 8,
    shortVideo = 9,
    clockIn = 10,
    liveRoom = 11,
    consultingReport = 12,
    webPage = 13,
};

// Where a share goes. The numbers are the system's own (analytics, the web page's share event);
// a number outside 1 to 4 goes nowhere.
enum class XQShareTarget : int64_t {
    weChatSession = 1,
    weChatTimeline = 2,
    qq = 3,
    weibo = 4,
};
