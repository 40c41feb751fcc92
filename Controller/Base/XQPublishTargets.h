#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/goods/ATGoodsModel.h"
#include "core/XQTagImageModel.h"

// Where a composer hands what the member wrote; the receiver starts the upload and shows its
// progress row.

// The trends home: trends (pictures, an optional vote) and videos.
class XQTrendsPublisher {
public:
    virtual ~XQTrendsPublisher() = default;
    virtual void publishTrends(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string voteTitles,
                               std::string content, std::vector<ATGoodsModel> goodsArray,
                               std::vector<std::string> atUsers) = 0;
    virtual void publishVideo(std::string videoPath, std::string content, std::vector<ATGoodsModel> goodsArray,
                              std::vector<std::string> atUsers) = 0;
};

// A topic's newest posts list: posts in that topic.
class XQPostsPublisher {
public:
    virtual ~XQPostsPublisher() = default;
    virtual void publishPosts(std::vector<std::shared_ptr<XQTagImageModel>> tagImages, std::string content,
                              std::vector<std::string> atUsers, std::vector<ATGoodsModel> goodsArray) = 0;
};
