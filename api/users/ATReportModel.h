#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATReportDetailModel;
struct ATImageModel;

// The report items and pictures offered by the identify verdict form.
struct ATReportModel {
    static constexpr const char* className = "ATReportModel";

    std::vector<ATReportDetailModel> report;
    std::vector<ATReportDetailModel> invalid;
    std::vector<ATImageModel> images;
    int32_t identifyId = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("report", report);
        v("invalid", invalid);
        v("images", images);
        v("identifyId", identifyId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
#include "api/users/ATReportDetailModel.h"
