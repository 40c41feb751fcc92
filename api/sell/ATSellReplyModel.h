#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;

// One reply to a release.
struct ATSellReplyModel {
    static constexpr const char* className = "ATSellReplyModel";

    int32_t sellReplyId = 0;
    int32_t sellId = 0;
    std::string content;
    ATUsersModel userInfo;
    int32_t light = 0;
    std::vector<std::string> images;
    std::vector<ATImageModel> imagesHaveTags;
    std::string formatTime;
    std::vector<ATUsersModel> atUserIds;
    int32_t isDel = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("sellReplyId", sellReplyId);
        v("sellId", sellId);
        v("content", content);
        v("userInfo", userInfo);
        v("light", light);
        v("images", images);
        v("imagesHaveTags", imagesHaveTags);
        v("formatTime", formatTime);
        v("atUserIds", atUserIds);
        v("isDel", isDel);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
