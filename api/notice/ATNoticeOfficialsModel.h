#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One official notice; `type` says what it opens with `unionId`.
struct ATNoticeOfficialsModel {
    static constexpr const char* className = "ATNoticeOfficialsModel";

    int32_t officialDetailId = 0;
    std::string content;
    std::string cover;
    int32_t type = 0;
    std::string unionId;
    int32_t isRead = 0;
    std::string formatTime;
    ATUsersModel userInfo;
    double height = 0; // row height measured by list screens; the server does not send it

    template <class Visitor> void fields(Visitor& v)
    {
        v("officialDetailId", officialDetailId);
        v("content", content);
        v("cover", cover);
        v("type", type);
        v("unionId", unionId);
        v("isRead", isRead);
        v("formatTime", formatTime);
        v("userInfo", userInfo);
        v("height", height);
    }
};
