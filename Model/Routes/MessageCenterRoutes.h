#pragma once

#include <cstdint>

// The message centre's screens other features open (core/ScreenRouter.h).

// The message centre on one of its pages (0 notices, 1 replies, 2 private chats), as its openers
// leave it: the page's offset and title selected, the page asked to load before the push.
// `fromPush` also switches the swipe-back off (push routing does).
struct XQMessageCenterRoute {
    static constexpr const char* className = "XQMessageViewController";
    int32_t page = 0;
    bool fromPush = false;
    template <class V> void fields(V& v)
    {
        v("page", page);
        v("fromPush", fromPush);
    }
};

// A list of members: 0 new fans and all fans, 1 follows, 2 fans (the member `userId`), 3 the
// likers of the trend `userId`, 4 the likers of the post `userId`.
struct XQFansListRoute {
    static constexpr const char* className = "XQFansListViewController";
    int32_t typeId = 0;
    int64_t userId = 0;
    template <class V> void fields(V& v)
    {
        v("typeId", typeId);
        v("userId", userId);
    }
};
