#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"

struct ATTrendReplyModel;

// One trend with its replies on a topic page.
struct ATTrendDetailReplyModel {
    static constexpr const char* className = "ATTrendDetailReplyModel";

    ATTrendModel detail;
    std::vector<ATTrendReplyModel> reply;

    template <class Visitor> void fields(Visitor& v)
    {
        v("detail", detail);
        v("reply", reply);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendReplyModel.h"
