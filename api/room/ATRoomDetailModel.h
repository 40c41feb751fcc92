#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/room/ATGiftModel.h"
#include "api/room/ATRoomModel.h"

struct ATSolveQueueModel;

// A live room as loaded and refreshed, with its gifts and question queue.
struct ATRoomDetailModel {
    static constexpr const char* className = "ATRoomDetailModel";

    ATRoomModel room;
    std::vector<ATGiftModel> gift;
    std::vector<ATGiftModel> rewardGift;
    ATGiftModel question;
    std::vector<ATSolveQueueModel> solveQueue;

    template <class Visitor> void fields(Visitor& v)
    {
        v("room", room);
        v("gift", gift);
        v("rewardGift", rewardGift);
        v("question", question);
        v("solveQueue", solveQueue);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/room/ATSolveQueueModel.h"
