#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controller/Identify/XQIdentifyViewControllerDelegate.h"
#include "View/Identify/XQIdentifyEnterButton.h"
#include "View/Identify/XQIdentifyRequestCell.h"
#include "View/Forum/XQPreView.h"
#include "View/Trends/XQTrendsHotCategoryRecommendUserCell.h"
#include "api/users/ATRestraintModel.h"
#include "ui/XQTableViewController.h"

namespace kit {
class Button;
class ImageView;
class Window;
} // namespace kit
class XQIdentifyGuideShareController;

// The entry screen of the identify feature: the recommended experts, the community's requests two
// per row, a filter by verdict, and the ways to ask, to the novice guide and to the member's own
// requests. Pages of "/identify/center" ("lastId" cursor, "question" once a filter was chosen);
// the first page and the experts are kept in the record named after the class, so the last
// visit's list shows at once.
class XQIdentifyHomeController final : public XQTableViewController,
                                       public XQIdentifyRequestCellDelegate,
                                       public XQTrendsHotCategoryRecommendUserCellDelgate,
                                       public XQPreViewDelegate,
                                       public XQIdentifyViewControllerDelegate {
public:
    static constexpr double kExpertsRowHeight = 122.5;
    static constexpr double kHeaderHeight = 140;

    // One filter option: its title, the value sent as "question" and its analytics value.
    struct FilterOption {
        const char* title;
        uint32_t question;
        const char* analytics;
    };
    // In the panel's order: "全部", "未鉴定", "无法鉴定" on the first row, "鉴定为真", "鉴定为假" on the second.
    static const std::vector<FilterOption>& filterOptions();

    static std::shared_ptr<XQIdentifyHomeController> init();
    static void registerScreens();

    bool isIdentifier() const { return isIdentifier_; }
    bool isEnterIdentify() const { return isEnterIdentify_; }
    const std::shared_ptr<ATRestraintModel>& restraintModel() const { return restraintModel_; }

    std::shared_ptr<XQIdentifyEnterButton> requestIndentButton();
    std::shared_ptr<kit::View> containerView();
    std::shared_ptr<XQPreView> preView();
    std::shared_ptr<kit::View> headerView();
    std::shared_ptr<kit::Button> navIndentButton();
    std::shared_ptr<kit::Button> filtrateButton();
    std::shared_ptr<kit::ImageView> filtrateArrowView();
    std::shared_ptr<kit::View> filtrateContainerView();
    std::shared_ptr<kit::Window> requestIdentifyWindow();
    // The ask window's type buttons (0 shoes, 1 jersey); null before the window was built.
    std::shared_ptr<kit::Button> typeButton(int64_t tag) const;
    std::shared_ptr<XQIdentifyGuideShareController> guideShareController();
    // The filter option buttons in panel order.
    const std::vector<std::shared_ptr<kit::Button>>& optionButtons();

    // The requests on show (all pages loaded) and the experts.
    std::vector<std::shared_ptr<ATIdentifyModel>> requests();
    std::vector<ATUsersModel> experts();

    // --- Actions ---------------------------------------------------------------------------------
    bool needLogin();
    void showIdentifyPage();
    void enterRequestidentify(const std::shared_ptr<kit::Button>& button);
    void filtrateButtonTaped(const std::shared_ptr<kit::Button>& button);
    void bgViewTaped();
    void detailButtonTaped(const std::shared_ptr<kit::Button>& button);
    void identifyNoviceMustSee();
    void myIdentify();
    void updateFiltratePage(uint32_t question);
    void changeButton(const std::shared_ptr<kit::Button>& button, bool selected);

    // XQIdentifyRequestCellDelegate, XQTrendsHotCategoryRecommendUserCellDelgate, XQPreViewDelegate,
    // XQIdentifyViewControllerDelegate
    void identifyCellTaped(const std::shared_ptr<ATIdentifyModel>& model) override;
    void showMyPage(int32_t userId) override;
    void bindMobile() override;
    void dismissed(uint32_t formKind, int32_t identifyId) override;

    // --- Paged table ------------------------------------------------------------------------------
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    kit::Color refreshControlColor() override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    int64_t numberOfSectionsInTableView(kit::TableView& tableView) override;
    int64_t numberOfRowsInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& tableView,
                                                              const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& tableView, int64_t section) override;
    std::shared_ptr<kit::View> viewForHeaderInSection(kit::TableView& tableView, int64_t section) override;

protected:
    friend class kit::Creation;
    XQIdentifyHomeController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The action of its control (taps reach it through the control).
    void closeWindow();
    void setFiltrateOpen(bool open);
    void placeFiltrateArrow();
    std::shared_ptr<XQIdentifyHomeController> self();

    std::shared_ptr<XQIdentifyEnterButton> requestIndentButton_;
    bool isEnterIdentify_ = false;
    bool isIdentifier_ = false;
    std::shared_ptr<kit::View> containerView_;
    std::shared_ptr<ATRestraintModel> restraintModel_;
    std::shared_ptr<XQPreView> preView_;
    std::shared_ptr<kit::View> headerView_;
    std::shared_ptr<kit::Button> navIndentButton_;
    std::shared_ptr<kit::Button> filtrateButton_;
    std::shared_ptr<kit::ImageView> filtrateArrowView_;
    std::shared_ptr<kit::View> filtrateContainerView_;
    std::shared_ptr<kit::Window> requestIdentifyWindow_;
    // Places the conditions and their heading for the rows they show now.
    void layoutConditions();
    std::shared_ptr<kit::Button> typeButtons_[2];
    std::shared_ptr<kit::Label> windowLabel_;
    std::shared_ptr<XQIdentifyGuideShareController> guideShareController_;
    std::vector<std::shared_ptr<kit::Button>> optionButtons_;
};
