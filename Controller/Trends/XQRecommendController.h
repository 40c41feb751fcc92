#pragma once

#include <memory>
#include <string>
#include <vector>

#include "View/Trends/XQSuperStarCells.h"
#include "Model/Routes/BrowserRoutes.h"
#include "ui/XQTableViewController.h"

// The members the server recommends ("/users/recommendUser"), under "关注感兴趣的人", every one
// ticked on arrival. The member unticks or re-ticks rows, opens avatars and pictures full screen
// and confirms with "完成": the ticked ids go to "/users/addFollows"; the loading indicator goes
// with any answer; success leaves the screen, a refusal or a failure shows the server's message
// (or the failure's) and keeps the screen and its ticks. No back button and no swipe-back.
class XQRecommendController final : public XQTableViewController, public XQRecommendCellDelegate {
public:
    static std::shared_ptr<XQRecommendController> init();

    const std::vector<std::string>& userIdArray() const { return userIdArray_; }
    std::shared_ptr<ATRecommendUserModel> rowAt(int64_t row);
    size_t rowCount();
    bool isConfirming() const { return confirming_; }

    void confirmButtonTaped();

    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void beginRefresh() override { standBeginRefresh(); }

    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;

    // XQRecommendCellDelegate
    void addUserId(int32_t userId) override;
    void delUserId(int32_t userId) override;
    void showUserIcon(const std::string& url) override;
    void showImages(const std::vector<std::string>& urls, int32_t index) override;

protected:
    friend class kit::Creation;
    XQRecommendController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setFollow(int32_t userId, int32_t value);
    void presentBrowser(const XQPhotoBrowserRoute& route);
    void confirmAnswered(bool accepted, const std::string& message);

    std::vector<std::string> userIdArray_;
    bool confirming_ = false;
};
