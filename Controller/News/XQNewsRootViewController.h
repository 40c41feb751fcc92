#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Base/XQCommonSearch.h"
#include "View/News/VCTitleScrollView.h"
#include "api/client/ATInitModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/ScrollView.h"
#include "ui/XQRefreshableScreen.h"
#include "ui/XQViewController.h"

namespace kit {
class ImageView;
}
class XQNewsListController;

// The news tab: a bar of category titles in the navigation bar over a horizontally paged area
// with one news list per category of the configuration, in its order. Only the current page's list
// is a live child; its neighbours show as still snapshots taken when a page becomes current. A new
// configuration that names other categories (ids or their order) rebuilds every list.
class XQNewsRootViewController final : public XQViewController,
                                       public VCTitleScrollViewDelegate,
                                       public kit::ScrollViewDelegate,
                                       public XQRefreshableScreen {
public:
    static std::shared_ptr<XQNewsRootViewController> init();
    ~XQNewsRootViewController() override;

    const std::vector<ATNewsTitleModel>& titleArray() const { return titleArray_; }
    std::vector<std::string> titleStringArray();
    int64_t currentPage() const { return currentPage_; }
    std::shared_ptr<kit::ViewController> currentController() const { return currentController_; }
    const std::vector<std::shared_ptr<XQNewsListController>>& controllerArray() const { return controllerArray_; }
    std::shared_ptr<kit::ScrollView> mainScrollView();
    const std::shared_ptr<VCTitleScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<kit::ImageView>& leftScreenShotImageView() const { return leftScreenShotImageView_; }
    const std::shared_ptr<kit::ImageView>& rightScreenShotImageView() const { return rightScreenShotImageView_; }
    // The embedded common search ("搜索资讯", default tab 3, entry type 1) at the head of the first
    // list's table, or none while no feature provides it.
    std::shared_ptr<XQEmbeddedSearch> commSearchController() const { return commSearchController_; }

    void initFinished();
    bool isEqualNewsTitle(const std::vector<ATNewsTitleModel>& titles) const;
    void initSubControllers();
    void selectPage(int64_t page);
    void replaceViewController(const std::shared_ptr<XQNewsListController>& list);
    void caputureShot(int64_t page);
    void updateImageWithPage(int64_t page, const std::shared_ptr<kit::ImageView>& imageView);
    // A second tap on the tab: the current list asks its first page and shows the pull indicator.
    void refreshData() override;

    void titleDidSelected(int64_t index) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scrollView) override;

protected:
    friend class kit::Creation;
    XQNewsRootViewController() = default;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showFirstList();
    void attachSearch();
    double pageWidth() const;

    std::vector<ATNewsTitleModel> titleArray_;
    std::shared_ptr<VCTitleScrollView> titleScrollView_;
    int64_t currentPage_ = 0;
    std::shared_ptr<kit::ViewController> currentController_;
    std::shared_ptr<kit::ImageView> leftScreenShotImageView_;
    std::shared_ptr<kit::ImageView> rightScreenShotImageView_;
    std::vector<std::shared_ptr<XQNewsListController>> controllerArray_;
    std::shared_ptr<kit::ScrollView> mainScrollView_;
    std::shared_ptr<XQEmbeddedSearch> commSearchController_;
    kit::ObserverToken initToken_;
};
