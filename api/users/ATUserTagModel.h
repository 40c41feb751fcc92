#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATImageModel;

// A list of tagged pictures (kept for the server's interface).
struct ATUserTagModel {
    static constexpr const char* className = "ATUserTagModel";

    std::vector<ATImageModel> list;

    template <class Visitor> void fields(Visitor& v) { v("list", list); }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
