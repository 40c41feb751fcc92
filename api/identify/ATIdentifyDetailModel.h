/*
 * Holds the detail result as plain members and walks them by name: fields passes each key with a
 * reference to its member, so a visitor can read the values or fill them in.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/identify/ATIdentifyModel.h"
#include "api/identify/ATIdentifyReplyModel.h"

// One page of an identify request's detail with its replies.
struct ATIdentifyDetailModel {
    static constexpr const char* className = "ATIdentifyDetailModel";

    ATIdentifyModel detail;
    std::vector<ATIdentifyReplyModel> reply;
    std::string lastId;
    // Held by value, so it exists even when nothing fills it; its identifyReplyId is then 0.
    ATIdentifyReplyModel analysis;
    int32_t isExpert = 0;
    int32_t isAddImg = 0;
    int32_t isIosAddImg = 0;
    int32_t isAndroidAddImg = 0;
    std::vector<std::string> questionList;
    int32_t resetTime = 0;

    // A member left out of this walk is not seen by any visitor.
    template <class Visitor> void fields(Visitor& v)
    {
        v("detail", detail);
        v("reply", reply);
        v("lastId", lastId);
        v("analysis", analysis);
        v("isExpert", isExpert);
        v("isAddImg", isAddImg);
        v("isIosAddImg", isIosAddImg);
        v("isAndroidAddImg", isAndroidAddImg);
        v("questionList", questionList);
        v("resetTime", resetTime);
    }
};
