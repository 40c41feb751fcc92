#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/trend/ATTrendCoterieModel.h"
#include "core/XQStandInScreen.h"

// A feed's live list: the rows a list shows (without followed-goods notices), one object for the
// list's whole life, emptied and refilled in place, and shared with the detail container opened
// from it.
using XQTrendCoterieList = std::vector<std::shared_ptr<ATTrendCoterieModel>>;

// What the detail container asks of the list it was opened from.
class XQTrendsDetailRootViewControllerDelegate {
public:
    virtual ~XQTrendsDetailRootViewControllerDelegate() = default;
    virtual void requestNextPageFormTrendDetailRootView() = 0;
    virtual void deleteTrendCoterieType(int64_t type, int64_t unionId) = 0;
    virtual void favStateChagned(const std::shared_ptr<ATTrendModel>& trend) { (void)trend; }
    virtual void scrollToTrend(int64_t index) = 0;
};

// The swipe container over a list's live list, in its least form: a titled screen that keeps the
// list, the position it was opened on and its owner, and passes the owner's calls on. The swiping
// pages come with the trend detail screens.
class XQTrendsDetailRootViewController final : public XQStandInScreen {
public:
    static std::shared_ptr<XQTrendsDetailRootViewController> initWithTrendsModel(std::shared_ptr<XQTrendCoterieList> list,
                                                                                int64_t row);

    const std::shared_ptr<XQTrendCoterieList>& trendsModelArray() const { return list_; }
    int64_t row() const { return row_; }
    std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool showKeyboard() const { return showKeyboard_; }
    void setShowKeyboard(bool value) { showKeyboard_ = value; }

    // The owner hands the (same) list again after a page or a deletion.
    void setTrendsModelArray(std::shared_ptr<XQTrendCoterieList> list) { list_ = std::move(list); ++listUpdates; }
    void reloadLeftAndRightData() { ++neighbourReloads; }

    int listUpdates = 0;
    int neighbourReloads = 0;

protected:
    friend class kit::Creation;
    XQTrendsDetailRootViewController(std::shared_ptr<XQTrendCoterieList> list, int64_t row)
        : XQStandInScreen("XQTrendsDetailRootViewController"), list_(std::move(list)), row_(row)
    {
    }

private:
    std::shared_ptr<XQTrendCoterieList> list_;
    int64_t row_ = 0;
    bool showKeyboard_ = false;
    std::weak_ptr<XQTrendsDetailRootViewControllerDelegate> delegate_;
};
