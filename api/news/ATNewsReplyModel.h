#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;

// One reply to an article.
struct ATNewsReplyModel {
    static constexpr const char* className = "ATNewsReplyModel";

    int32_t newsReplyId = 0;
    int32_t newsId = 0; // the article replied to, where the list says it
    ATUsersModel userInfo;
    std::string formatTime;
    std::string content;
    int32_t zan = 0;
    std::vector<std::string> images;
    std::vector<ATImageModel> imagesHaveTags;
    std::vector<ATUsersModel> atUserIds;
    int32_t isDel = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsReplyId", newsReplyId);
        v("newsId", newsId);
        v("userInfo", userInfo);
        v("formatTime", formatTime);
        v("content", content);
        v("zan", zan);
        v("images", images);
        v("imagesHaveTags", imagesHaveTags);
        v("atUserIds", atUserIds);
        v("isDel", isDel);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
