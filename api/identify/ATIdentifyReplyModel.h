#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;
struct ATReportDetailModel;

// One reply or verdict on an identify request.
struct ATIdentifyReplyModel {
    static constexpr const char* className = "ATIdentifyReplyModel";

    int32_t identifyId = 0;
    int32_t identifyReplyId = 0;
    ATUsersModel userInfo;
    std::string formatTime;
    std::string content;
    int32_t zan = 0;
    std::vector<ATImageModel> images;
    std::vector<ATUsersModel> atUserIds;
    int32_t question = 0;
    std::vector<ATReportDetailModel> report;
    int32_t isDel = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("identifyId", identifyId);
        v("identifyReplyId", identifyReplyId);
        v("userInfo", userInfo);
        v("formatTime", formatTime);
        v("content", content);
        v("zan", zan);
        v("images", images);
        v("atUserIds", atUserIds);
        v("question", question);
        v("report", report);
        v("isDel", isDel);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
#include "api/users/ATReportDetailModel.h"
