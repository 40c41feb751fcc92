/*
 * Declares the controller behind one member's page, where a single object is the collection view's
 * data source and delegate and also answers the counters header, the info cell and the action
 * sheet. The paging overrides plug the grid into the base class's list handling, while the
 * collection view overrides lay out and fill what was loaded. The member is known by record or by
 * id alone, so the record and the totals are optional, and code using them has to cope with their
 * absence. Instances come from the two factories, because the constructor is protected.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Controller/Base/XQMemberTrendsContainer.h"
#include "api/client/ATPageModel.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "ui/XQActionSheetView.h"
#include "ui/XQCollectionViewController.h"
#include "View/Me/XQMyHeaderView.h"
#include "View/Me/XQMyInfoCollectionViewCell.h"

// A forward declaration is enough for the weak pointer below; code that calls into the footer
// needs its full definition.
class XQMyInfoCollectionFooter;

// A member's page: the info cell, the counters header over a three-column grid of the member's
// trends (paged from /users/page, the first page cached per member) and the loading footer. The
// logged-in member's own page has no blacklist entry and no follow or message buttons.
class XQMyPageViewController final : public XQCollectionViewController,
                                     public kit::CollectionViewDataSource,
                                     public kit::CollectionViewDelegate,
                                     public XQMyHeaderViewDelegate,
                                     public XQMyInfoCollectionViewCellDelegate,
                                     public XQActionSheetViewDelegate {
public:
    static std::shared_ptr<XQMyPageViewController> initWithUserInfo(const ATUsersModel& userInfo);
    // Starts from an id alone, with no member record supplied by the caller, so test userInfo()
    // before reading it.
    static std::shared_ptr<XQMyPageViewController> initWithUserId(int32_t userId);
    ~XQMyPageViewController() override;
    // Makes the screen reachable by name: "userInfo" (a member record) or "userId".
    static void registerScreens();
    // Who makes the trend detail container (the start-up); without one a grid tap opens nothing.
    static void setTrendsContainerMaker(XQMemberTrendsContainer::Maker maker);

    int32_t userId() const { return userId_; }
    // The reference points into this controller. Copy the record if it has to outlive the screen
    // or survive a later change of the member.
    const std::optional<ATUsersModel>& userInfo() const { return userInfo_; }
    const std::optional<ATMyTotalModel>& myTotalModel() const { return myTotalModel_; }
    const std::shared_ptr<ATPageModel>& pageModel() const { return pageModel_; }
    double trendsWidth() const { return trendsWidth_; }
    bool isOwnPage() const;
    std::shared_ptr<kit::CollectionView> collectionView();
    std::shared_ptr<XQActionSheetView> actionSheetView();
    // Null as long as no container has been stored, so callers test it first.
    const std::shared_ptr<XQMemberTrendsContainer>& trendsDetailRootViewController() const { return trendsDetail_; }
    // Returns a vector by value; adding or removing elements in it leaves the screen's own list as
    // it was.
    std::vector<ATTrendModel> trendModelArray() const;

    // --- Paging -----------------------------------------------------------------------------------
    std::string cacheFileName() override;
    // Rows are type-erased as kit::Object, so the code that reads them back has to ask for the
    // same model type that was put in here.
    std::vector<kit::Object> parseResultList(const kit::Object& result) override;
    void requestFinished() override;
    void setupFooterView() override;
    void unloadFooterView() override;
    void reloadData() override;
    // Deliberately empty: a call to beginRefresh on this screen does nothing, and the base class's
    // version does not run.
    void beginRefresh() override {}

    // --- Answers ----------------------------------------------------------------------------------
    void headerButtonTaped(uint64_t tag) override;
    void showUserIcon(const std::string& iconUrl) override;
    void enterSingleChat(const ATUsersModel& member) override;
    void restrictUser(int32_t userId) override;
    void showActionSheet();
    void deleteTrendCoterieType(int64_t type, int64_t trendId);
    void scrollToTrend(int64_t index);

    // --- Collection view --------------------------------------------------------------------------
    int64_t numberOfSectionsInCollectionView(kit::CollectionView& c) override;
    int64_t numberOfItemsInSection(kit::CollectionView& c, int64_t section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItemAtIndexPath(kit::CollectionView& c,
                                                                    const kit::IndexPath& p) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(kit::CollectionView& c,
                                                                                   const std::string& kind,
                                                                                   const kit::IndexPath& p) override;
    void didSelectItemAtIndexPath(kit::CollectionView& c, const kit::IndexPath& p) override;
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView& c, const kit::IndexPath& p) override;
    std::optional<kit::EdgeInsets> insetForSectionAtIndex(kit::CollectionView& c, int64_t section) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(kit::CollectionView& c, int64_t section) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(kit::CollectionView& c, int64_t section) override;
    std::optional<kit::Size> referenceSizeForHeaderInSection(kit::CollectionView& c, int64_t section) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

protected:
    // Gives the kit's creation helper access to the protected constructor, so that other code goes
    // through the factories and gets a shared_ptr.
    friend class kit::Creation;
    // One constructor serves both factories: the id is always given, the record only when there is
    // one.
    XQMyPageViewController(int32_t userId, std::optional<ATUsersModel> userInfo);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void observeNotifications();
    void followChanged(int delta);
    void push(std::shared_ptr<kit::ViewController> screen);
    std::vector<ATTrendModel> trends() const;

    int32_t userId_ = 0;
    std::optional<ATUsersModel> userInfo_;
    // Not optional, unlike userInfo_: before it is filled it is a default-made record, and its
    // presence cannot be tested through the member itself.
    ATUsersModel loginUserInfo_;
    std::optional<ATMyTotalModel> myTotalModel_;
    // Made together with the controller, so pageModel() is not null even before the first answer.
    std::shared_ptr<ATPageModel> pageModel_ = std::make_shared<ATPageModel>();
    // Zero until it is set; a layout that reads it earlier gets no usable width.
    double trendsWidth_ = 0;
    std::shared_ptr<XQMemberTrendsContainer> trendsDetail_;
    // Weak, so this member does not keep the footer alive. Lock it and check the result at every
    // use, as the view may be gone.
    std::weak_ptr<XQMyInfoCollectionFooter> myInfoCollectionFooter_;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
    std::vector<kit::ObserverToken> observers_;
};
