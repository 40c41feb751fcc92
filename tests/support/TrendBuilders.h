#pragma once

// Builders of the models several features' screens show: pictures, tags, trends and tagged
// pictures to publish. A fixture takes them as a second base (class X : public HostedAppTest,
// public TrendBuilders) so that its tests call them by name.

#include <memory>
#include <string>
#include <vector>

#include "api/trend/ATImageModel.h"
#include "api/trend/ATTagModel.h"
#include "api/trend/ATTrendModel.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"

namespace kiv_test {

struct TrendBuilders {
    // A picture at an address nothing answers (its cell shows the placeholder).
    static ATImageModel picture(const std::string& name, int32_t width, int32_t height)
    {
        ATImageModel image;
        image.url = "http://127.0.0.1:9/" + name + ".jpg";
        image.width = width;
        image.height = height;
        return image;
    }

    static ATTagModel tag(const std::string& name, double x, double y, int32_t direction)
    {
        ATTagModel model;
        model.tagId = 7;
        model.tagName = name;
        model.x = x;
        model.y = y;
        model.direction = direction;
        return model;
    }

    static std::shared_ptr<ATTrendModel> trend(int32_t trendId, int pictures, int32_t userId = 10002)
    {
        auto model = std::make_shared<ATTrendModel>();
        model->trendId = trendId;
        model->content = "今天入手的新鞋，上脚很舒服";
        model->userInfo.userId = userId;
        model->userInfo.userName = "鞋友" + std::to_string(userId);
        for (int i = 0; i < pictures; ++i)
            model->images.push_back(picture("t" + std::to_string(trendId) + "_" + std::to_string(i), 1080, 1440));
        return model;
    }

    static std::vector<std::string> urlsOf(const ATTrendModel& model)
    {
        std::vector<std::string> urls;
        for (const auto& image : model.images)
            urls.push_back(image.url);
        return urls;
    }

    // A picture to publish, of one colour per width, with its tags.
    static std::shared_ptr<XQTagImageModel> tagged(int width, int height, std::vector<ATTagModel> tags = {})
    {
        auto model = std::make_shared<XQTagImageModel>();
        model->image = kit::Image::withColor(kit::Color::fromRGB255(40 + width, 90, 160),
                                             {double(width), double(height)}, 1);
        model->tagModelArray = std::move(tags);
        return model;
    }
};

} // namespace kiv_test
