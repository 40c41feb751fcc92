#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;

// A recommended member with the pictures shown beside them.
struct ATRecommendUserModel {
    static constexpr const char* className = "ATRecommendUserModel";

    std::string mark;
    ATUsersModel userInfo;
    std::vector<ATImageModel> images;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t isFollow = 0;
    int32_t selected = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("mark", mark);
        v("userInfo", userInfo);
        v("images", images);
        v("height", height);
        v("isFollow", isFollow);
        v("selected", selected);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
