#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTopicsActivityModel.h"

struct ATTrendModel;

// One editorial trend topic with its header page.
struct ATTopicsModel {
    static constexpr const char* className = "ATTopicsModel";

    int32_t topicId = 0;
    std::string title;
    std::string image;
    int32_t orderBy = 0;
    int32_t isHide = 0;
    std::string formatTime;
    int32_t isSelected = 0;
    std::string banner;
    std::string remark;
    std::string intro;
    std::optional<ATTopicsActivityModel> activity; // none: the topic links to no activity
    std::vector<ATTrendModel> list;
    double height = 0; // row height measured by list screens; the server does not send it
    std::string unchecked;
    std::string subtitle;
    std::string checked;
    std::string color;
    int32_t num = 0;
    std::string lastTime;

    template <class Visitor> void fields(Visitor& v)
    {
        v("topicId", topicId);
        v("title", title);
        v("image", image);
        v("orderBy", orderBy);
        v("isHide", isHide);
        v("formatTime", formatTime);
        v("isSelected", isSelected);
        v("banner", banner);
        v("remark", remark);
        v("intro", intro);
        v("activity", activity);
        v("list", list);
        v("height", height);
        v("unchecked", unchecked);
        v("subtitle", subtitle);
        v("checked", checked);
        v("color", color);
        v("num", num);
        v("lastTime", lastTime);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendModel.h"
