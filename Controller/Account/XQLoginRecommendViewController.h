#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"

#include "api/users/ATRecommendMsgModel.h"
#include "ui/XQViewController.h"
#include "View/Account/XQLoginRecomCells.h"

// The last screen of the login flow of a new member: popular users, goods and clock-ins to follow,
// all selected at first. "下一步" follows the selected users and goods in one request, schedules a
// daily reminder for each selected clock-in and closes the login flow. Push it onto the login
// flow's navigation controller after the user was saved and the tab bar rebuilt.
class XQLoginRecommendViewController final : public XQViewController,
                                             public kit::CollectionViewDataSource,
                                             public kit::CollectionViewDelegate,
                                             public XQLoginRecomSelectDelegate {
public:
    static std::shared_ptr<XQLoginRecommendViewController> makeWithRecommend(const ATRecommendMsgModel& recommend);

    std::shared_ptr<kit::CollectionView> collectionView();
    // The action of "下一步".
    void nextStep();

    // XQLoginRecomSelectDelegate
    void recommendedItem(bool selected, int64_t type, int64_t itemId) override;

    const std::vector<std::string>& usersSelected() const { return usersSelected_; }
    const std::vector<std::string>& goodsSelected() const { return goodsSelected_; }
    const std::vector<ATClockInModel>& clockInSelected() const { return clockInSelected_; }
    std::shared_ptr<kit::Button> nextButton() const { return nextButton_; }
    // "跳过", offered once a follow request has failed; null before.
    std::shared_ptr<kit::Button> skipButton() const { return skipButton_; }
    bool didShowFirstRegistGuide() const { return didShowFirstRegistGuide_; }

    // Clock-ins chosen here, waiting for the discover screen to add them to its grid (it empties
    // the list when it takes them).
    static std::vector<ATClockInModel>& clockInTmpArray();

    // kit::CollectionViewDataSource / flow layout
    int64_t numberOfSectionsInCollectionView(kit::CollectionView& collectionView) override;
    int64_t numberOfItemsInSection(kit::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                    const kit::IndexPath& indexPath) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
        kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) override;
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView& collectionView,
                                                    const kit::IndexPath& indexPath) override;
    std::optional<kit::Size> referenceSizeForHeaderInSection(kit::CollectionView& collectionView,
                                                             int64_t section) override;
    std::optional<kit::EdgeInsets> insetForSectionAtIndex(kit::CollectionView& collectionView,
                                                          int64_t section) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                                   int64_t section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(kit::CollectionView& collectionView,
                                                              int64_t section) override;

protected:
    friend class kit::Creation;
    explicit XQLoginRecommendViewController(const ATRecommendMsgModel& recommend);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void scheduleClockInReminders();
    void offerSkip();
    // Reminders, notification registration, analytics, then the login flow closes.
    void finishFlow();

    std::shared_ptr<kit::CollectionView> collectionView_;
    std::shared_ptr<kit::Button> nextButton_;
    std::vector<ATUsersModel> userArr_;
    std::vector<ATGoodsModel> goodsArr_;
    std::vector<ATClockInModel> clockInArr_;
    std::vector<std::string> usersSelected_;
    std::vector<std::string> goodsSelected_;
    std::vector<ATClockInModel> clockInSelected_;
    std::shared_ptr<kit::Button> skipButton_;
    bool requesting_ = false;
    // While the follow request runs: the session's end (an expired login never answers) ends it.
    kit::ObserverToken sessionEndObserver_;
    bool finished_ = false;
    bool didShowFirstRegistGuide_ = false;
    const std::string userCellIdentifier_ = "XQLoginRecomUserCell";
    const std::string goodsCellIdentifier_ = "XQLoginRecomGoodsCell";
    const std::string clockInCellIdentifier_ = "XQLoginRecomClockInCell";
    const std::string headerIdentifier_ = "XQLoginRecomHeader";
};
