#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATClockInModel;
struct ATRoomModel;

// The unread counters and the discover tab's live data.
struct ATNoticeListModel {
    static constexpr const char* className = "ATNoticeListModel";

    int32_t officialNum = 0;
    int32_t fansNum = 0;
    int32_t trendsReplyNum = 0;
    int32_t trendsFavNum = 0;
    int32_t identifyNum = 0;
    int32_t forumNum = 0;
    int32_t sellTotal = 0;
    int32_t identifyTotal = 0;
    std::vector<ATClockInModel> clockIn;
    int32_t clockTotal = 0;
    int32_t clockNum = 0;
    std::vector<ATRoomModel> room;

    template <class Visitor> void fields(Visitor& v)
    {
        v("officialNum", officialNum);
        v("fansNum", fansNum);
        v("trendsReplyNum", trendsReplyNum);
        v("trendsFavNum", trendsFavNum);
        v("identifyNum", identifyNum);
        v("forumNum", forumNum);
        v("sellTotal", sellTotal);
        v("identifyTotal", identifyTotal);
        v("clockIn", clockIn);
        v("clockTotal", clockTotal);
        v("clockNum", clockNum);
        v("room", room);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/clockIn/ATClockInModel.h"
#include "api/room/ATRoomModel.h"
