#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATUsersModel;

// A titled list of members (kept for the server's interface).
struct ATUsersTopModel {
    static constexpr const char* className = "ATUsersTopModel";

    std::vector<ATUsersModel> list;
    std::string logo;
    std::string title;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("logo", logo);
        v("title", title);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATUsersModel.h"
