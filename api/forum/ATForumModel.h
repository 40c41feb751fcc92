/*
 * Describes one topic with its author, counters, review state and attached activity, and offers
 * these to a visitor by key. List, search and creation results all carry it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/forum/ATForumsActivityModel.h"
#include "api/users/ATUsersModel.h"

// One member-created topic; `audit` 0 under review, 1 approved, 2 rejected.
struct ATForumModel {
    static constexpr const char* className = "ATForumModel";

    int32_t forumId = 0;
    std::string title;
    std::string cover;
    std::string desc;
    ATUsersModel userInfo;
    int32_t readCount = 0;
    int32_t postsCount = 0;
    int32_t type = 0;
    int32_t audit = 0;
    std::string formatTime;
    double height = 0; // row height measured by list screens; the server does not send it
    std::string reason;
    int32_t isActivity = 0;
    // Held by value, so it exists with empty texts even when no activity was supplied; isActivity
    // is a separate number.
    ATForumsActivityModel activity;
    int32_t isAttention = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("forumId", forumId);
        v("title", title);
        v("cover", cover);
        v("desc", desc);
        v("userInfo", userInfo);
        v("readCount", readCount);
        v("postsCount", postsCount);
        v("type", type);
        v("audit", audit);
        v("formatTime", formatTime);
        // Visited like the other members although screens fill it in, so a visitor that writes a
        // topic out also receives the measured height.
        v("height", height);
        v("reason", reason);
        v("isActivity", isActivity);
        v("activity", activity);
        v("isAttention", isAttention);
    }
};
