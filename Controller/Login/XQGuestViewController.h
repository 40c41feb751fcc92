#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/graphics/Geometry.h"

#include "api/news/ATNewsModel.h"
#include "api/sell/ATSellCalendarModel.h"
#include "api/trend/ATTrendModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "Tools/LoginGate/XQLoginFragmentController.h"
#include "View/Trends/XQTrendsHotCategoryHottestTopicCell.h"
#include "View/Trends/XQTrendsRecommendCell.h"
#include "ui/XQTableViewController.h"

namespace kit {
class View;
}

// The guest home: recommended news, hottest topics and trends for a logged-out member (one request
// to /client/guestRecommend), entries to the release calendar and the identify home, and the login
// overlay at the bottom. The news after the first are kept in the screen's cache record.
class XQGuestViewController final : public XQTableViewController,
                                    public XQLoginFragmentControllerDelegate,
                                    public XQTrendsRecommendCellDelegate,
                                    public XQTrendsHotCategoryHottestTopicCellDelegate {
public:
    // The parsed answer's news after the first; also fills the other sections.
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void processOriginResponse(const kit::LazyJson& response) override;

    // The release count on the calendar entry (w by h): its font size and its offsets from the
    // entry's left and top, by the screen's pixel size and the size of the count.
    struct CountLabelPlacement {
        double fontSize;
        double left;
        double top;
    };
    static CountLabelPlacement countLabelPlacement(int64_t count, kit::Size pixels, double w, double h);

    const std::shared_ptr<XQLoginFragmentController>& loginFragmentController();
    const std::shared_ptr<kit::View>& navBar();
    bool hiddenNav() const { return hiddenNav_; }

    void showTrendsDetail(const ATTrendModel& trend) override;
    void hottestTopicCellTapedTopic(const ATTopicHotModel& topic) override;
    void pushLoginViewController() override;
    void pushTavuLoginController() override;
    void pushRegisterViewController() override;
    void enterSellCalendar();
    void enterIndent();

    const std::optional<ATNewsModel>& hotNewsModel() const { return hotNewsModel_; }
    const std::shared_ptr<ATTrendModel>& leftHotTrendModel() const { return leftHotTrendModel_; }
    const std::shared_ptr<ATTrendModel>& rightHotTrendModel() const { return rightHotTrendModel_; }
    const std::optional<ATSellCalendarModel>& sellModel() const { return sellModel_; }
    // The trends of the rows below the hot pair; the rows' cards hold them weakly.
    const std::vector<std::shared_ptr<ATTrendModel>>& trendArray() const { return trendArray_; }
    const std::vector<ATTopicHotModel>& hotTopicArray() const { return hotTopicArray_; }

    // --- Table ---
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    friend class kit::Creation;
    XQGuestViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void push(const std::shared_ptr<kit::ViewController>& screen);
    bool hasHeader() const;
    std::shared_ptr<kit::TableViewCell> trendCell(kit::TableView& tableView, const std::shared_ptr<ATTrendModel>& left,
                                                  int64_t leftKey, const std::shared_ptr<ATTrendModel>& right,
                                                  int64_t rightKey);
    // The row of an article: the news cell of its design, filled with it.
    std::shared_ptr<kit::TableViewCell> newsCell(kit::TableView& tableView, const ATNewsModel& news);
    // The article's row height, measured on the first ask and kept in its `height`.
    double newsHeight(ATNewsModel& news);

    bool hiddenNav_ = false;
    std::shared_ptr<kit::View> navBar_;
    std::optional<ATNewsModel> hotNewsModel_;
    std::shared_ptr<ATTrendModel> leftHotTrendModel_;
    std::shared_ptr<ATTrendModel> rightHotTrendModel_;
    std::optional<ATSellCalendarModel> sellModel_;
    std::vector<std::shared_ptr<ATTrendModel>> trendArray_;
    std::vector<ATTopicHotModel> hotTopicArray_;
    std::shared_ptr<XQLoginFragmentController> loginFragmentController_;
};
