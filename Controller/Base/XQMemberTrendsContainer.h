#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "api/trend/ATTrendModel.h"

namespace kit {
class ViewController;
}

// The trend detail container a member page opens over its grid, made by the trends feature (the
// start-up hands the maker in): it swipes through the page's trends and tells the page what it
// needs of it.
class XQMemberTrendsContainer {
public:
    struct Opener {
        std::function<void()> requestNextPage;
        std::function<void(int64_t type, int64_t trendId)> deleteTrend;
        std::function<void(int64_t index)> scrollToTrend;
    };
    using Maker = std::function<std::shared_ptr<XQMemberTrendsContainer>(const std::vector<ATTrendModel>& trends,
                                                                         int64_t row, Opener opener)>;

    virtual ~XQMemberTrendsContainer() = default;
    virtual std::shared_ptr<kit::ViewController> screen() = 0;
    // The page's list again, after a page or a deletion.
    virtual void setTrendsModelArray(const std::vector<ATTrendModel>& trends) = 0;
};
