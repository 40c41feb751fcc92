#pragma once

#include <cstdint>
#include <string>

#include "api/notice/ATNoticeOfficialsModel.h"
#include "api/users/ATUsersModel.h"

// One row of a member's official notices or new-follower notices.
struct ATUsersNoticeModel {
    static constexpr const char* className = "ATUsersNoticeModel";

    int32_t usersNoticeId = 0;
    int32_t type = 0;
    int32_t unionId = 0;
    int32_t isRead = 0;
    std::string formatTime;
    ATNoticeOfficialsModel officials;
    ATUsersModel follow;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t isFollow = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("usersNoticeId", usersNoticeId);
        v("type", type);
        v("unionId", unionId);
        v("isRead", isRead);
        v("formatTime", formatTime);
        v("officials", officials);
        v("follow", follow);
        v("height", height);
        v("isFollow", isFollow);
    }
};
