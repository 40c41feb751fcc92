#pragma once

// The trends feature's screens other features open (core/ScreenRouter.h).

#include <cstdint>
#include <optional>
#include <string>

#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTopicsModel.h"
#include "api/trend/ATTrendModel.h"

// The trends tab's root screen (the tab bar's first root).
struct XQThredsRoute {
    static constexpr const char* className = "XQThredsViewController";
    template <class V> void fields(V&) {}
};

// The short-video recorder.
struct XQMicroVideoRoute {
    static constexpr const char* className = "XQMicroVideoViewController";
    template <class V> void fields(V&) {}
};

// The short-video drafts grid.
struct XQVideoTempRoute {
    static constexpr const char* className = "XQVideoTempViewController";
    template <class V> void fields(V&) {}
};

// The short-video recorder as the web bridge names it.
struct XQVideoRecordRoute {
    static constexpr const char* className = "XQVideoRecordViewController";
    template <class V> void fields(V&) {}
};

// One trend: a list's record ("trend"), or its id alone ("trendId"). With a record, "guest" opens
// the guest home's reading and showKeyboard the reply box.
struct XQTrendsDetailRoute {
    static constexpr const char* className = "XQTrendsDetailViewController";
    std::optional<ATTrendModel> trend;
    int64_t trendId = 0;
    bool guest = false;
    bool showKeyboard = false;
    template <class V> void fields(V& v)
    {
        v("trend", trend);
        v("trendId", trendId);
        v("guest", guest);
        v("showKeyboard", showKeyboard);
    }
};

// A list of trends: type (as the trends list names its kinds), the union it lists and its title.
struct XQThredsListRoute {
    static constexpr const char* className = "XQThredsListViewController";
    int32_t type = 0;
    int32_t unionId = 0;
    std::string title;
    template <class V> void fields(V& v)
    {
        v("type", type);
        v("unionId", unionId);
        v("title", title);
    }
};

// The pictures under one tag (tagId and tagName), of one member when userId is not 0.
struct XQTagImageListRoute {
    static constexpr const char* className = "XQTagImageListViewController";
    int64_t tagId = 0;
    std::string tagName;
    int64_t userId = 0;
    template <class V> void fields(V& v)
    {
        v("tagId", tagId);
        v("tagName", tagName);
        v("userId", userId);
    }
};

// A topic's trends: its record ("topic") or its id alone ("topicId").
struct XQTrendsTopicDetailRoute {
    static constexpr const char* className = "XQTrendsTopicDetailViewController";
    std::optional<ATTopicsModel> topic;
    int64_t topicId = 0;
    template <class V> void fields(V& v)
    {
        v("topic", topic);
        v("topicId", topicId);
    }
};

// Publishing a recorded video (its file, fileUrl) with the goods named under it, if any.
struct XQVidePublishRoute {
    static constexpr const char* className = "XQVidePublishViewController";
    std::string fileUrl;
    std::optional<ATGoodsModel> firstGoods;
    template <class V> void fields(V& v)
    {
        v("fileUrl", fileUrl);
        v("firstGoods", firstGoods);
    }
};
