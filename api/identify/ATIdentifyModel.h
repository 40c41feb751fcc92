#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;
struct ATGoodsModel;

// One identify request; `question` is its verdict state (0 none yet, 1 genuine, 2 fake, 3 more
// photos, 4 cannot tell).
struct ATIdentifyModel {
    static constexpr const char* className = "ATIdentifyModel";

    int32_t identifyId = 0;
    ATUsersModel userInfo;
    std::string content;
    std::vector<ATImageModel> images;
    std::string formatTime;
    int32_t question = 0;
    std::vector<ATUsersModel> atUserIds;
    int32_t readCount = 0;
    int32_t replyCount = 0;
    std::string title;
    int32_t status = 0;
    int32_t isShare = 0;
    std::vector<ATGoodsModel> goods;
    std::string remindWord;

    template <class Visitor> void fields(Visitor& v)
    {
        v("identifyId", identifyId);
        v("userInfo", userInfo);
        v("content", content);
        v("images", images);
        v("formatTime", formatTime);
        v("question", question);
        v("atUserIds", atUserIds);
        v("readCount", readCount);
        v("replyCount", replyCount);
        v("title", title);
        v("status", status);
        v("isShare", isShare);
        v("goods", goods);
        v("remindWord", remindWord);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATImageModel.h"
